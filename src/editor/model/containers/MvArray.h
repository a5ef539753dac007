#pragma once

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/Error.h"

// A plain list of pointers that it does not own. Storage grows and shrinks in blocks of 8
// slots (1-8 entries hold 8, 9-16 hold 16, none hold none), which keeps reallocations rare for
// the short lists that dominate: the bookmarks of a paragraph, the base points of an object.
template <class T>
class TMvArray {
public:
    TMvArray() = default;
    TMvArray(const TMvArray&) = delete;
    TMvArray& operator=(const TMvArray&) = delete;

    static int CapacityFor(int count) { return count <= 0 ? 0 : ((count - 1) / 8) * 8 + 8; }

    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }

    T* Items(int i) const {
        CheckIndex(i, FCount);
        return FSlots[i];
    }
    void SetItems(int i, T* item) {
        CheckIndex(i, FCount);
        FSlots[i] = item;
    }

    // The index of an item, or -1; a linear search.
    int Locate(const T* item) const {
        for (int i = 0; i < FCount; ++i) {
            if (FSlots[i] == item) {
                return i;
            }
        }
        return -1;
    }

    void Insert(int i, T* item) {
        CheckIndex(i, FCount + 1);
        Reserve(FCount + 1);
        std::memmove(&FSlots[i + 1], &FSlots[i], sizeof(T*) * static_cast<size_t>(FCount - i));
        FSlots[i] = item;
        ++FCount;
    }
    void Add(T* item) { Insert(FCount, item); }

    void InsertArray(int i, const TMvArray& other) {
        CheckIndex(i, FCount + 1);
        const int n = other.FCount;
        Reserve(FCount + n);
        std::memmove(&FSlots[i + n], &FSlots[i], sizeof(T*) * static_cast<size_t>(FCount - i));
        std::copy_n(other.FSlots.get(), n, &FSlots[i]);
        FCount += n;
    }

    void Delete(int i) {
        CheckIndex(i, FCount);
        std::memmove(&FSlots[i], &FSlots[i + 1], sizeof(T*) * static_cast<size_t>(FCount - i - 1));
        --FCount;
        Reserve(FCount);
    }
    // Removes the entry and frees the object it points to.
    void DeleteAndFree(int i) {
        std::unique_ptr<T> owned(Items(i));
        Delete(i);
    }

    // Grows with empty slots or truncates.
    void Resize(int count) {
        if (count < 0) {
            throw EError(QStringLiteral("List index out of bounds (%1)").arg(count));
        }
        Reserve(count);
        for (int i = FCount; i < count; ++i) {
            FSlots[i] = nullptr;
        }
        FCount = count;
    }
    void Clear() { Resize(0); }

    T** begin() const { return FSlots.get(); }
    T** end() const { return FSlots.get() + FCount; }

private:
    static void CheckIndex(int i, int limit) {
        if (i < 0 || i >= limit) {
            throw EError(QStringLiteral("List index out of bounds (%1)").arg(i));
        }
    }
    // Brings the storage to the block size for `count` entries, keeping the first ones.
    void Reserve(int count) {
        const int capacity = CapacityFor(count);
        if (capacity == FCapacity) {
            return;
        }
        std::unique_ptr<T*[]> storage;
        if (capacity > 0) {
            storage = std::make_unique<T*[]>(static_cast<size_t>(capacity));  // zeroed
            std::copy_n(FSlots.get(), std::min(FCount, capacity), storage.get());
        }
        FSlots = std::move(storage);
        FCapacity = capacity;
    }

    std::unique_ptr<T*[]> FSlots;
    int FCount = 0;
    int FCapacity = 0;
};
