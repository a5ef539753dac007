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

}  // namespace

int TMvTextChange::Compare(const TMvArrayItem& other) const {
    return CompareEnds(Range.Anchor(), false,
                       static_cast<const TMvTextChange&>(other).Range.Anchor(), false);
}

void TMvTextChanges::AddChange(TMvParagraph* first, int startOffset, TMvParagraph* last,
                               int endOffset, quint8 flags) {
    auto change = std::make_unique<TMvTextChange>();
    change->Range.Set(first, first ? startOffset : 0, last, last ? endOffset : 0);
    change->Flags = flags;
    TMvPosition& start = change->Range.Anchor();
    TMvPosition& end = change->Range.Active();
    for (int i = 0; i < Count();) {
        TMvTextChange& old = *Items(i);
        const TMvPosition& oldStart = old.Range.Anchor();
        const TMvPosition& oldEnd = old.Range.Active();
        // Two ranges overlap when neither ends before the other starts.
        const bool overlap = CompareEnds(start, false, oldEnd, true) <= 0 &&
                             CompareEnds(oldStart, false, end, true) <= 0;
        if (!overlap || !SameFlow(start, oldStart)) {
            ++i;
            continue;
        }
        if (CompareEnds(oldStart, false, start, false) < 0) {
            start = oldStart;
        }
        if (CompareEnds(oldEnd, true, end, true) > 0) {
            end = oldEnd;
        }
        change->Flags |= old.Flags;
        Delete(i);
        i = 0;  // the widened range may now meet an earlier change
    }
    Adopt(std::move(change));
}
