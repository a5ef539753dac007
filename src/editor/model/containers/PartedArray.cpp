/*
 * Stores a long sequence of item pointers as runs and edits it by growing, splitting and merging
 * runs instead of touching single elements. Lookups and edits first call Locate, which moves a
 * cursor shared by all methods, even const ones, to the run that holds an element; each edit must
 * leave that cursor valid and FCount equal to the sum of the run lengths. Single-item edits work
 * in place, while lists of runs go through InsertRuns, which rebuilds the sequence unless it is
 * appending. RefChanged is told of gained and lost elements once the runs are consistent.
 */
#include "editor/model/containers/PartedArray.h"

#include <limits>

namespace {

// A sequence longer than this is refused when read; no paragraph comes near it.
constexpr qint64 MaxElements = std::numeric_limits<qint32>::max() / 2;

// Appending {2, A} to a list that ends in {3, A} gives {5, A} rather than a second run. Empty runs
// are dropped, so callers may pass the zero-length pieces of a split.
void PushMerged(std::vector<TMvPartedArray::Run>& runs, TMvPartedArray::Run run) {
    if (run.length <= 0) {
        return;
    }
    if (!runs.empty() && runs.back().item == run.item) {
        runs.back().length += run.length;
    } else {
        runs.push_back(run);
    }
}

}  // namespace

void TMvPartedArray::ResetCursor() const {
    FCurRun = 0;
    FCurStart = 0;
}

// Keeps FCurStart equal to the total length of the runs before FCurRun. With run lengths 3, 4, 2
// and the cursor at the front, element 5 moves it to run 1, which starts at 3. The forward walk
// stops at the last run, so i == FCount leaves the cursor there, which Insert uses for appending.
void TMvPartedArray::Locate(int i) const {
    if (FRuns.empty()) {
        return;
    }
    while (i < FCurStart && FCurRun > 0) {
        --FCurRun;
        FCurStart -= FRuns[static_cast<size_t>(FCurRun)].length;
    }
    while (FCurRun + 1 < RunCount() &&
           i >= FCurStart + FRuns[static_cast<size_t>(FCurRun)].length) {
        FCurStart += FRuns[static_cast<size_t>(FCurRun)].length;
        ++FCurRun;
    }
}

TMvArrayItem* TMvPartedArray::ItemAt(int i) const {
    // Null is returned both outside the sequence and for an element that has no item, so the
    // caller must check the range to tell them apart.
    if (i < 0 || i >= FCount) {
        return nullptr;
    }
    Locate(i);
    return FRuns[static_cast<size_t>(FCurRun)].item;
}

bool TMvPartedArray::RunStartsAt(int i) const {
    if (i < 0 || i >= FCount) {
        // The end of the sequence counts as a run boundary; other positions outside it do not.
        return i == FCount;
    }
    Locate(i);
    return i == FCurStart;
}

int TMvPartedArray::RunEnd(int i) const {
    if (i < 0 || i >= FCount) {
        return FCount;
    }
    Locate(i);
    return FCurStart + FRuns[static_cast<size_t>(FCurRun)].length;
}

void TMvPartedArray::Rebuild(int at, const std::vector<Run>& inserted) {
    std::vector<Run> runs;
    runs.reserve(FRuns.size() + inserted.size() + 1);
    // With nothing to insert, place() is never called and the loop only copies and merges the old
    // runs.
    bool placed = inserted.empty();
    auto place = [&] {
        for (const Run& run : inserted) {
            PushMerged(runs, run);
        }
        placed = true;
    };
    int start = 0;
    for (const Run& run : FRuns) {
        if (!placed && at == start) {
            place();
        }
        // The insertion point lies inside this run, which is cut in two. Inserting {3, B} at 2
        // into {5, A} gives {2, A}, {3, B}, {3, A}.
        if (!placed && at > start && at < start + run.length) {
            PushMerged(runs, {at - start, run.item});
            place();
            PushMerged(runs, {start + run.length - at, run.item});
        } else {
            PushMerged(runs, run);
        }
        start += run.length;
    }
    // Still unplaced after the loop means that the insertion point is the end of the sequence.
    if (!placed) {
        place();
    }
    FRuns = std::move(runs);
    FCount = 0;
    for (const Run& run : FRuns) {
        FCount += run.length;
    }
    ResetCursor();
}

