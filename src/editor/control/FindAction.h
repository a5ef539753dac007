#pragma once

#include <QAction>

class TMvTextEditor;

// The find action of an editor ("actFindInteractive"): "Знайти / Замінити" in the group
// "Правка", hint "Знайти текст", Ctrl+F. It shows the editor's find dialog again when its find
// processor is open, and opens the processor in the interactive mode otherwise. Every editor
// makes one and reacts to its key wherever it has the focus.
class TMvEditorFindInteractive : public QAction {
public:
    explicit TMvEditorFindInteractive(TMvTextEditor& editor);

    static QString Category() { return QStringLiteral("Правка"); }
    static QString Caption() { return QStringLiteral("Знайти / Замінити"); }
    static QString Hint() { return QStringLiteral("Знайти текст"); }
    static QKeySequence Shortcut() { return QKeySequence(Qt::CTRL | Qt::Key_F); }
};
