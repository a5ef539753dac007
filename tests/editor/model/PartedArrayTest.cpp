// The run-length array: runs, merging, RefChanged, the cursor and run streaming.

#include <gtest/gtest.h>

#include <algorithm>

#include "Printers.h"

#include "editor/model/containers/PartedArray.h"

namespace {

// Checks an array that stores equal neighbouring elements as runs of a length and an item. A small
// tag serves as the item, and a derived array records the use counts that the container announces
// and supplies the reading and writing of single items. The tests edit by element position and
// then look at the resulting runs, the announced changes and the streamed bytes. The last test
// repeats random edits on both the array and a plain vector and requires the two to stay equal.
class TTag : public TMvArrayItem {
    TMV_CLASS(TTag)
public:
    explicit TTag(int id) : FId(id) {}
    int FId;
};

// Items are written as the tag's id; the log records every RefChanged call.
class TTagArray : public TMvPartedArray {
    TMV_CLASS(TTagArray)
public:
    explicit TTagArray(std::vector<TTag*> tags) : FTags(std::move(tags)) {}
    // Clearing has to happen here and not in the base destructor: by then this class's RefChanged
    // could no longer be reached and its log would be gone.
    ~TTagArray() override { Clear(); }

    // Pairs of tag id and change in use, in the order announced. FUses keeps the running sum for
    // each id.
    std::vector<std::pair<int, int>> FLog;
    std::map<int, int> FUses;

protected:
    // A null item is logged under id -1, which no tag of these tests uses.
    void RefChanged(TMvArrayItem* item, int delta) override {
        const int id = item ? static_cast<TTag*>(item)->FId : -1;
        FLog.emplace_back(id, delta);
        FUses[id] += delta;
    }
    void WriteItem(TMvWriter& writer, TMvArrayItem* item) const override {
        writer.WriteInteger(static_cast<TTag*>(item)->FId);
    }
    // The id read is an index into FTags, so it is checked before use. With three tags, 0 to 2 are
    // accepted and 9 is refused.
    TMvArrayItem* ReadItem(TMvReader& reader) override {
        const int id = reader.ReadInteger();
        if (id < 0 || id >= static_cast<int>(FTags.size())) {
            TMvReader::InvalidValue();
        }
        return FTags[static_cast<size_t>(id)];
    }

private:
    std::vector<TTag*> FTags;
};

class PartedArray : public testing::Test {
protected:
    // Declared before the array, so the tags are destroyed after it and its item pointers stay
    // valid to the end.
    TTag A{0}, B{1}, C{2};
    TTagArray array{{&A, &B, &C}};

