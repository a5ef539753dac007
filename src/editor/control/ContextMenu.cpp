/*
 * Collects the items in the order added and then puts their actions into a QMenu.
 */
#include "editor/control/ContextMenu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "core/Error.h"

void TMvContextMenu::Add(const QString& name, QAction* action, bool separatorBefore) {
    // Checked before the insertion, so a refused name leaves the list as it was.
    if (std::any_of(FItems.begin(), FItems.end(), [&](const Item& i) { return i.name == name; })) {
        throw EError(QStringLiteral("!!!"));
    }
    FItems.push_back({name, action, separatorBefore});
}

void TMvContextMenu::FillMenu(QMenu& menu) const {
    for (const Item& item : FItems) {
        if (item.separatorBefore) {
            menu.addSeparator();
        }
        // An action that has an object name keeps it.
        if (item.action->objectName().isEmpty()) {
            item.action->setObjectName(item.name);
        }
        menu.addAction(item.action);
    }
}
