/*
 * Holds item pointers in two vectors, a head and a tail, addressed through one continuous index,
 * and keeps sorted lists in the order given by Compare. Insertions go through InsertAt or
 * InsertIntoTail and removals through RemoveAt, where Claim and Renumber keep an owned item's back
 * link and place in step with the vectors. The item uses that link to leave the array when it is
 * destroyed and to ask for a Resort when its sort key changes. Reading from a stream empties the
 * list and then appends in stored order.
 */
#include "editor/model/containers/ObjectsArray.h"

TMvArrayItem::~TMvArrayItem() {
    // An item freed by someone else leaves its array first, so the array never holds it freed.
    if (FList) {
        FList->Remove(Index());
    }
}

// Needed after a change to whatever Compare reads, since the binary searches rely on the order. A
// non-owning array never sets FList, so a sorted one that also refers to the item needs its own
// Resort call.
void TMvArrayItem::Changed() {
    if (FList) {
        FList->Resort(Index());
    }
}

TMvObjectsArray::TMvObjectsArray(quint8 flags) : FFlags(flags) {}

TMvObjectsArray::~TMvObjectsArray() {
    // Cannot call the virtual ClearAll here; owning arrays free their items last to first.
    for (std::vector<TMvArrayItem*>* part : {&FTail, &FHead}) {
        while (!part->empty()) {
            TMvArrayItem* item = part->back();
            part->pop_back();
            if (IsOwning()) {
                // The link is cut before the delete, or the item's destructor would call Remove on
                // an array that has already dropped it.
                item->FList = nullptr;
                item->FIndex = -1;
                item->FInTail = false;
                delete item;
            }
        }
    }
}

void TMvObjectsArray::OutOfBounds(int index) {
    throw EError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TMvObjectsArray::Renumber(std::vector<TMvArrayItem*>& part, int from) {
    // The FIndex of an item in a non-owning array belongs to the array that owns it and must not
    // be overwritten.
    if (!IsOwning()) {
        return;
    }
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < part.size(); ++i) {
        part[i]->FIndex = static_cast<int>(i);
    }
}

// An equal probe still moves hi to the left, so lo ends at the first item that is not less. With
// keys 10, 20, 20, 30 and a sought 20, mid 1 matches, mid 0 is less, and the result is (true, 1).
// Without a match lo is where the item would go, possibly Count().
std::pair<bool, int> TMvObjectsArray::SearchPlace(const TMvArrayItem& item) const {
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const TMvArrayItem* probe = Item(mid);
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

void TMvObjectsArray::Claim(TMvArrayItem* item, bool inTail) {
    if (IsOwning()) {
        // Checked before any field or vector changes, so a refused item stays intact where it is.
        // Inserting an item twice into the same owning array is refused too.
        if (item->FList) {
            throw EObjectAlreadyInArray();
        }
        item->FList = this;
        item->FInTail = inTail;
    }
}

void TMvObjectsArray::InsertAt(int index, TMvArrayItem* item) {
    if (index < 0 || index > Count()) {
        throw EError(QStringLiteral("List index out of bounds (%1)").arg(index));
    }
    // With 3 items in the head and 2 in the tail, index 3 appends to the head and index 4 becomes
    // place 1 of the tail. Place 0 of the tail is reached only through InsertIntoTail.
    if (index > HeadCount()) {
        InsertIntoTail(index - HeadCount(), item);
        return;
    }
    Claim(item, false);
    ++FGeneration;
    FHead.insert(FHead.begin() + index, item);
    Renumber(FHead, index);
}

void TMvObjectsArray::InsertIntoTail(int tailIndex, TMvArrayItem* item) {
    if (tailIndex < 0 || tailIndex > static_cast<int>(FTail.size())) {
        throw EError(QStringLiteral("List index out of bounds (%1)").arg(HeadCount() + tailIndex));
    }
    Claim(item, true);
    ++FGeneration;
    FTail.insert(FTail.begin() + tailIndex, item);
    Renumber(FTail, tailIndex);
}

void TMvObjectsArray::RemoveAt(int index, bool free) {
    TMvArrayItem* item = Item(index);
    const bool inTail = index >= HeadCount();
    std::vector<TMvArrayItem*>& part = inTail ? FTail : FHead;
    const int place = inTail ? index - HeadCount() : index;
    part.erase(part.begin() + place);
    ++FGeneration;
    if (IsOwning()) {
        // Detached before the delete, so that the item's destructor finds no list and does not
        // come back here.
        item->FList = nullptr;
        item->FIndex = -1;
        item->FInTail = false;
        Renumber(part, place);
        if (free) {
            delete item;
        }
    }
}

void TMvObjectsArray::ClearAll() {
    while (Count() > 0) {
        // Taking the last item each time leaves no later ones to renumber.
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
    if (item->FList == this && item->FIndex >= 0 && item->Index() < Count() &&
        Item(item->Index()) == item) {
        return {true, item->Index()};
    }
    if (!IsSorted()) {
        const int i = Locate(item);
        return {i >= 0, i < 0 ? Count() : i};
    }
    // Found means here that some equal item exists, not that it is this very one; Locate tells
    // them apart.
    return SearchPlace(*item);
}

int TMvObjectsArray::Locate(const TMvArrayItem* item) const {
    if (IsOwning()) {
        return item->FList == this ? item->Index() : -1;
    }
    if (IsSorted()) {
        auto [found, i] = SearchPlace(*item);
        // Equal items may stand side by side; the sought one is among them.
        for (; found && i < Count() && Item(i)->Compare(*item) == 0; ++i) {
            if (Item(i) == item) {
                return i;
            }
        }
        return -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (Item(i) == item) {
            return i;
        }
    }
    return -1;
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
    // The item moves within its part: the head's items sort before the tail's.
    TMvArrayItem* item = Item(index);
    ++FGeneration;
    std::vector<TMvArrayItem*>& part = item->FInTail ? FTail : FHead;
    const int partStart = item->FInTail ? HeadCount() : 0;
    const int from = index - partStart;
    // The item has to be out before the search, because its old place may break the order that the
    // search relies on.
    part.erase(part.begin() + from);
    const auto [found, lo] = SearchPlace(*item);
    // With 3 items in the head, a tail item whose search gives 1 would get place -2 and is clamped
    // to 0, so it becomes the first of the tail.
    const int place =
        std::clamp((found ? lo + 1 : lo) - partStart, 0, static_cast<int>(part.size()));
    part.insert(part.begin() + place, item);
    Renumber(part, std::min(from, place));
}

void TMvObjectsArray::WriteItem(TMvWriter& writer, const TMvArrayItem& item) const {
    mvstream::WriteObject(writer, item);
}

std::unique_ptr<TMvArrayItem> TMvObjectsArray::ReadItem(TMvReader& reader) {
    return mvstream::ReadObjectAs<TMvArrayItem>(reader, this);
}

void TMvObjectsArray::WriteItems(TMvWriter& writer) const {
    writer.WriteListBegin();
    for (int i = 0; i < Count(); ++i) {
        WriteItem(writer, *Item(i));
    }
    writer.WriteListEnd();
}

void TMvObjectsArray::ReadItems(TMvReader& reader) {
    ClearAll();
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        std::unique_ptr<TMvArrayItem> item = ReadItem(reader);
        // InsertAt rather than Add keeps the stored order without sorting. The pointer is released
        // only after the insertion, so an item refused by it is still freed.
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
