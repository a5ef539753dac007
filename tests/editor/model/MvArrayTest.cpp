// The pointer list: its block growth and its list operations.

#include <gtest/gtest.h>

#include "Printers.h"

#include "editor/model/containers/MvArray.h"

namespace {

TEST(MvArray, CapacityGrowsAndShrinksInBlocksOfEight) {
    TMvArray<int> array;
    // The array holds pointers to these ints but does not own them, so Delete and Clear must not
    // free anything.
    std::vector<int> values(20);
    EXPECT_EQ(array.Capacity(), 0);
    for (int i = 0; i < 8; ++i) {
        array.Add(&values[i]);
    }
    EXPECT_EQ(array.Capacity(), 8);
    array.Add(&values[8]);
    EXPECT_EQ(array.Capacity(), 16);
    array.Delete(8);
    EXPECT_EQ(array.Capacity(), 8);
    // Capacity is the count rounded up to a multiple of 8: 17 needs three blocks, 24.
    array.Resize(17);
    EXPECT_EQ(array.Capacity(), 24);
    EXPECT_EQ(array.Items(16), nullptr);  // new slots are empty
    array.Clear();
    EXPECT_EQ(array.Capacity(), 0);
}

TEST(MvArray, InsertDeleteAndLocateKeepOrder) {
    int a = 1, b = 2, c = 3;
    TMvArray<int> array;
    array.Add(&a);
    array.Add(&c);
    array.Insert(1, &b);
    EXPECT_EQ(array.Locate(&b), 1);
    EXPECT_EQ(array.Items(2), &c);
    TMvArray<int> other;
    other.Add(&c);
    other.Add(&a);
    // The list becomes c, a, a, b, c. Deleting the first leaves four items, so c is found at 3 and
    // index 4 is out of range.
    array.InsertArray(0, other);
    EXPECT_EQ(array.Count(), 5);
    EXPECT_EQ(*array.Items(0), 3);
    EXPECT_EQ(*array.Items(1), 1);
    array.Delete(0);
    EXPECT_EQ(array.Locate(&c), 3);
    EXPECT_EQ(array.Locate(nullptr), -1);
    EXPECT_THROW(array.Items(4), EError);
}

TEST(MvArray, DeleteAndFreeFreesTheObject) {
    TMvArray<std::string> array;
    auto owned = std::make_unique<std::string>("x");
    // After release the raw pointer in the array is the only one left, so DeleteAndFree has to
    // free the string.
    array.Add(owned.release());
    array.DeleteAndFree(0);  // the sanitizer build reports a leak if it does not
    EXPECT_EQ(array.Count(), 0);
}

}  // namespace
