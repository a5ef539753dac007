/*
 * Walks a document from FStart and selects, marks or replaces the occurrences it accepts. Walk
 * drives a step: FindInParagraph tries the current paragraph, NextParagraph moves on and wraps
 * once, SelectMatch stores the range and its style, and FStart then moves past the match for the
 * next call. ReplaceNext replaces the match left by the previous step before it searches, so
 * ReplaceAll and FindAll are loops over single steps. FStart must be placed before a search,
 * because an unplaced start ends it at once.
 */
#include "editor/find/FindProcessor.h"

#include <array>
#include <exception>

#include "editor/model/document/Brackets.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/Formatting.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ReproductingObject.h"

namespace {

void Place(TMvBookmark& bookmark, const TMvPosition& position) {
    bookmark.SetPosition(position.Paragraph(), position.Offset());
}

// The attributes find-all may change, with the option that changes each.
struct MarkedAttribute {
    TMvAttribute attribute;
    int option;
};
// The order must agree with markValue in ClearFoundMarks, which is read with the same index.
constexpr std::array<MarkedAttribute, 3> MarkedAttributes{{
    {spFontColor, mfoColor},
    {spBackFontColor, mfoBackFontColor},
    {spUnderlineStyle, mfoUnderlineColor},
}};

// A selection over [from, to) of one paragraph, as the formatting operations take it.
struct RangeSelection : TMvSelection {
    RangeSelection(TMvParagraph* paragraph, int from, int to) {
        Set(paragraph, from, paragraph, to);
    }
};

}  // namespace

// One marked occurrence: where it stands now, and the marked attributes of its characters as
// they were before, run by run.
struct TMvFindProcessor::Mark {
    // The defined flag tells an attribute set in the style from one left unset, so that clearing
    // can reset the latter instead of writing a value into it.
    struct Run {
        int length;
        std::array<bool, MarkedAttributes.size()> defined;
        std::array<qint32, MarkedAttributes.size()> value;
    };
    TMvBookmark start;
    TMvBookmark end{true};  // text typed right after the occurrence is not marked
    std::vector<Run> runs;
    // The length at the time of marking. ClearFoundMarks compares it with the present length to
    // see whether the recorded runs still fit.
    int Length() const {
        int total = 0;
        for (const Run& run : runs) {
            total += run.length;
        }
        return total;
    }
};

TMvFindProcessor::TMvFindProcessor(IMvFindHost& host) : FHost(host) {
    Reset();
}

// Defined here because the vector of Mark pointers can be destroyed only where Mark is a complete
// type.
TMvFindProcessor::~TMvFindProcessor() = default;

void TMvFindProcessor::Open() {
    if (FOpen) {
        return;
    }
    if (OnOpen) {
        // Runs before Reset, so a start position or a FindFont set by the handler is lost, while
        // FindMode, Options and the texts stay.
        OnOpen();
    }
    Reset();
    FOpen = true;
    if (FindMode == fmInteractive) {
        ShowDialog();
    }
}

void TMvFindProcessor::ShowDialog() {
    FHost.FindShowDialog(*this);
}

void TMvFindProcessor::Close() {
    if (FindMode == fmBackground && OnClose) {
        OnClose();
    }
    // Must come before Reset: the marks are recognised by the options and values in FindFont,
    // which Reset puts back to the defaults.
    ClearFoundMarks();
    Reset();
    FHost.FindForgetDialog();
    FOpen = false;
}

// Leaves the search texts, Options, FindDirection and FMarks as they are.
void TMvFindProcessor::Reset() {
    FStart.Unplace();
    FOrigin.Unplace();
    FMatch.Unplace();
    FFirstMatch.Unplace();
    FLastMatch.Unplace();
    FFoundEnd.Unplace();
    FFoundStyle = std::make_unique<TMvCharStyle>();
    FReplacements = 0;
    FWrapped = false;
    FindFont = TFindFont{};
}

void TMvFindProcessor::SetStart(const TMvPosition& position) {
    Place(FStart, position);
    // A new start begins a new lap, but FOrigin stays where it was and still decides where that
    // lap ends.
    FWrapped = false;
}

void TMvFindProcessor::SetOrigin(const TMvPosition& position) {
    Place(FOrigin, position);
}

