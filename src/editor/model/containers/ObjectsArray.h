#pragma once

#include <memory>
#include <vector>

#include "editor/model/streaming/Streamable.h"

class TMvObjectsArray;

// An item inserted into a second owning array.
class EObjectAlreadyInArray : public EError {
public:
    EObjectAlreadyInArray() : EError(QStringLiteral("!!!")) {}
};

// A positional insertion into a sorted array.
class EInsertIntoSortedArray : public EError {
public:
    EInsertIntoSortedArray() : EError(QStringLiteral("!!!")) {}
};

// An object that can belong to one owning array, which tells it its place.
class TMvArrayItem : public TMvStreamable {
public:
    TMvArrayItem() = default;
    TMvArrayItem(const TMvArrayItem&) = delete;
    TMvArrayItem& operator=(const TMvArrayItem&) = delete;
    ~TMvArrayItem() override;

    TMvObjectsArray* List() const { return FList; }
    int Index() const;

    // Asks the owning array to move the item to its sorted place.
    virtual void Changed();
    // The order of sorted arrays; equal by default.
    virtual int Compare(const TMvArrayItem& other) const { return 0; }

private:
    friend class TMvObjectsArray;
    TMvObjectsArray* FList = nullptr;
    int FIndex = -1;       // within the part of the array that holds the item
    bool FInTail = false;  // in the array's tail part
};

// A list of items, optionally kept sorted by Compare and optionally owning them. An owning
// array sets its items' List and Index, renumbers them after every change and frees them.
//
// An owning array may hold its items in two parts, a head and a tail after it (see
// InsertIntoTail). The tail's items count their Index on from the head's end, so inserting into
// or removing from the head renumbers the head's items after the place only, and moves none
// of the tail's. A sorted array that uses the tail keeps every tail item sorting after every
// head item, and an item keeps its part when it is re-sorted.
class TMvObjectsArray : public TMvStreamable {
    TMV_CLASS(TMvObjectsArray)
public:
    enum Flag : quint8 { Sorted = 1, Owning = 2 };

    explicit TMvObjectsArray(quint8 flags);
    TMvObjectsArray(const TMvObjectsArray&) = delete;
    TMvObjectsArray& operator=(const TMvObjectsArray&) = delete;
    ~TMvObjectsArray() override;

    bool IsSorted() const { return (FFlags & Sorted) != 0; }
    bool IsOwning() const { return (FFlags & Owning) != 0; }
    int Count() const { return static_cast<int>(FHead.size() + FTail.size()); }
    // Inline: every walk over a list asks for its items one by one.
    TMvArrayItem* Item(int i) const {
        if (i < 0 || i >= Count()) {
            OutOfBounds(i);
        }
        return i < HeadCount() ? FHead[static_cast<size_t>(i)]
                               : FTail[static_cast<size_t>(i - HeadCount())];
    }
    int HeadCount() const { return static_cast<int>(FHead.size()); }
    // The first item in list order for which pred holds, or none. A search that changes
    // nothing walks the parts directly, without the index check of every Item.
    template <class Pred>
    TMvArrayItem* FindItem(Pred pred) const {
        for (const std::vector<TMvArrayItem*>* part : {&FHead, &FTail}) {
            for (TMvArrayItem* item : *part) {
                if (pred(item)) {
                    return item;
                }
            }
        }
        return nullptr;
    }
    // Rises with every insertion, removal and re-sorting: whoever keeps something found by
    // walking the array knows by it whether the array changed since.
    quint64 Generation() const { return FGeneration; }

    // Moves the item at index to its sorted place.
    virtual void Resort(int index);
    virtual void WriteItems(TMvWriter& writer) const;
    virtual void ReadItems(TMvReader& reader);
    virtual void WriteItem(TMvWriter& writer, const TMvArrayItem& item) const;
    virtual std::unique_ptr<TMvArrayItem> ReadItem(TMvReader& reader);
    virtual bool HasItems() const { return Count() > 0; }
    // The raw insertion: no sorting. An owning array takes ownership. An index up to the
    // head's end goes into the head, a later one into the tail.
    virtual void InsertAt(int index, TMvArrayItem* item);
    // Takes the item out; frees it when asked and the array owns it.
    virtual void RemoveAt(int index, bool free);
    virtual void ClearAll();
    virtual void ItemChanged(TMvArrayItem& item) {}

    // Sorted: at the first position whose item is not less, or right after an equal one;
    // unsorted: at the end. Returns the index.
    int Add(TMvArrayItem* item);
    // Add for an owning array, taking the item over.
    template <class T>
    T* Adopt(std::unique_ptr<T> item) {
        T* raw = item.get();
        Add(item.get());
        item.release();
        return raw;
    }
    void Insert(int index, TMvArrayItem* item);
    // (found, index): by the item's own List and Index, else by binary search (the first
    // position whose item is not less than the sought one); unsorted arrays search linearly.
    std::pair<bool, int> Find(const TMvArrayItem* item) const;
    int Locate(const TMvArrayItem* item) const;
    TMvArrayItem* Remove(int index);  // without freeing
    void Delete(int index);           // freeing

    void DefineProperties(TMvFiler& filer) override;

protected:
    // The insertion place for item in a sorted array: (found an equal item, index).
    std::pair<bool, int> SearchPlace(const TMvArrayItem& item) const;
    // The raw insertion into the tail, at its index within the tail (0: right after the head).
    void InsertIntoTail(int tailIndex, TMvArrayItem* item);

private:
    [[noreturn]] static void OutOfBounds(int index);
    // An owning array marks the item as its own (refusing one of another array).
    void Claim(TMvArrayItem* item, bool inTail);
    // Renumbers the items of one part from its index `from` on.
    void Renumber(std::vector<TMvArrayItem*>& part, int from);

    std::vector<TMvArrayItem*> FHead;
    std::vector<TMvArrayItem*> FTail;
    quint8 FFlags;
    quint64 FGeneration = 0;
};

inline int TMvArrayItem::Index() const {
    return FInTail ? FList->HeadCount() + FIndex : FIndex;
}

// An objects array whose items are all of one class.
template <class T>
class TMvTypedArray : public TMvObjectsArray {
public:
    using TMvObjectsArray::TMvObjectsArray;
    T* Items(int i) const { return static_cast<T*>(Item(i)); }
    template <class Pred>
    T* FindItem(Pred pred) const {
        return static_cast<T*>(TMvObjectsArray::FindItem(
            [&](TMvArrayItem* item) { return pred(static_cast<T*>(item)); }));
    }
    std::unique_ptr<TMvArrayItem> ReadItem(TMvReader& reader) override {
        return mvstream::ReadObjectAs<T>(reader, this);
    }
};