    // The pairs are length first, then id. FLog holds id first, then change, yet is compared
    // through the same pair type, so {3, 0} is a run here but {0, 3} is its log entry.
    std::vector<std::pair<int, int>> Runs() const {
        std::vector<std::pair<int, int>> runs;
        for (int r = 0; r < array.RunCount(); ++r) {
            runs.emplace_back(array.RunAt(r).length, static_cast<TTag*>(array.RunAt(r).item)->FId);
        }
        return runs;
    }
    using Runs_t = std::vector<std::pair<int, int>>;
};

TEST_F(PartedArray, InsertSplitsAndDeleteMergesAgain) {
    array.Insert(0, 3, &A);
    EXPECT_EQ(Runs(), (Runs_t{{3, 0}}));
    // Position 1 lies inside the run of three, which is cut into 1 and 2 around the new run.
    array.Insert(1, 2, &B);
    EXPECT_EQ(Runs(), (Runs_t{{1, 0}, {2, 1}, {2, 0}}));
    EXPECT_EQ(array.Count(), 5);
    array.Delete(1, 2);
    EXPECT_EQ(Runs(), (Runs_t{{3, 0}}));
    // Only real gains and losses are announced. Cutting the run of A and joining it again leaves
    // its use at 3, so it adds no entries.
    EXPECT_EQ(array.FLog, (Runs_t{{0, 3}, {1, 2}, {1, -2}}));
}

TEST_F(PartedArray, InsertingTheSameItemLengthensTheRun) {
    array.Insert(0, 2, &A);
    array.Insert(2, 4, &A);
    // Inserting A inside a run of A must not cut it: 2 + 4 + 1 gives one run of 7.
    array.Insert(1, 1, &A);
    EXPECT_EQ(Runs(), (Runs_t{{7, 0}}));
    EXPECT_EQ(array.FUses[0], 7);
}

TEST_F(PartedArray, SetRangeReplacesAndMergesNeighbours) {
    array.Insert(0, 10, &A);
    array.SetRange(2, 3, &B);
    EXPECT_EQ(Runs(), (Runs_t{{2, 0}, {3, 1}, {5, 0}}));
    // The two new elements touch the run of three B and join it, giving 5.
    array.SetRange(0, 2, &B);
    EXPECT_EQ(Runs(), (Runs_t{{5, 1}, {5, 0}}));
    // Any position within a run selects the whole run: 7 lies in the one covering 5 to 9, and the
    // result joins the B before it.
    array.SetRunItem(7, &B);
    EXPECT_EQ(Runs(), (Runs_t{{10, 1}}));
    EXPECT_EQ(array.FUses[0], 0);
    EXPECT_EQ(array.FUses[1], 10);
    array.SetRange(0, 10, &B);  // over its own range: never drops to no use in between
    for (const auto& [id, delta] : array.FLog) {
        (void)id;
        EXPECT_NE(delta, 0);
    }
    EXPECT_EQ(array.FUses[1], 10);
}

TEST_F(PartedArray, CursorReadsInBothDirections) {
    array.Insert(0, 2, &A);
    array.Insert(2, 3, &B);
    array.Insert(5, 4, &C);
    const std::vector<int> expected{0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(static_cast<TTag*>(array.ItemAt(i))->FId, expected[static_cast<size_t>(i)]);
    }
    // Reading backwards makes the cursor step from a run to the one before it, which the forward
    // pass does not do.
    for (int i = 8; i >= 0; --i) {
        EXPECT_EQ(static_cast<TTag*>(array.ItemAt(i))->FId, expected[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(array.ItemAt(9), nullptr);
    EXPECT_EQ(array.ItemAt(-1), nullptr);
    EXPECT_TRUE(array.RunStartsAt(5));
    EXPECT_FALSE(array.RunStartsAt(4));
    // The end is exclusive: position 3 lies in the run covering 2 to 4, so its end is 5.
    EXPECT_EQ(array.RunEnd(3), 5);
}

TEST_F(PartedArray, SplitAtMakesARunStart) {
    array.Insert(0, 6, &A);
    // The two halves hold the same item and still stay apart, so that the next call can change the
    // part from 2 on alone.
    array.SplitAt(2);
    EXPECT_EQ(Runs(), (Runs_t{{2, 0}, {4, 0}}));
    EXPECT_TRUE(array.RunStartsAt(2));
    array.SetRunItem(3, &C);
    EXPECT_EQ(Runs(), (Runs_t{{2, 0}, {4, 2}}));
}

TEST_F(PartedArray, CopyRangeAppendAndInsertArrayAnnounceTheirRuns) {
    array.Insert(0, 2, &A);
    array.Insert(2, 3, &B);
    TTagArray target{{&A, &B, &C}};
    // The arguments are a start and a count: positions 1, 2 and 3 hold A, B, B.
    array.CopyRange(1, 3, target);
    EXPECT_EQ(target.Count(), 3);
    EXPECT_EQ(target.FLog, (Runs_t{{0, 1}, {1, 2}}));
    // Five elements go in front of the three, so position 4 is the last B of the inserted array.
    target.InsertArray(0, array);
    EXPECT_EQ(target.Count(), 8);
    EXPECT_EQ(static_cast<TTag*>(target.ItemAt(4))->FId, 1);
    // CopyFrom replaces the content, so the uses announced earlier must be taken back: the sums
    // end at 2 and 3, not at the total of all copies.
    target.CopyFrom(array);
    EXPECT_EQ(target.Count(), 5);
    EXPECT_EQ(target.FUses[0], 2);
    EXPECT_EQ(target.FUses[1], 3);
}

TEST_F(PartedArray, StreamingTwoRunsWritesSixteenFirst) {
    array.Insert(0, 2, &A);
    array.Insert(2, 300, &C);
    TMvWriter writer;
    mvstream::WriteProperties(writer, array);
    // Sixteen is 8 for each of the two runs. The length is passed explicitly because the bytes
    // contain a zero, at which a plain literal would end.
    EXPECT_EQ(writer.Data(),
              QByteArray("\x05Parts\x02\x10\x02\x02\x02\x00\x03\x2c\x01\x02\x02", 17));

    // WriteProperties leaves the list open, as the bytes above show; the end marker must be added
    // before the data can be read as a property list.
    writer.WriteListEnd();
    TTagArray read{{&A, &B, &C}};
    TMvReader reader(writer.Data());
    mvstream::ReadProperties(reader, read);
    EXPECT_EQ(read.Count(), 302);
    EXPECT_EQ(read.FLog, (Runs_t{{0, 2}, {2, 300}}));
}

TEST_F(PartedArray, EmptyArrayWritesNoParts) {
    TMvWriter writer;
    mvstream::WriteProperties(writer, array);
    EXPECT_TRUE(writer.Data().isEmpty());
}

TEST_F(PartedArray, DamagedRunsAreRefused) {
    const QByteArray cases[] = {
        QByteArray("\x05Parts\x02\x0c\x02\x01\x02\x00\x00", 12),  // size not a multiple of 8
        QByteArray("\x05Parts\x02\x08\x02\x00\x02\x00\x00", 12),  // empty run
        QByteArray("\x05Parts\x02\xf8\x02\x01\x02\x00\x00", 12),  // negative size
        QByteArray("\x05Parts\x02\x08\x02\x01\x02\x09\x00", 12),  // unknown item
        QByteArray("\x05Parts\x04\x00\x00\x00\x40\x00", 11),      // runs missing
    };
    for (const QByteArray& bytes : cases) {
        // A fresh array and reader for each case, so that a half-finished read cannot influence
        // the next one.
        TTagArray read{{&A, &B, &C}};
        TMvReader reader(bytes);
        EXPECT_THROW(mvstream::ReadProperties(reader, read), EMvReadError)
            << bytes.toHex(' ').data();
    }
}

}  // namespace

namespace {

// Edits at every place of the runs, checked against a plain sequence of the same elements:
// after each edit the runs spell the sequence, no two neighbours hold the same item, the use
// counts match, and reads at any place (which move the cursor) agree.
TEST_F(PartedArray, EditsInPlaceKeepTheRunsAndTheCursorRight) {
    std::vector<TTag*> tags{&A, &B, &C};
    std::vector<TTag*> plain;
    // A fixed seed makes a failing step repeatable. The arithmetic is unsigned, so its overflow
    // wraps in a defined way.
    unsigned seed = 12345;
    auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        // Gives 0 to bound - 1. The bound must not be zero, which is why the probe below is
        // skipped when the sequence is empty.
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(bound));
    };
    for (int step = 0; step < 3000; ++step) {
        const int count = static_cast<int>(plain.size());
        // May equal the count: an insertion then appends, while Delete and SetRange have nothing
        // to work on.
        const int at = next(count + 1);
        const int n = 1 + next(4);
        TTag* tag = tags[static_cast<size_t>(next(3))];
        switch (next(3)) {
            case 0:
                array.Insert(at, n, tag);
                plain.insert(plain.begin() + at, static_cast<size_t>(n), tag);
                break;
            case 1: {
                array.Delete(at, n);
                // The array accepts a length that runs past the end, but the vector does not, so
                // it is cut here. With count 5, at 4 and n 3, one element goes.
                const int gone = std::min(n, count - at);
                plain.erase(plain.begin() + at, plain.begin() + at + gone);
                break;
            }
            default: {
                array.SetRange(at, n, tag);
                const int set = std::min(n, count - at);
                std::fill(plain.begin() + at, plain.begin() + at + set, tag);
            }
        }
        // Reads at a random place leave the cursor there for the next edit.
        if (!plain.empty()) {
            const int probe = next(static_cast<int>(plain.size()));
            ASSERT_EQ(array.ItemAt(probe), plain[static_cast<size_t>(probe)]) << "step " << step;
        }
        ASSERT_EQ(array.Count(), static_cast<int>(plain.size())) << "step " << step;
        std::vector<TTag*> spelled;
        for (int r = 0; r < array.RunCount(); ++r) {
            const auto& run = array.RunAt(r);
            ASSERT_GT(run.length, 0) << "step " << step;
            if (r > 0) {
                // Merging must be complete after each edit; two neighbours with one item would
                // still spell the right sequence, so only this check would notice.
                ASSERT_NE(run.item, array.RunAt(r - 1).item) << "step " << step;
            }
            spelled.insert(spelled.end(), static_cast<size_t>(run.length),
                           static_cast<TTag*>(run.item));
        }
        ASSERT_EQ(spelled, plain) << "step " << step;
    }
    for (TTag* tag : tags) {
        EXPECT_EQ(array.FUses[tag->FId], std::count(plain.begin(), plain.end(), tag));
    }
    // The final backward pass also derives the run starts from the plain sequence: a run starts at
    // 0 and wherever an element differs from the one before.
    for (int i = static_cast<int>(plain.size()) - 1; i >= 0; --i) {
        EXPECT_EQ(array.ItemAt(i), plain[static_cast<size_t>(i)]);
        EXPECT_EQ(array.RunStartsAt(i),
                  i == 0 || plain[static_cast<size_t>(i - 1)] != plain[static_cast<size_t>(i)]);
    }
}

}  // namespace