void TMvPartedArray::InsertRuns(int at, const std::vector<Run>& runs) {
    at = std::clamp(at, 0, FCount);
    if (at == FCount) {
        // Appending leaves the runs before in place, and the cursor with them.
        for (const Run& run : runs) {
            PushMerged(FRuns, run);
            FCount += std::max(run.length, 0);
        }
    } else {
        Rebuild(at, runs);
    }
    // Announced per inserted run, after all of them are in place. Elements without an item are
    // reported as well, so an override of RefChanged must accept null.
    for (const Run& run : runs) {
        if (run.length > 0) {
            RefChanged(run.item, run.length);
        }
    }
}

void TMvPartedArray::Insert(int i, int n, TMvArrayItem* item) {
    if (n <= 0) {
        return;
    }
    i = std::clamp(i, 0, FCount);
    if (FRuns.empty()) {
        FRuns.push_back({n, item});
    } else {
        // Only the run holding i and its neighbours change; the cursor stays on its run.
        Locate(i);
        const auto r = static_cast<size_t>(FCurRun);
        const int start = FCurStart;
        Run& run = FRuns[r];
        if (run.item == item) {
            run.length += n;
        } else if (i == start && r > 0 && FRuns[r - 1].item == item) {
            FRuns[r - 1].length += n;
            FCurStart += n;  // the cursor's run now starts n later
        } else if (i == start) {
            // The cursor's index now names the new run, which starts where the old one did, so
            // FCurStart stays right.
            FRuns.insert(FRuns.begin() + FCurRun, Run{n, item});
        } else if (i == start + run.length) {
            FRuns.insert(FRuns.begin() + FCurRun + 1, Run{n, item});  // at the very end
        } else {
            // The rest is copied out before the vector grows, since growing invalidates the
            // reference run. For a run of 5 starting at 10 and i = 12, the tail is 10 + 5 - 12 = 3
            // and 2 elements stay in front.
            const Run tail{start + run.length - i, run.item};
            run.length = i - start;
            FRuns.insert(FRuns.begin() + FCurRun + 1, {Run{n, item}, tail});
        }
    }
    FCount += n;
    RefChanged(item, n);
}

// Works in three steps: shorten the runs touched, drop the emptied ones, merge across the gap.
// Deleting 2 elements at 3 from {3, A}, {2, B}, {4, A} empties the middle run, leaves {7, A} and
// reports B with -2.
void TMvPartedArray::Delete(int i, int n) {
    i = std::clamp(i, 0, FCount);
    n = std::min(n, FCount - i);
    if (n <= 0) {
        return;
    }
    std::vector<Run> released;
    Locate(i);
    const int first = FCurRun;
    int start = FCurStart;
    // The run before the first one touched keeps its start: the cursor goes there afterwards.
    const int before = first > 0 ? first - 1 : 0;
    const int beforeStart = first > 0 ? start - FRuns[static_cast<size_t>(before)].length : 0;
    int r = first;
    for (; r < RunCount() && start < i + n; ++r) {
        Run& run = FRuns[static_cast<size_t>(r)];
        const int from = std::max(i, start);
        const int to = std::min(i + n, start + run.length);
        start += run.length;
        if (to > from) {
            run.length -= to - from;
            released.push_back({to - from, run.item});
        }
    }
    // The emptied runs go and the runs meeting where they were merge; the runs elsewhere stay.
    const auto emptied = std::remove_if(FRuns.begin() + first, FRuns.begin() + r,
                                        [](const Run& run) { return run.length == 0; });
    FRuns.erase(emptied, FRuns.begin() + r);
    for (int k = std::max(first - 1, 0); k + 1 < RunCount() && k <= first + 1;) {
        Run& here = FRuns[static_cast<size_t>(k)];
        const Run& after = FRuns[static_cast<size_t>(k + 1)];
        // After a merge k stays put, because the run that moved up may hold the same item too.
        if (here.item == after.item) {
            here.length += after.length;
            FRuns.erase(FRuns.begin() + k + 1);
        } else {
            ++k;
        }
    }
    FCount -= n;
    FCurRun = before;
    FCurStart = beforeStart;
    // Announced after the runs are consistent again: a release may free the item.
    for (const Run& run : released) {
        RefChanged(run.item, -run.length);
    }
}

