/*
 * Runs a one-shot pop-up list: Enter or a click on a line ends in Choose, which hides the list
 * before it passes the current row to OnChoose.
 */
#include "editor/control/PopupList.h"

#include <QKeyEvent>

TMvPopupListBox::TMvPopupListBox(const QStringList& lines, int current, QWidget* parent)
    : QListWidget(parent) {
    setWindowFlags(Qt::Popup);
    setObjectName(QStringLiteral("TMvPopupListBox"));
    addItems(lines);
    setCurrentRow(current >= 0 ? current : 0);
}

void TMvPopupListBox::Choose() {
    const int row = currentRow();
    hide();
    if (OnChoose && row >= 0) {
        OnChoose(row);
    }
}

void TMvPopupListBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose();
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void TMvPopupListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    // A release below the last line hits no item, so the list stays open.
    if (itemAt(event->position().toPoint())) {
        Choose();
    }
}
