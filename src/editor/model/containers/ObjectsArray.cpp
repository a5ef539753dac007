#include "editor/model/containers/ObjectsArray.h"

TMvArrayItem::~TMvArrayItem() {
    // An item freed by someone else leaves its array first, so the array never holds it freed.
    if (FList) {
        FList->Remove(FIndex);
    }
}

void TMvArrayItem::Changed() {
    if (FList) {
        FList->Resort(FIndex);
    }
}

TMvObjectsArray::TMvObjectsArray(quint8 flags) : FFlags(flags) {}

TMvObjectsArray::~TMvObjectsArray() {
    // Cannot call the virtual ClearAll here; owning arrays free their items last to first.
    while (!FItems.empty()) {
        TMvArrayItem* item = FItems.back();
        FItems.pop_back();
        if (IsOwning()) {
            item->FList = nullptr;
            item->FIndex = -1;
            delete item;
        }
    }
}

TMvArrayItem* TMvObjectsArray::Item(int i) const {
    if (i < 0 || i >= Count()) {
        throw EError(QStringLiteral("List index out of bounds (%1)").arg(i));
    }
    return FItems[static_cast<size_t>(i)];
}

void TMvObjectsArray::Renumber(int from) {
    if (!IsOwning()) {
        return;
    }
    for (int i = std::max(from, 0); i < Count(); ++i) {
        FItems[static_cast<size_t>(i)]->FIndex = i;
    }
}

std::pair<bool, int> TMvObjectsArray::SearchPlace(const TMvArrayItem& item) const {
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const TMvArrayItem* probe = FItems[static_cast<size_t>(mid)];
        const int c = probe == &item ? 0 : probe->Compare(item);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
            }
        }
    }
    return {found, lo};
}

void TMvObjectsArray::InsertAt(int index, TMvArrayItem* item) {
    if (index < 0 || index > Count()) {
        throw EError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    if (IsOwning()) {
        if (item->FList) {
            throw EObjectAlreadyInArray();
        }
        item->FList = this;
    }
    FItems.insert(FItems.begin() + index, item);
    Renumber(index);
}

void TMvObjectsArray::RemoveAt(int index, bool free) {
    TMvArrayItem* item = Item(index);
    FItems.erase(FItems.begin() + index);
    if (IsOwning()) {
        item->FList = nullptr;
        item->FIndex = -1;
        Renumber(index);
        if (free) {
            delete item;
        }
    }
}

void TMvObjectsArray::ClearAll() {
    while (Count() > 0) {
        RemoveAt(Count() - 1, true);
    }
}

int TMvObjectsArray::Add(TMvArrayItem* item) {
    int index = Count();
    if (IsSorted()) {
        const auto [found, lo] = SearchPlace(*item);
        // lo is the first equal item when one was found; the new one goes right after it.
        index = found ? lo + 1 : lo;
    }
    InsertAt(index, item);
    return index;
}

void TMvObjectsArray::Insert(int index, TMvArrayItem* item) {
    if (IsSorted()) {
        throw EInsertIntoSortedArray();
    }
    InsertAt(index, item);
}

std::pair<bool, int> TMvObjectsArray::Find(const TMvArrayItem* item) const {
    if (item->FList == this && item->FIndex >= 0 && item->FIndex < Count() &&
        FItems[static_cast<size_t>(item->FIndex)] == item) {
        return {true, item->FIndex};
    }
    if (!IsSorted()) {
        const int i = Locate(item);
        return {i >= 0, i < 0 ? Count() : i};
    }
    return SearchPlace(*item);
}

int TMvObjectsArray::Locate(const TMvArrayItem* item) const {
    if (IsOwning()) {
        return item->FList == this ? item->FIndex : -1;
    }
    if (IsSorted()) {
        auto [found, i] = SearchPlace(*item);
        // Equal items may stand side by side; the sought one is among them.
        for (; found && i < Count() && FItems[static_cast<size_t>(i)]->Compare(*item) == 0; ++i) {
            if (FItems[static_cast<size_t>(i)] == item) {
                return i;
            }
        }
        return -1;
    }
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMvArrayItem* TMvObjectsArray::Remove(int index) {
    TMvArrayItem* item = Item(index);
    RemoveAt(index, false);
    return item;
}

void TMvObjectsArray::Delete(int index) {
    RemoveAt(index, true);
}

void TMvObjectsArray::Resort(int index) {
    if (!IsSorted()) {
        return;
    }
    TMvArrayItem* item = Item(index);
    FItems.erase(FItems.begin() + index);
    const auto [found, lo] = SearchPlace(*item);
    const int place = found ? lo + 1 : lo;
    FItems.insert(FItems.begin() + place, item);
    Renumber(std::min(index, place));
}

void TMvObjectsArray::WriteItem(TMvWriter& writer, const TMvArrayItem& item) const {
    mvstream::WriteObject(writer, item);
}

std::unique_ptr<TMvArrayItem> TMvObjectsArray::ReadItem(TMvReader& reader) {
    return mvstream::ReadObjectAs<TMvArrayItem>(reader, this);
}

void TMvObjectsArray::WriteItems(TMvWriter& writer) const {
    writer.WriteListBegin();
    for (const TMvArrayItem* item : FItems) {
        WriteItem(writer, *item);
    }
    writer.WriteListEnd();
}

void TMvObjectsArray::ReadItems(TMvReader& reader) {
    ClearAll();
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        std::unique_ptr<TMvArrayItem> item = ReadItem(reader);
        InsertAt(Count(), item.get());
        if (IsOwning()) {
            item.release();
        }
    }
    reader.ReadListEnd();
}

void TMvObjectsArray::DefineProperties(TMvFiler& filer) {
    if (!IsOwning()) {
        return;
    }
    filer.DefineProperty(
        "Items", [this](TMvReader& r) { ReadItems(r); }, [this](TMvWriter& w) { WriteItems(w); },
        HasItems());
}
