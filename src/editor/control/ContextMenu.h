#pragma once

#include <QString>
#include <vector>

class QAction;
class QMenu;

// The items of the editor's context menu, rebuilt before each popup: each a name, the action
// it runs (its caption comes from the action) and whether a separator goes before it.
class TMvContextMenu {
public:
    struct Item {
        QString name;
        QAction* action = nullptr;
        bool separatorBefore = false;
    };

    // Adds an item; a name already there raises "!!!".
    void Add(const QString& name, QAction* action, bool separatorBefore = false);
    int Count() const { return static_cast<int>(FItems.size()); }
    const Item& Items(int i) const { return FItems.at(static_cast<size_t>(i)); }
    // One menu entry per item, named after the item.
    void FillMenu(QMenu& menu) const;

private:
    std::vector<Item> FItems;
};
