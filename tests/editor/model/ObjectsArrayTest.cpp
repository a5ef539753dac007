// Sorted and owning object arrays.

#include <gtest/gtest.h>

#include "Printers.h"

#include "editor/model/containers/ObjectsArray.h"

namespace {

// Checks how an object array orders, numbers, owns and releases its items, using a small item
// whose integer key decides the order. Keys go in through Adopt, Add or InsertAt, and the tests
// read them back in array order and compare each item's own Index with its real position.
// Destruction is observed through a vector of freed keys that the items share with the test. The
// later tests derive arrays that split their items into a head and a tail, and check that
// numbering, search and freeing still treat both parts as one sequence.
class TKeyed : public TMvArrayItem {
    TMV_CLASS(TKeyed)
public:
    TKeyed(int key, std::vector<int>* freed = nullptr) : FKey(key), FFreed(freed) {}
    // Logs the key at destruction, so the vector shows both which items were freed and in what
    // order. The vector is borrowed and must outlive the item; null means nothing is logged.
    ~TKeyed() override {
        if (FFreed) {
            FFreed->push_back(FKey);
        }
    }
    // Two different items with one key compare as equal, which is what the tests on equal items
    // rely on. The cast is unchecked, so a sorted array under test may hold TKeyed items only.
    int Compare(const TMvArrayItem& other) const override {
        const int o = static_cast<const TKeyed&>(other).FKey;
        return FKey < o ? -1 : FKey > o ? 1 : 0;
    }
    int FKey;
    std::vector<int>* FFreed;
};

std::vector<int> Keys(const TMvObjectsArray& array) {
    std::vector<int> keys;
    for (int i = 0; i < array.Count(); ++i) {
        keys.push_back(static_cast<TKeyed*>(array.Item(i))->FKey);
    }
    return keys;
}

TEST(ObjectsArray, SortedAddPutsAnEqualItemAfterTheExistingOne) {
    TMvObjectsArray array(TMvObjectsArray::Sorted | TMvObjectsArray::Owning);
    for (int key : {5, 1, 3}) {
        array.Adopt(std::make_unique<TKeyed>(key));
    }
    // The keys 5, 1, 3 are sorted to 1, 3, 5, so index 1 holds the first 3.
    TKeyed* first3 = static_cast<TKeyed*>(array.Item(1));
    auto* second3 = array.Adopt(std::make_unique<TKeyed>(3));
    EXPECT_EQ(Keys(array), (std::vector<int>{1, 3, 3, 5}));
    EXPECT_EQ(first3->Index(), 1);
    EXPECT_EQ(second3->Index(), 2);
    EXPECT_EQ(array.Item(3)->Index(), 3);  // renumbered behind the insertion
    // Comparing keys alone could stop at index 1; the search has to go on to this very object at
    // index 2.
    EXPECT_EQ(array.Find(second3), std::make_pair(true, 2));
}

TEST(ObjectsArray, ItemBelongsToOneOwningArrayOnly) {
    TMvObjectsArray a(TMvObjectsArray::Owning);
    TMvObjectsArray b(TMvObjectsArray::Owning);
    auto* item = a.Adopt(std::make_unique<TKeyed>(1));
    EXPECT_EQ(item->List(), &a);
    // The message is checked as well as the type, so the exception is caught by hand; FAIL ends
    // the test if nothing was thrown.
    try {
        b.Add(item);
        FAIL();
    } catch (const EObjectAlreadyInArray& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("!!!"));
    }
    // The refused item must leave no trace in b, or two owning arrays would free the same object.
    EXPECT_EQ(b.Count(), 0);
}

TEST(ObjectsArray, PositionalInsertIntoSortedArrayIsRefused) {
    TMvObjectsArray array(TMvObjectsArray::Sorted);
    TKeyed item(1);
    EXPECT_THROW(array.Insert(0, &item), EInsertIntoSortedArray);
}

TEST(ObjectsArray, RemoveResetsTheItemAndRenumbersTheRest) {
    TMvObjectsArray array(TMvObjectsArray::Owning);
    for (int key : {1, 2, 3}) {
        array.Adopt(std::make_unique<TKeyed>(key));
    }
    // Remove hands the item back to the caller even though the array is owning, so the unique_ptr
    // has to free it.
    std::unique_ptr<TMvArrayItem> taken(array.Remove(0));
    EXPECT_EQ(taken->List(), nullptr);
    EXPECT_EQ(taken->Index(), -1);
    EXPECT_EQ(array.Item(0)->Index(), 0);
    EXPECT_EQ(array.Item(1)->Index(), 1);
    EXPECT_EQ(array.Locate(taken.get()), -1);
}

