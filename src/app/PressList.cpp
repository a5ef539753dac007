#include "app/PressList.h"

#include <QMouseEvent>

void TPressList::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!item) {
        return;
    }
    // A Ctrl+press on the selected line would deselect it: the pressed line stays selected.
    setCurrentItem(item);
    if (OnPress) {
        OnPress(item->text(), event->button(), event->modifiers());
    }
}

void TPressList::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}