int TMvFindProcessor::Flags() const {
    int flags = 0;
    if (Options & foWholeWords) {
        flags |= TMvParagraph::ffWholeWords;
    }
    if (Options & foCaseSensitive) {
        flags |= TMvParagraph::ffMatchCase;
    }
    return flags;
}

bool TMvFindProcessor::SearchForward() {
    return Walk(true);
}

bool TMvFindProcessor::SearchBackward() {
    return Walk(false);
}

bool TMvFindProcessor::FindInParagraph(bool forward, TMvPosition& found) const {
    TMvParagraph* paragraph = FStart.Paragraph();
    const bool found_ = forward
                            ? paragraph->FindForward(FFindText, FStart.Offset(), found, Flags())
                            : paragraph->FindBackward(FFindText, FStart.Offset(), found, Flags());
    if (!found_) {
        return false;
    }
    // Back in the origin's paragraph after wrapping, the walk takes what it has not passed yet:
    // forwards the occurrences that start before the origin, backwards those ending after it.
    if (FWrapped && FOrigin.Paragraph() == paragraph) {
        // With the origin at 10 and a text of 3 characters, a forward walk takes an occurrence at
        // 9 but not at 10; a backward walk takes one at 8 (8 + 3 > 10) but not at 7. After a
        // refusal NextParagraph steps beyond the origin's paragraph and ends the walk.
        return forward ? found.Offset() < FOrigin.Offset()
                       : found.Offset() + Length() > FOrigin.Offset();
    }
    return true;
}

bool TMvFindProcessor::NextParagraph(bool forward) {
    const TMvTextStorage& document = FHost.FindDocument();
    const int count = document.ParagraphCount();
    // Without an origin the lap is bounded by paragraph 0.
    const int origin = FOrigin.IsPlaced() ? FOrigin.Paragraph()->Index() : 0;
    int index = FStart.Paragraph()->Index();
    // Tables are passed over: their cells' paragraphs follow the main text in the array.
    for (int step = 0; step <= count; ++step) {
        index += forward ? 1 : -1;
        if (index >= count || index < 0) {
            if (FWrapped) {
                return false;  // one lap is all
            }
            index = forward ? 0 : count - 1;
            FWrapped = true;
        }
        // The origin's own paragraph is still allowed, since part of it may not have been
        // searched. With five paragraphs and the origin in 2, a forward walk leaving 4 wraps to 0,
        // goes on through 1 and 2, and ends at 3.
        if (FWrapped && (forward ? index > origin : index < origin)) {
            return false;
        }
        TMvParagraph* paragraph = document.Paragraphs(index);
        if (!paragraph->IsTable()) {
            FStart.SetPosition(paragraph, forward ? 0 : paragraph->ParagraphMarkOffset());
            return true;
        }
    }
    return false;
}

bool TMvFindProcessor::Walk(bool forward) {
    // An empty text counts as not found, and FStart keeps its place.
    if (FFindText.isEmpty()) {
        return false;
    }
    try {
        while (FStart.IsPlaced()) {
            TMvPosition found;
            if (!FindInParagraph(forward, found)) {
                if (!NextParagraph(forward)) {
                    // The lap is over: later calls return false until a new start is set.
                    FStart.Unplace();
                    return false;
                }
                continue;
            }
            // The placeholder of an empty field is no text of the document.
            const TMvTextObject* object = found.Paragraph()->ObjectOfChar(found.Offset());
            if (object && object->IsAtomic() && object->IsEmpty() && object->IsPlaced()) {
                // The start jumps to the field's far edge in the walking direction if that edge
                // lies beyond the match (backwards, at it or before it). Otherwise it moves just
                // past the first character of the match, or backwards to its beginning, so that
                // the walk gets on.
                const TMvBookmark& edge = forward ? object->EndPos() : object->BeginPos();
                const bool passes = forward ? edge.Compare(found) > 0 : edge.Compare(found) <= 0;
                if (passes) {
                    Place(FStart, edge);
                } else {
                    FStart.SetPosition(found.Paragraph(), found.Offset() + (forward ? 1 : 0));
                }
                continue;
            }
            Place(FMatch, found);
            // Kept until the next Reset; FindAll returns to it after its run.
            if (!FFirstMatch.IsPlaced()) {
                Place(FFirstMatch, found);
            }
            SelectMatch();
            if (FFindAll) {
                MarkMatch();
            }
            // Matches do not overlap going forwards: in "aaaa" the text "aa" is taken at 0 and 2,
            // not at 1. FFoundEnd was set by SelectMatch just before.
            Place(FStart, forward ? static_cast<const TMvPosition&>(FFoundEnd)
                                  : static_cast<const TMvPosition&>(FMatch));
            return true;
        }
    } catch (const std::exception&) {
        // A failing step ends the walk as "not found".
    }
    return false;
}

