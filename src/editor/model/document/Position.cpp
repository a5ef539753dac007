/*
 * Places text positions and passes on word of their moves. SetPosition drops a move to the same
 * place, hands the rest to the virtual Store and then fires the change event, so a derived class
 * only adds its bookkeeping in Store. A bookmark keeps its entry in the paragraph's ordered list
 * in step with its own fields, and a selection relays the events of both ends.
 */
#include "editor/model/document/Position.h"

#include "editor/model/document/Paragraph.h"

// Goes through SetPosition, so a bookmark that is assigned to registers itself and fires its
// event; the other position's OnChange is not taken over.
TMvPosition& TMvPosition::operator=(const TMvPosition& other) {
    SetPosition(other.FParagraph, other.FOffset);
    return *this;
}

void TMvPosition::SetPosition(TMvParagraph* paragraph, int offset, bool atLineEnd) {
    if (paragraph == FParagraph && offset == FOffset) {
        return;
    }
    Store(paragraph, offset, atLineEnd);
    FireChange();
}

void TMvPosition::Store(TMvParagraph* paragraph, int offset, bool) {
    FParagraph = paragraph;
    FOffset = offset;
}

int TMvPosition::Compare(const TMvPosition& other) const {
    const int a = FParagraph ? FParagraph->Index() : -1;
    const int b = other.FParagraph ? other.FParagraph->Index() : -1;
    if (a != b) {
        return a < b ? -1 : 1;
    }
    return FOffset < other.FOffset ? -1 : FOffset > other.FOffset ? 1 : 0;
}

TMvBookmark::~TMvBookmark() {
    if (FParagraph) {
        FParagraph->UnregisterBookmark(this);
    }
}

void TMvBookmark::Store(TMvParagraph* paragraph, int offset, bool atLineEnd) {
    if (paragraph != FParagraph) {
        if (FParagraph) {
            FParagraph->UnregisterBookmark(this);
        }
        if (paragraph) {
            paragraph->RegisterBookmark(this, offset);
        }
    } else if (paragraph && offset != FOffset) {
        paragraph->MoveBookmark(this, offset);
    }
    // Last, so the bookmark still holds its old place while the paragraphs' lists are changed.
    TMvPosition::Store(paragraph, offset, atLineEnd);
}

void TMvBookmark::Shift(TMvParagraph* paragraph, int offset) {
    // The qualified call passes by the override in TMvEditorPosition: a shift caused by an edit
    // keeps the line-end flag and the desired x.
    TMvBookmark::Store(paragraph, offset, false);
}

void TMvEditorPosition::Store(TMvParagraph* paragraph, int offset, bool atLineEnd) {
    TMvBookmark::Store(paragraph, offset, atLineEnd);
    FAtLineEnd = atLineEnd;
    FDesiredX = -1;
}

TMvSelection::TMvSelection()
    : TMvSelection(std::make_unique<TMvPosition>(), std::make_unique<TMvPosition>()) {}

TMvSelection::TMvSelection(std::unique_ptr<TMvPosition> anchor, std::unique_ptr<TMvPosition> active)
    : FAnchor(std::move(anchor)), FActive(std::move(active)) {
    Watch();
}

void TMvSelection::Watch() {
    auto changed = [this](TMvPosition&) {
        if (OnChange) {
            OnChange(*this);
        }
    };
    FAnchor->OnChange = changed;
    FActive->OnChange = changed;
}

const TMvPosition& TMvSelection::Start() const {
    return FAnchor->Compare(*FActive) <= 0 ? *FAnchor : *FActive;
}

const TMvPosition& TMvSelection::End() const {
    return FAnchor->Compare(*FActive) <= 0 ? *FActive : *FAnchor;
}

bool TMvSelection::IsEmpty() const {
    return !FAnchor->IsPlaced() || !FActive->IsPlaced() || FAnchor->Compare(*FActive) == 0;
}

void TMvSelection::Set(TMvParagraph* anchor, int anchorOffset, TMvParagraph* active,
                       int activeOffset) {
    // The ends move one after the other, so OnChange can fire twice, the first time with the new
    // anchor and the old active end.
    FAnchor->SetPosition(anchor, anchorOffset);
    FActive->SetPosition(active, activeOffset);
}

TMvPersistentSelection::TMvPersistentSelection()
    : TMvSelection(std::make_unique<TMvBookmark>(true), std::make_unique<TMvBookmark>(false)) {}
