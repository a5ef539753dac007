#pragma once

#include <vector>

#include "editor/model/containers/ObjectsArray.h"

// A run-length array: a sequence of Count() elements, each an item pointer or none, kept as
// runs (length, item) in which adjacent runs never hold the same item. A cursor (the current
// run and the element where it starts) makes walking the sequence in order cost per run.
class TMvPartedArray : public TMvStreamable {
public:
    struct Run {
        qint32 length;
        TMvArrayItem* item;
    };

    TMvPartedArray() = default;
    TMvPartedArray(const TMvPartedArray&) = delete;
    TMvPartedArray& operator=(const TMvPartedArray&) = delete;

    int Count() const { return FCount; }
    int RunCount() const { return static_cast<int>(FRuns.size()); }
    const Run& RunAt(int r) const { return FRuns[static_cast<size_t>(r)]; }

    // The item of element i (none outside the sequence); leaves the cursor at its run.
    TMvArrayItem* ItemAt(int i) const;
    bool RunStartsAt(int i) const;
    // The element after the run that holds i.
    int RunEnd(int i) const;

    void Insert(int i, int n, TMvArrayItem* item);
    void Delete(int i, int n);
    void SetRange(int i, int n, TMvArrayItem* item);
    void SetRunItem(int i, TMvArrayItem* item);
    // Makes a run start at i (the two halves hold the same item until one of them changes).
    void SplitAt(int i);
    // Appends elements i .. i + n - 1 to target as runs.
    void CopyRange(int i, int n, TMvPartedArray& target) const;
    void Append(const TMvPartedArray& other);
    void InsertArray(int i, const TMvPartedArray& other);
    void CopyFrom(const TMvPartedArray& other);
    void Clear() { Delete(0, FCount); }

    void DefineProperties(TMvFiler& filer) override;

protected:
    // n elements started (n > 0) or stopped (n < 0) referring to item.
    virtual void RefChanged(TMvArrayItem* item, int delta) {}
    virtual void WriteItem(TMvWriter& writer, TMvArrayItem* item) const = 0;
    virtual TMvArrayItem* ReadItem(TMvReader& reader) = 0;

private:
    void Locate(int i) const;
    void ResetCursor() const;
    // Rebuilds the runs as: the elements before `at`, then `inserted`, then the rest; equal
    // neighbours merge, empty runs vanish.
    void Rebuild(int at, const std::vector<Run>& inserted);
    // Inserts runs at element `at` and announces each to RefChanged.
    void InsertRuns(int at, const std::vector<Run>& runs);
    std::vector<Run> RunsOf(int i, int n) const;
    void WriteParts(TMvWriter& writer) const;
    void ReadParts(TMvReader& reader);

    std::vector<Run> FRuns;
    int FCount = 0;
    mutable int FCurRun = 0;
    mutable int FCurStart = 0;
};