void TMvFindProcessor::SelectMatch() {
    TMvTextStorage& document = FHost.FindDocument();
    TMvUpdateBracket update(document);
    const bool interactive = FindMode == fmInteractive;
    if (interactive && document.TextMode() == tmProtected) {
        // A match in another field: that field becomes the one being edited.
        TMvTextObject* object = FMatch.Paragraph()->ObjectOfChar(FMatch.Offset());
        if (object && object != FHost.FindCaretObject() &&
            !dynamic_cast<TMvReproductingObject*>(object)) {
            FHost.FindActivate(*object);
            FHost.FindClearSelection();
        }
    }
    // ReplaceCurrent works from this copy, which also stays available to callers after FMatch is
    // unplaced.
    Place(FLastMatch, FMatch);
    // An occurrence lies in one paragraph and is as long as the search text, so its end is
    // computed: a text of 4 characters found at 6 ends at 10.
    FFoundEnd.SetPosition(FMatch.Paragraph(), FMatch.Offset() + Length());
    // In the runs over every occurrence only the end result is shown.
    if (interactive && !FFindAll && !FReplaceAll) {
        FHost.FindSelect(FMatch, FFoundEnd);
    }
    // Read while the occurrence is still in the text: ReplaceCurrent deletes it and gives this
    // style to the replacement, and MarkMatch looks here for an existing underline.
    mvformat::GetCharStyle(document,
                           RangeSelection(FMatch.Paragraph(), FMatch.Offset(), FFoundEnd.Offset()),
                           *FFoundStyle);
}

// Needs the range and style that SelectMatch has just stored. The old attributes are recorded
// first, because the marking overwrites them.
void TMvFindProcessor::MarkMatch() {
    auto* paragraph = dynamic_cast<TMvTextParagraph*>(FMatch.Paragraph());
    // A match in another kind of paragraph is selected but gets no entry in FMarks.
    if (!paragraph) {
        return;
    }
    TMvTextStorage& document = FHost.FindDocument();
    const int from = FMatch.Offset();
    const int to = FFoundEnd.Offset();
    auto mark = std::make_unique<Mark>();
    mark->start.SetPosition(paragraph, from);
    mark->end.SetPosition(paragraph, to);
    for (int i = from; i < to;) {
        // A style run may reach beyond the occurrence, hence the limit. An occurrence from 4 to 10
        // with a style change at 7 is stored as two runs of 3, together its length of 6.
        const int runEnd = std::min(paragraph->CharStyles().RunEnd(i), to);
        const TMvCharStyle& style = *paragraph->CharStyleAt(i);
        Mark::Run run{runEnd - i, {}, {}};
        for (size_t a = 0; a < MarkedAttributes.size(); ++a) {
            run.defined[a] = style.IsDefined(MarkedAttributes[a].attribute);
            run.value[a] = style.GetInt(MarkedAttributes[a].attribute);
        }
        mark->runs.push_back(run);
        i = runEnd;
    }
    // Gets the attributes chosen in FindFontOptions. ClearFoundMarks reads the options and values
    // again, so FindFont must not change while marks are in the text.
    TMvCharStyle marking;
    if (FindFont.FindFontOptions & mfoColor) {
        marking.SetInt(spFontColor, FindFont.Color);
    }
    if (FindFont.FindFontOptions & mfoBackFontColor) {
        marking.SetInt(spBackFontColor, FindFont.BackFontColor);
    }
    // An occurrence that has an underline already keeps it.
    if ((FindFont.FindFontOptions & mfoUnderlineColor) && FFoundStyle->UnderlineStyle() == utNone) {
        marking.SetInt(spUnderlineStyle, FindFont.UnderlineStyle);
    }
    // Marks are no edit of the text: the modification counters stay.
    TMvObjectUpdateBracket unmodified(document);
    mvformat::SetCharStyle(document, RangeSelection(paragraph, from, to), marking);
    FMarks.push_back(std::move(mark));
}