void TMvPartedArray::SetRange(int i, int n, TMvArrayItem* item) {
    i = std::clamp(i, 0, FCount);
    n = std::min(n, FCount - i);
    if (n <= 0) {
        return;
    }
    // The new references are taken before the old ones are released, so an item set over
    // its own range never drops to no use in between.
    Insert(i, n, item);
    Delete(i + n, n);
}

void TMvPartedArray::SetRunItem(int i, TMvArrayItem* item) {
    if (i < 0 || i >= FCount) {
        return;
    }
    Locate(i);
    SetRange(FCurStart, FRuns[static_cast<size_t>(FCurRun)].length, item);
}

void TMvPartedArray::SplitAt(int i) {
    if (i <= 0 || i >= FCount) {
        return;
    }
    Locate(i);
    if (i == FCurStart) {
        return;
    }
    Run& run = FRuns[static_cast<size_t>(FCurRun)];
    // Neighbours with the same item are left unmerged here on purpose; a later Rebuild joins them
    // again.
    const Run tail{FCurStart + run.length - i, run.item};
    run.length = i - FCurStart;
    FRuns.insert(FRuns.begin() + FCurRun + 1, tail);
    ResetCursor();
}

std::vector<TMvPartedArray::Run> TMvPartedArray::RunsOf(int i, int n) const {
    std::vector<Run> runs;
    i = std::clamp(i, 0, FCount);
    n = std::min(n, FCount - i);
    if (n <= 0) {
        return runs;
    }
    Locate(i);
    int start = FCurStart;
    for (int r = FCurRun; r < RunCount() && start < i + n; ++r) {
        const Run& run = FRuns[static_cast<size_t>(r)];
        // The first and last runs are clipped to the range: from {3, A}, {4, B}, 3 elements at 2
        // give {1, A}, {2, B}.
        const int from = std::max(i, start);
        const int to = std::min(i + n, start + run.length);
        runs.push_back({to - from, run.item});
        start += run.length;
    }
    return runs;
}

void TMvPartedArray::CopyRange(int i, int n, TMvPartedArray& target) const {
    // RunsOf returns a separate list, so target may be this same array.
    target.InsertRuns(target.FCount, RunsOf(i, n));
}

void TMvPartedArray::Append(const TMvPartedArray& other) {
    InsertRuns(FCount, other.FRuns);
}

void TMvPartedArray::InsertArray(int i, const TMvPartedArray& other) {
    InsertRuns(i, other.FRuns);
}

void TMvPartedArray::CopyFrom(const TMvPartedArray& other) {
    if (&other == this) {
        return;
    }
    Clear();
    InsertRuns(0, other.FRuns);
}

void TMvPartedArray::WriteParts(TMvWriter& writer) const {
    // The number written is 8 times the run count, and ReadParts divides it again: 3 runs are
    // stored as 24.
    writer.WriteInteger(static_cast<qint32>(8 * FRuns.size()));
    for (const Run& run : FRuns) {
        writer.WriteInteger(run.length);
        WriteItem(writer, run.item);
    }
}

void TMvPartedArray::ReadParts(TMvReader& reader) {
    Clear();
    const qint32 size = reader.ReadInteger();
    if (size < 0 || size % 8 != 0) {
        TMvReader::InvalidValue();
    }
    std::vector<Run> runs;
    // The sum is 64 bits wide, so adding a 32-bit length cannot wrap before it is compared with
    // the limit.
    qint64 total = 0;
    for (qint32 r = 0; r < size / 8; ++r) {
        const qint32 length = reader.ReadInteger();
        total += length;
        if (length <= 0 || total > MaxElements) {
            TMvReader::InvalidValue();
        }
        runs.push_back({length, ReadItem(reader)});
    }
    // The runs are gathered in a local list first, so no reference is announced until every part
    // has been read.
    InsertRuns(0, runs);
}

void TMvPartedArray::DefineProperties(TMvFiler& filer) {
    filer.DefineProperty(
        "Parts", [this](TMvReader& r) { ReadParts(r); }, [this](TMvWriter& w) { WriteParts(w); },
        FCount > 0);
}
