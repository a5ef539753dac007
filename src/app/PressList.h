#pragma once

#include <QListWidget>
#include <functional>

// A list box that reports every mouse press on one of its lines, after the press has selected
// that line: the journal takes a click on an action or a participant at once. The second press
// of a double click is a press too, so that two quick clicks give two entries.
class TPressList : public QListWidget {
public:
    using QListWidget::QListWidget;

    // The pressed line's text, the button and the keys held.
    std::function<void(const QString& line, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers)>
        OnPress;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