// Takes a mark back attribute by attribute, and only where the marking value is still present, so
// that a colour given to the text since then survives.
void TMvFindProcessor::ClearFoundMarks() {
    if (FMarks.empty()) {
        return;
    }
    TMvTextStorage& document = FHost.FindDocument();
    const int options = FindFont.FindFontOptions;
    const std::array<qint32, MarkedAttributes.size()> markValue{
        FindFont.Color, FindFont.BackFontColor, static_cast<qint32>(FindFont.UnderlineStyle)};
    TMvUpdateBracket update(document);
    TMvObjectUpdateBracket unmodified(document);
    for (const std::unique_ptr<Mark>& mark : FMarks) {
        auto* paragraph = dynamic_cast<TMvTextParagraph*>(mark->start.Paragraph());
        if (!paragraph || mark->end.Paragraph() != paragraph ||
            mark->end.Offset() <= mark->start.Offset()) {
            continue;  // the marked text was deleted
        }
        const int from = mark->start.Offset();
        const int to = std::min(mark->end.Offset(), paragraph->Length());
        // Text typed inside a mark took the mark's look: it gets the look of the mark's start.
        const bool sameLength = to - from == mark->Length();
        size_t runIndex = 0;
        // There is at least one run, because the search text is not empty when MarkMatch records
        // an occurrence.
        int runLeft = mark->runs.front().length;
        for (int i = from; i < to;) {
            // A step ends at the nearest boundary of the present style runs, the recorded runs and
            // the mark, so it has one current and one old style. Recorded runs of 3 and 3 over 4
            // to 10 are restored as 4 to 7 and 7 to 10, even if the marked text now forms a single
            // run.
            int end = std::min(paragraph->CharStyles().RunEnd(i), to);
            if (sameLength) {
                end = std::min(end, i + runLeft);
            }
            const Mark::Run& run = mark->runs[runIndex];
            const TMvCharStyle& current = *paragraph->CharStyleAt(i);
            std::unique_ptr<TMvCharStyle> restored;
            for (size_t a = 0; a < MarkedAttributes.size(); ++a) {
                const TMvAttribute attribute = MarkedAttributes[a].attribute;
                // Left alone are an attribute that was not used for marking, one whose value has
                // changed since, and one that had the marking value before.
                if ((options & MarkedAttributes[a].option) == 0 ||
                    current.GetInt(attribute) != markValue[a] ||
                    (run.defined[a] && run.value[a] == markValue[a])) {
                    continue;
                }
                // The copy is made at the first attribute to restore, so a stretch with nothing to
                // restore causes no style change.
                if (!restored) {
                    restored = std::make_unique<TMvCharStyle>();
                    restored->AssignAll(current);
                }
                if (run.defined[a]) {
                    restored->SetInt(attribute, run.value[a]);
                } else {
                    // The attribute was unset before, so it is reset rather than given the
                    // recorded value.
                    restored->ResetAttribute(attribute);
                }
            }
            if (restored) {
                document.SetCharStyle(*paragraph, i, end, *restored);
            }
            if (sameLength) {
                runLeft -= end - i;
                // The last run is not left: the recorded lengths add up to the mark's length, so
                // the loop ends together with it.
                if (runLeft == 0 && runIndex + 1 < mark->runs.size()) {
                    runLeft = mark->runs[++runIndex].length;
                }
            }
            i = end;
        }
    }
    FMarks.clear();
}

void TMvFindProcessor::FindAll() {
    TMvTextStorage& document = FHost.FindDocument();
    {
        FFindAll = true;
        // Clears the flag on leaving the block, also by an exception. The SelectMatch call further
        // down needs it false, or it would not show the selection.
        struct Off {
            bool& flag;
            ~Off() { flag = false; }
        } off{FFindAll};
        TMvUpdateBracket update(document);
        TMvPosition first(document.Paragraphs(0), 0);
        // With start and origin both at offset 0 the run is one full lap: after wrapping, no
        // occurrence starts before the origin, so none is marked twice.
        Place(FStart, first);
        Place(FOrigin, first);
        FWrapped = false;
        while (SearchForward()) {
        }
    }
    // A finished run leaves FStart unplaced, so it is placed again together with the match.
    if (FFirstMatch.IsPlaced()) {
        Place(FMatch, FFirstMatch);
        Place(FStart, FFirstMatch);
        SelectMatch();
    }
    FHost.FindMessage(FinishMessage);
}

