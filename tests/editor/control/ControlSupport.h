#pragma once

// Window tests of the editor control: an application, a shown editor, keys and clicks.

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include "editor/control/TextEditor.h"
#include "support/TestApplication.h"

namespace control {

inline QApplication& App() {
    return testsupport::Application();
}

// One key event per character with its text, as a keyboard layout delivers Cyrillic letters.
inline void TypeKeys(QWidget& widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &release);
    }
}

inline void Key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&widget, key, modifiers);
}

// Text committed by an input method.
inline void Commit(QWidget& widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&widget, &event);
}

// A shown editor of a fixed size.
inline std::unique_ptr<TMvTextEditor> Editor(int width = 700, int height = 900) {
    App();
    auto editor = std::make_unique<TMvTextEditor>();
    editor->resize(width, height);
    editor->show();
    editor->setFocus();
    QApplication::processEvents();
    return editor;
}

// The viewport point of a position: the middle of its line, just after the character before it.
inline QPoint PointOf(const TMvTextEditor& editor, const TMvPosition& position) {
    const QRect r = editor.RectOf(position);
    return QPoint(r.x() + 1, r.center().y());
}

}  // namespace control