TEST(ObjectsArray, ClearingFreesLastToFirst) {
    // Declared outside the block because the array's destructor still logs into it when the block
    // ends.
    std::vector<int> freed;
    {
        TMvObjectsArray array(TMvObjectsArray::Owning);
        for (int key : {1, 2, 3}) {
            array.Adopt(std::make_unique<TKeyed>(key, &freed));
        }
        array.ClearAll();
        EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
        // These two are left for the destructor, which has to free in the same order as ClearAll:
        // 5 before 4.
        array.Adopt(std::make_unique<TKeyed>(4, &freed));
        array.Adopt(std::make_unique<TKeyed>(5, &freed));
    }
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1, 5, 4}));
}

TEST(ObjectsArray, FreeingAnItemTakesItOutOfItsArray) {
    TMvObjectsArray array(TMvObjectsArray::Owning);
    array.Adopt(std::make_unique<TKeyed>(1));
    auto* second = array.Adopt(std::make_unique<TKeyed>(2));
    // The item is deleted directly, not through the array. Its destruction has to unlink it, or
    // the owning array would free it a second time.
    delete array.Item(0);
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(second->Index(), 0);
}

TEST(ObjectsArray, ChangedItemMovesToItsSortedPlace) {
    TMvObjectsArray array(TMvObjectsArray::Sorted | TMvObjectsArray::Owning);
    for (int key : {1, 4, 6, 9}) {
        array.Adopt(std::make_unique<TKeyed>(key));
    }
    auto* item = static_cast<TKeyed*>(array.Item(0));
    // Writing the key alone leaves the array out of order until Changed is called. Among 4, 6 and
    // 9 the key 7 belongs at index 2, so the item moves towards the back.
    item->FKey = 7;
    item->Changed();
    EXPECT_EQ(Keys(array), (std::vector<int>{4, 6, 7, 9}));
    for (int i = 0; i < array.Count(); ++i) {
        EXPECT_EQ(array.Item(i)->Index(), i);
    }
    // The opposite direction: 7 becomes 0 and the item moves from index 2 to the front.
    item->FKey = 0;
    item->Changed();
    EXPECT_EQ(Keys(array), (std::vector<int>{0, 4, 6, 9}));
    EXPECT_EQ(item->Index(), 0);
}

TEST(ObjectsArray, SortedLocateWithoutOwnershipFindsAmongEquals) {
    TMvObjectsArray array(TMvObjectsArray::Sorted);
    // The items live on the stack, so the array must not own them. Sorted, they stand as c, a, b.
    TKeyed a(2), b(2), c(1);
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    EXPECT_EQ(array.Locate(&b), 2);
    EXPECT_EQ(array.Locate(&a), 1);
    // Has the same key as a and b but was never added: Locate goes by identity, not by equality.
    TKeyed missing(2);
    EXPECT_EQ(array.Locate(&missing), -1);
}

}  // namespace