bool TMvFindProcessor::ReplacementAllowed() const {
    const TMvTextStorage& document = FHost.FindDocument();
    TMvParagraph* paragraph = FMatch.Paragraph();
    const TMvTextObject* object = paragraph->ObjectOfChar(FMatch.Offset());
    // The whole occurrence must lie in one object's own text.
    for (int i = FMatch.Offset() + 1; i < FFoundEnd.Offset(); ++i) {
        if (paragraph->ObjectOfChar(i) != object) {
            return false;
        }
    }
    const bool region = dynamic_cast<const TMvReproductingObject*>(object) != nullptr;
    // A template allows changes in plain text and in a TMvReproductingObject. Protected text
    // allows them only inside other objects, except a TMvDBGridObject. In the remaining modes
    // nothing is replaced, and ReplaceNext just searches on.
    switch (document.TextMode()) {
        case tmTemplate:
            return !object || region;
        case tmProtected:
            return object && !region && !dynamic_cast<const TMvDBGridObject*>(object);
        default:
            return false;
    }
}

// Deletes the occurrence and inserts the replacement in its style. Replacing "ab" at 5 with "abab"
// going forwards leaves FStart at 9, so the new text is not searched in turn.
void TMvFindProcessor::ReplaceCurrent() {
    // ReplaceAll has already made one record for its whole run.
    if (!FReplaceAll) {
        FHost.FindSaveUndo();
    }
    TMvTextStorage& document = FHost.FindDocument();
    TMvUpdateBracket update(document);
    TMvParagraph* paragraph = FLastMatch.Paragraph();
    const int at = FLastMatch.Offset();
    document.DeleteSelection(RangeSelection(paragraph, at, FFoundEnd.Offset()));
    auto* style = static_cast<TMvCharStyle*>(document.Styles().Add(*FFoundStyle));
    document.InsertText(TMvPosition(paragraph, at), FReplaceText, style);
    // The next step goes on after the replacement text (backwards: before it).
    FStart.SetPosition(
        paragraph, FindDirection == fdForward ? at + static_cast<int>(FReplaceText.size()) : at);
    // Without a match, another ReplaceNext cannot replace the same place twice.
    FMatch.Unplace();
    FFoundEnd.Unplace();
    ++FReplacements;
}

bool TMvFindProcessor::ReplaceNext() {
    // The first call after Reset has no match and only searches. Edits between two steps can move
    // or unplace the bookmarks, so the range is checked again before anything is deleted.
    if (FMatch.IsPlaced() && FFoundEnd.IsPlaced() && FMatch.Paragraph() == FFoundEnd.Paragraph() &&
        ReplacementAllowed()) {
        ReplaceCurrent();
    }
    // The result tells whether another occurrence was found, not whether the previous one was
    // replaced; Replacements() counts those.
    return Search();
}

bool TMvFindProcessor::ReplaceAll() {
    TMvTextStorage& document = FHost.FindDocument();
    // A bookmark, so that the caret stays with its text while replacements before it shift the
    // offsets.
    TMvBookmark caret;
    Place(caret, FHost.FindCaret());
    {
        FReplaceAll = true;
        // Forwards, whatever the dialog says: a backward walk would meet the replacement text
        // again when it holds the searched one.
        const TFindDirection direction = FindDirection;
        FindDirection = fdForward;
        struct Off {
            TMvFindProcessor& processor;
            TFindDirection direction;
            ~Off() { processor.FReplaceAll = false, processor.FindDirection = direction; }
        } off{*this, direction};
        const TMvPosition first(document.Paragraphs(0), 0);
        Place(FStart, first);
        Place(FOrigin, first);
        FWrapped = false;
        // Otherwise the first ReplaceNext would replace a match left from an earlier step and move
        // FStart away from the beginning.
        FMatch.Unplace();
        // One record before the run: undo takes the whole run back in one step (the state
        // after it is recorded by the first undo itself, for redo).
        FHost.FindSaveUndo();
        TMvUpdateBracket update(document);
        // Occurrences that may not be replaced are passed over; the loop ends when the search
        // finds no more.
        while (ReplaceNext()) {
        }
    }
    if (caret.IsPlaced()) {
        FHost.FindMoveCaret(caret);
    }
    FHost.FindClearSelection();
    FHost.FindMessage(FinishMessage);
    return FReplacements > 0;
}
