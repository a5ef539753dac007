#include "editor/control/FindAction.h"

#include "editor/control/TextEditor.h"

TMvEditorFindInteractive::TMvEditorFindInteractive(TMvTextEditor& editor) : QAction(&editor) {
    setObjectName(QStringLiteral("actFindInteractive"));
    setText(Caption());
    setToolTip(Hint());
    setStatusTip(Hint());
    setShortcut(Shortcut());
    // The key works wherever the editor has the focus, without a menu holding the action.
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    setProperty("category", Category());
    connect(this, &QAction::triggered, &editor, [&editor] { editor.FindInteractive(); });
}