namespace {

// An owning array that puts odd keys into its tail, as the document's paragraphs put the
// cells' paragraphs after the main text.
class TTwoPartArray : public TMvObjectsArray {
public:
    TTwoPartArray() : TMvObjectsArray(Owning) {}
    // The index counts over the whole array, while the tail insertion counts from the start of the
    // tail, hence the subtraction. Both branches clamp, so an index that lies in the other part
    // lands at the nearest edge: with three head items, an odd key at index 1 gives max(-2, 0) =
    // 0, and an even key at index 5 gives min(5, 3) = 3.
    void InsertAt(int index, TMvArrayItem* item) override {
        if (static_cast<TKeyed*>(item)->FKey % 2 != 0) {
            InsertIntoTail(std::max(index - HeadCount(), 0), item);
        } else {
            TMvObjectsArray::InsertAt(std::min(index, HeadCount()), item);
        }
    }
};

// An item's own number, Locate and Find have to agree for positions in the head and in the tail
// alike.
void ExpectNumbered(const TMvObjectsArray& array) {
    for (int i = 0; i < array.Count(); ++i) {
        EXPECT_EQ(array.Item(i)->Index(), i);
        EXPECT_EQ(array.Locate(array.Item(i)), i);
        EXPECT_EQ(array.Find(array.Item(i)), std::make_pair(true, i));
    }
}

TEST(ObjectsArray, TailItemsCountOnFromTheHead) {
    std::vector<int> freed;
    auto array = std::make_unique<TTwoPartArray>();
    for (int key : {1, 0, 3, 2, 5, 4}) {
        // Each key is inserted at the current end, and its parity picks the part. Key 3 arrives at
        // index 2 with one head item and goes to tail place 1; key 2 arrives at index 3 and is
        // clamped to head place 1.
        array->InsertAt(array->Count(), new TKeyed(key, &freed));
    }
    EXPECT_EQ(Keys(*array), (std::vector<int>{0, 2, 4, 1, 3, 5}));
    EXPECT_EQ(array->HeadCount(), 3);
    ExpectNumbered(*array);

    TMvArrayItem* tailFirst = array->Item(3);
    array->InsertAt(0, new TKeyed(6, &freed));  // the head grows: the tail moves on
    EXPECT_EQ(tailFirst->Index(), 4);
    // The head now has four items, so index 5 is tail place 5 - 4 = 1.
    array->InsertAt(5, new TKeyed(7, &freed));  // between the tail's first two
    EXPECT_EQ(Keys(*array), (std::vector<int>{6, 0, 2, 4, 1, 7, 3, 5}));
    ExpectNumbered(*array);

    array->Delete(1);  // from the head
    // After the first deletion the keys are 6, 2, 4, 1, 7, 3, 5, so index 5 is key 3.
    array->Delete(5);  // from the tail: key 3
    EXPECT_EQ(Keys(*array), (std::vector<int>{6, 2, 4, 1, 7, 5}));
    EXPECT_EQ(freed, (std::vector<int>{0, 3}));
    ExpectNumbered(*array);
    delete array->Item(3);  // an item freed elsewhere leaves its part
    EXPECT_EQ(Keys(*array), (std::vector<int>{6, 2, 4, 7, 5}));
    ExpectNumbered(*array);

    array.reset();  // frees the rest, tail first, each from the back
    EXPECT_EQ(freed, (std::vector<int>{0, 3, 1, 5, 7, 4, 2, 6}));
}

// A sorted owning array with the keys from 10 on in its tail, as the document's flows keep the
// cells after the sections.
class TSortedTwoPartArray : public TMvObjectsArray {
public:
    TSortedTwoPartArray() : TMvObjectsArray(Sorted | Owning) {}
    void InsertAt(int index, TMvArrayItem* item) override {
        if (static_cast<TKeyed*>(item)->FKey >= 10) {
            // No clamping here: the order by key and the split at 10 agree, so the sorted place of
            // a key from 10 on is never before the end of the head.
            InsertIntoTail(index - HeadCount(), item);
        } else {
            TMvObjectsArray::InsertAt(index, item);
        }
    }
};

TEST(ObjectsArray, SortedTwoPartArrayAddsAndResortsWithinEachPart) {
    TSortedTwoPartArray array;
    for (int key : {12, 3, 15, 1, 11, 5}) {
        array.Adopt(std::make_unique<TKeyed>(key));
    }
    EXPECT_EQ(Keys(array), (std::vector<int>{1, 3, 5, 11, 12, 15}));
    EXPECT_EQ(array.HeadCount(), 3);
    ExpectNumbered(array);

    // Both new keys stay on their side of 10, so HeadCount must remain 3 while the items move.
    auto* tailItem = static_cast<TKeyed*>(array.Item(3));
    tailItem->FKey = 14;  // 11 becomes 14: it moves within the tail
    tailItem->Changed();
    auto* headItem = static_cast<TKeyed*>(array.Item(0));
    headItem->FKey = 4;  // 1 becomes 4: it moves within the head
    headItem->Changed();
    EXPECT_EQ(Keys(array), (std::vector<int>{3, 4, 5, 12, 14, 15}));
    EXPECT_EQ(array.HeadCount(), 3);
    EXPECT_EQ(tailItem->Index(), 4);
    EXPECT_EQ(headItem->Index(), 1);
    ExpectNumbered(array);
}

}  // namespace
