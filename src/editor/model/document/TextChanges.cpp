#include "editor/model/document/TextChanges.h"

#include "editor/model/document/Flow.h"
#include "editor/model/document/Paragraph.h"

namespace {

// Unplaced ends reach to the edge of the text: an unplaced start lies before everything, an
// unplaced end after everything.
int CompareEnds(const TMvPosition& a, bool aIsEnd, const TMvPosition& b, bool bIsEnd) {
    if (a.IsPlaced() && b.IsPlaced()) {
        return a.Compare(b);
    }
    const int ka = a.IsPlaced() ? 0 : aIsEnd ? 1 : -1;
    const int kb = b.IsPlaced() ? 0 : bIsEnd ? 1 : -1;
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

bool SameFlow(const TMvPosition& a, const TMvPosition& b) {
    return !a.IsPlaced() || !b.IsPlaced() || a.Paragraph()->Flow() == b.Paragraph()->Flow() ||
           (a.Paragraph()->Flow()->IsSection() && b.Paragraph()->Flow()->IsSection());
}

// The end of one range after a paragraph's mark and the start of the other at the beginning
// of the next paragraph: the ranges join without a character between them.
bool Adjoin(const TMvPosition& end, const TMvPosition& start) {
    return end.IsPlaced() && start.IsPlaced() && start.Offset() == 0 &&
           end.Offset() == end.Paragraph()->Length() &&
           end.Paragraph()->Next() == start.Paragraph();
}

// Two ranges overlap when neither ends before the other starts; adjoining ranges count too,
// so that paragraphs built one after the other form one range.
bool Meet(const TMvPosition& start, const TMvPosition& end, const TMvTextChange& other) {
    const TMvPosition& otherStart = other.Range.Anchor();
    const TMvPosition& otherEnd = other.Range.Active();
    const bool overlap = CompareEnds(start, false, otherEnd, true) <= 0 &&
                         CompareEnds(otherStart, false, end, true) <= 0;
    return (overlap || Adjoin(end, otherStart) || Adjoin(otherEnd, start)) &&
           SameFlow(start, otherStart);
}

bool IsWholeText(const TMvTextChange& change) {
    return !change.Range.Anchor().IsPlaced() && !change.Range.Active().IsPlaced();
}

// The index of the first change that starts after the end (binary search).
int FirstStartingAfter(const TMvTextChanges& changes, const TMvPosition& end) {
    int lo = 0;
    int hi = changes.Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareEnds(changes.Items(mid)->Range.Anchor(), false, end, true) > 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

}  // namespace

int TMvTextChange::Compare(const TMvArrayItem& other) const {
    return CompareEnds(Range.Anchor(), false,
                       static_cast<const TMvTextChange&>(other).Range.Anchor(), false);
}

void TMvTextChanges::AddChange(TMvParagraph* first, int startOffset, TMvParagraph* last,
                               int endOffset, quint8 flags) {
    // A change over the whole text absorbs every other: it stands first and alone.
    if (Count() > 0 && IsWholeText(*Items(0))) {
        Items(0)->Flags |= flags;
        return;
    }
    auto change = std::make_unique<TMvTextChange>();
    change->Range.Set(first, first ? startOffset : 0, last, last ? endOffset : 0);
    change->Flags = flags;
    TMvPosition& start = change->Range.Anchor();
    TMvPosition& end = change->Range.Active();
    auto absorb = [&](int i) {
        const TMvTextChange& old = *Items(i);
        if (CompareEnds(old.Range.Anchor(), false, start, false) < 0) {
            start = old.Range.Anchor();
        }
        if (CompareEnds(old.Range.Active(), true, end, true) > 0) {
            end = old.Range.Active();
        }
        change->Flags |= old.Flags;
        Delete(i);
    };
    // The pending changes do not overlap one another and are sorted by start, so the ones the
    // new range meets stand together where it would be sorted in: those before it from the
    // last one starting within it backwards, and those after it that its widened end reaches.
    int next = FirstStartingAfter(*this, end);
    while (next > 0 && Meet(start, end, *Items(next - 1))) {
        absorb(--next);
    }
    while (next < Count() && Meet(start, end, *Items(next))) {
        absorb(next);
    }
    Adopt(std::move(change));
}
