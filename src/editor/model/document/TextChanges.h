#pragma once

#include "editor/model/containers/ObjectsArray.h"
#include "editor/model/document/Position.h"

// A changed range waiting for layout: its ends are bookmarks, so it follows later edits.
// Flags: 1 text inserted or deleted, 2 formatting changed, 4 display only, 8 paragraphs joined,
// 16 with the whole text rebuilt: the lines its paragraphs carry are valid for their text.
class TMvTextChange : public TMvArrayItem {
    TMV_CLASS(TMvTextChange)
public:
    enum Flag : quint8 { cfText = 1, cfFormat = 2, cfDisplay = 4, cfJoined = 8, cfLinesKept = 16 };

    TMvPersistentSelection Range;
    quint8 Flags = 0;

    // By start; an unplaced start (the whole text) comes first.
    int Compare(const TMvArrayItem& other) const override;
};

// The pending changes, sorted by start. An added range that overlaps a pending one of the
// same flow absorbs it, so each stretch of text is laid out once.
class TMvTextChanges : public TMvTypedArray<TMvTextChange> {
    TMV_CLASS(TMvTextChanges)
public:
    TMvTextChanges() : TMvTypedArray(Sorted | Owning) {}

    // A paragraph of none stands for the corresponding end of the whole text.
    void AddChange(TMvParagraph* first, int startOffset, TMvParagraph* last, int endOffset,
                   quint8 flags);
};
