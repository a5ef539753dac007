/*
 * Copies a selection from one document into another, with its styles, tables and, on request, its
 * objects. The functions in mvcopy check their arguments and end up in InsertSelection, which
 * hands the work to a copier made for that one call. The copier brings the named styles, lists the
 * source paragraphs, copies their text and places the objects last. The text has to go first,
 * because it leaves behind the map from source to target offsets by which objects find their new
 * places.
 */
#include "editor/model/operations/Copying.h"

#include <algorithm>
#include <map>
#include <optional>

#include "editor/model/document/Brackets.h"

namespace {

// These characters stand for objects in the text, so they are taken out when the selection travels
// without its objects.
bool IsObjectMark(QChar c) {
    return c == mvunits::ObjectPlaceholder || c == mvunits::ObjectTextBegin ||
           c == mvunits::ObjectTextEnd;
}

[[noreturn]] void NothingToInsert() {
    throw EError(QStringLiteral("Невозможно вставить пустое выделение"));
}

// One copy of a selection into a document. Every source paragraph copied is remembered with
// its target paragraph, the shift of its offsets there and the source offsets it covers, so
// that the objects of the selection can be placed again.
class TSelectionCopier {
public:
    // Marks follow the selection's own flag alone, while cloning needs both flags. Cloning and
    // stripping therefore exclude each other. A call without objects also lets the source's named
    // styles overwrite the target's.
    TSelectionCopier(TMvTextStorage& target, const TMvSelection& selection, bool withObjects)
        : FTarget(target),
          FSource(selection.Start().Paragraph()->Document()),
          FStart(selection.Start()),
          FEnd(selection.End()),
          FStripMarks(!selection.WithObjects),
          FCloneObjects(withObjects && selection.WithObjects),
          FOverwriteStyles(!withObjects) {}

    TMvPosition Insert(TMvTextParagraph& into, int at);

private:
    // Says where a stretch of one source paragraph went. If source offsets 5 to 9 were copied to
    // offset 20, the shift is 15 and source offset 7 is found at 22.
    struct Placement {
        TMvParagraph* target;
        int shift;
        int from;  // the source offsets placed
        int to;
    };

    void BringStyles();
    template <class T>
    T* StyleIn(const T& source);
    std::vector<const TMvParagraph*> SourceParagraphs() const;
    TMvPosition CopyParagraphs(TMvTextParagraph& into, int at);
    TMvPosition RunOn(TMvTextParagraph& into, int at);
    int CopyChars(const TMvTextParagraph& from, int start, int end, TMvTextParagraph& into, int at);
    void CopyMarkStyle(const TMvTextParagraph& from, TMvTextParagraph& into);
    TMvTextParagraph* CopyWholeAfter(const TMvTextParagraph& source, TMvParagraph& after);
    TMvTableParagraph* CopyTableAfter(const TMvTableParagraph& source, TMvParagraph& after);
    void CopyFlow(const TMvFlow& from, TMvFlow& into);
    void Place(const TMvParagraph& source, TMvParagraph* target, int shift, int from, int to);
    std::optional<TMvPosition> Map(const TMvPosition& source) const;
    void CloneObjects();

    TMvTextStorage& FTarget;
    const TMvTextStorage& FSource;
    const TMvPosition FStart;
    const TMvPosition FEnd;
    const bool FStripMarks;
    const bool FCloneObjects;
    const bool FOverwriteStyles;
    // Holds the paragraphs on the level of the selection itself; the paragraphs inside table cells
    // are reached through CopyFlow and appear only in FPlaced.
    std::vector<const TMvParagraph*> FSources;
    std::map<const TMvParagraph*, Placement> FPlaced;
};

// Goes through all of the source's styles, not just those the selection uses. A name the target
// lacks is added; a name it has is overwritten only when the call asks for it and both styles are
// of the same class.
void TSelectionCopier::BringStyles() {
    TMvStyleList& styles = FTarget.Styles();
    for (int i = 0; i < FSource.Styles().Count(); ++i) {
        const TMvCustomStyle& style = *FSource.Styles().Items(i);
        if (style.StyleName().isEmpty()) {
            continue;  // unnamed formatting comes with the characters that use it
        }
        TMvCustomStyle* own = styles.FindByName(style.StyleName());
        if (!own) {
            styles.Add(style);
        } else if (FOverwriteStyles && own->ClassName() == style.ClassName()) {
            own->CopyFrom(style);
        }
    }
}

template <class T>
T* TSelectionCopier::StyleIn(const T& source) {
    // Add can hand back a style that already bears this name, even one of another class, so the
    // class is compared before the cast.
    TMvCustomStyle* found = FTarget.Styles().Add(source);
    if (found->ClassName() == source.ClassName()) {
        return static_cast<T*>(found);
    }
    // The name belongs to a style of another class here: the formatting comes unnamed.
    std::unique_ptr<TMvCustomStyle> copy = source.CreateEmpty();
    copy->AssignAll(source);
    return static_cast<T*>(FTarget.Styles().Add(std::move(copy)));
}

// Walks from the start paragraph to the end paragraph, both included. The start must not come
// after the end: the walk would then miss it and run on to the last paragraph Next() reaches.
std::vector<const TMvParagraph*> TSelectionCopier::SourceParagraphs() const {
    std::vector<const TMvParagraph*> paragraphs{FStart.Paragraph()};
    while (paragraphs.back() != FEnd.Paragraph() && paragraphs.back()->Next()) {
        paragraphs.push_back(paragraphs.back()->Next());
    }
    return paragraphs;
}

void TSelectionCopier::Place(const TMvParagraph& source, TMvParagraph* target, int shift, int from,
                             int to) {
    FPlaced[&source] = {target, shift, from, to};
}

// Copies the source offsets from start up to end, one run of equal character style at a time, and
// returns the target offset after the last character inserted. With a style change at 4, offsets 2
// to 7 go over as 2 to 4 and then 4 to 7.
int TSelectionCopier::CopyChars(const TMvTextParagraph& from, int start, int end,
                                TMvTextParagraph& into, int at) {
    end = std::min(end, from.Length());  // a position past the text holds nothing more
    for (int i = std::max(start, 0); i < end;) {
        const int runEnd = std::min(from.CharStyles().RunEnd(i), end);
        QString text = from.Chars().mid(i, runEnd - i);
        if (FStripMarks) {
            text.removeIf(IsObjectMark);
        }
        if (!text.isEmpty()) {
            into.InsertChars(at, text, nullptr, StyleIn(*from.CharStyleAt(i)));
            // Advances by what was inserted, not by the source length, since stripped marks make
            // the text shorter. The shifts in FPlaced are not exact in that case, but they are
            // read only when objects are cloned, and then nothing is stripped.
            at += static_cast<int>(text.size());
        }
        i = runEnd;
    }
    return at;
}

// The paragraph mark is a character with a style of its own, and CopyChars is called to stop
// before it, so its style is carried over here. Nothing happens when either paragraph has no
// character at its mark offset.
void TSelectionCopier::CopyMarkStyle(const TMvTextParagraph& from, TMvTextParagraph& into) {
    const int mark = from.ParagraphMarkOffset();
    const int own = into.ParagraphMarkOffset();
    if (mark < from.Length() && own < into.Length()) {
        into.SetCharStyleRange(own, own + 1, StyleIn(*from.CharStyleAt(mark)));
    }
}

TMvTextParagraph* TSelectionCopier::CopyWholeAfter(const TMvTextParagraph& source,
                                                   TMvParagraph& after) {
    auto* paragraph = static_cast<TMvTextParagraph*>(
        FTarget.InsertParagraph(after.Index() + 1, false, StyleIn(*source.Style())));
    // The text starts at 0 in both paragraphs, so the shift is 0. The range reaches past the mark,
    // so that a position at the paragraph's very end can be mapped too.
    Place(source, paragraph, 0, 0, source.Length());
    CopyChars(source, 0, source.ParagraphMarkOffset(), *paragraph, 0);
    CopyMarkStyle(source, *paragraph);
    return paragraph;
}

TMvTableParagraph* TSelectionCopier::CopyTableAfter(const TMvTableParagraph& source,
                                                    TMvParagraph& after) {
    auto* table = static_cast<TMvTableParagraph*>(
        FTarget.InsertParagraph(after.Index() + 1, true, StyleIn(*source.Style())));
    mvstream::AssignProperties(*table, source);
    // The grid is taken over before the cells, which are then added by their start and end
    // positions.
    table->CopyGrid(source);
    for (int i = 0; i < source.CellCount(); ++i) {
        const TMvTableCell& from = *source.Cells(i);
        // Where no cell is made, the source cell's content is left out. Otherwise CopyFlow fills
        // it and comes back to this method for a table nested inside. The table paragraph itself
        // is not entered in FPlaced, only the text paragraphs of its cells.
        if (TMvTableCell* cell =
                FTarget.AddTableCell(*table, from.StartPosition(), from.EndPosition())) {
            mvstream::AssignProperties(*cell, from);
            CopyFlow(from, *cell);
        }
    }
    return table;
}

void TSelectionCopier::CopyFlow(const TMvFlow& from, TMvFlow& into) {
    // The new flow's own empty paragraph takes the first text, or goes when a table comes
    // first.
    auto* initial = static_cast<TMvTextParagraph*>(into.First());
    bool initialUsed = false;
    TMvParagraph* previous = initial;
    for (const TMvParagraph* p = from.First(); p; p = p->Next()) {
        if (const auto* text = dynamic_cast<const TMvTextParagraph*>(p)) {
            // True only while nothing has been copied. For a flow of table then text, previous is
            // already the table, so the text gets a new paragraph after it and the initial one
            // stays unused.
            if (!initialUsed && previous == initial) {
                initial->AssignStyle(StyleIn(*text->Style()));
                Place(*text, initial, 0, 0, text->Length());
                CopyChars(*text, 0, text->ParagraphMarkOffset(), *initial, 0);
                CopyMarkStyle(*text, *initial);
                initialUsed = true;
            } else {
                previous = CopyWholeAfter(*text, *previous);
            }
        } else {
            previous = CopyTableAfter(static_cast<const TMvTableParagraph&>(*p), *previous);
        }
    }
    // Done last because the initial paragraph is the anchor the first table is inserted after. The
    // count check keeps a flow from losing its only paragraph.
    if (!initialUsed && into.ParagraphCount() > 1) {
        FTarget.DeleteParagraph(initial->Index());
    }
}

// Joins the texts of the selected paragraphs into the one target paragraph, leaving out paragraph
// marks and tables: "ab" and "cd" on two paragraphs arrive as "abcd". Each source paragraph still
// gets its own shift, so objects can be placed afterwards.
TMvPosition TSelectionCopier::RunOn(TMvTextParagraph& into, int at) {
    for (const TMvParagraph* p : FSources) {
        const auto* text = dynamic_cast<const TMvTextParagraph*>(p);
        if (!text) {
            continue;
        }
        const int from = p == FStart.Paragraph() ? FStart.Offset() : 0;
        const int to = std::min(p == FEnd.Paragraph() ? FEnd.Offset() : p->Length(),
                                text->ParagraphMarkOffset());
        // Recorded before the copy, because the shift needs the offset where this piece begins and
        // the next line moves it on.
        Place(*text, &into, at - from, from, to);
        at = CopyChars(*text, from, to, into, at);
    }
    return {&into, at};
}

// Returns the position after the copied content. With breaks or tables to copy, the target is
// split first: inserting "ab", a break and "cd" at offset 2 of "Hello" leaves "Heab" in the first
// paragraph and "cdllo" in the tail, and returns offset 2 of the tail.
TMvPosition TSelectionCopier::CopyParagraphs(TMvTextParagraph& into, int at) {
    const TMvParagraph& first = *FSources.front();
    const int from = FStart.Offset();
    const int firstEnd = FSources.size() == 1 ? FEnd.Offset() : first.Length();
    // Text from within one paragraph, without its mark, needs no split, and the target paragraph
    // keeps its own style. An end offset beyond the mark means the break is selected too, and
    // takes the longer way below.
    if (FSources.size() == 1 && !first.IsTable() && firstEnd <= first.ParagraphMarkOffset()) {
        const auto& text = static_cast<const TMvTextParagraph&>(first);
        Place(text, &into, at - from, from, firstEnd);
        return {&into, CopyChars(text, from, firstEnd, into, at)};
    }
    TMvTextParagraph* tail = into.Split(at);
    if (!tail) {
        return RunOn(into, at);  // inside an object that takes no paragraph break
    }
    TMvParagraph* previous = &into;
    for (size_t i = 0; i < FSources.size(); ++i) {
        const TMvParagraph& source = *FSources[i];
        const bool last = i + 1 == FSources.size();
        const auto* text = dynamic_cast<const TMvTextParagraph*>(&source);
        if (!text) {
            previous = CopyTableAfter(static_cast<const TMvTableParagraph&>(source), *previous);
            // An empty paragraph split off before a table gives way to it.
            if (i == 0 && into.Length() == 1) {
                // A length of 1 is the mark alone. After this the reference to the paragraph is
                // dead; the later rounds use only previous, already moved on to the table, and the
                // tail.
                FTarget.DeleteParagraph(into.Index());
            }
        } else if (i == 0) {
            // The break after the first paragraph is part of the selection, so the target
            // paragraph takes that paragraph's style and mark style, even if it had text before
            // the insertion point.
            into.AssignStyle(StyleIn(*text->Style()));
            Place(*text, &into, at - from, from, text->Length());
            CopyChars(*text, from, text->ParagraphMarkOffset(), into, at);
            CopyMarkStyle(*text, into);
        } else if (last && FEnd.Offset() <= text->ParagraphMarkOffset()) {
            // The last paragraph is selected without its mark, so only its characters go to the
            // front of the tail, which keeps its own paragraph style.
            Place(*text, tail, 0, 0, FEnd.Offset());
            return {tail, CopyChars(*text, 0, FEnd.Offset(), *tail, 0)};
        } else {
            previous = CopyWholeAfter(*text, *previous);
        }
    }
    // The selection ended with a paragraph mark or a table, so the content ends where the tail
    // begins.
    return {tail, 0};
}

// Both ends of the range count, since a point may stand right after the last character copied. For
// offsets 3 to 8 with shift 10, source offset 8 gives 18 and offset 9 gives nothing.
std::optional<TMvPosition> TSelectionCopier::Map(const TMvPosition& source) const {
    const auto it = FPlaced.find(source.Paragraph());
    if (it == FPlaced.end() || source.Offset() < it->second.from ||
        source.Offset() > it->second.to) {
        return std::nullopt;
    }
    return TMvPosition(it->second.target, source.Offset() + it->second.shift);
}

void TSelectionCopier::CloneObjects() {
    // Containers come first in the list, so a copy finds its copied parent in place. The objects
    // wholly in copied text start in it: without tables the list is walked from the first that
    // starts at the selection's start to the last that starts at its end. Cells' paragraphs
    // stand after the whole main text, so with a table every object is looked at.
    const bool tables = std::any_of(FSources.begin(), FSources.end(),
                                    [](const TMvParagraph* p) { return p->IsTable(); });
    for (int i = tables ? 0 : FSource.FirstObjectFrom(FStart); i < FSource.ObjectCount(); ++i) {
        const TMvTextObject& object = *FSource.Objects(i);
        if (!object.IsPlaced()) {
            continue;
        }
        if (!tables && object.BeginPos().Compare(FEnd) > 0) {
            break;
        }
        std::vector<TMvPosition> points;
        // An object has one base point more than it has parts. The first point that cannot be
        // mapped ends the loop, and the short list then rules the object out below.
        for (int b = 0; b <= object.PartCount(); ++b) {
            const std::optional<TMvPosition> point = Map(object.BasePoint(b));
            if (!point) {
                break;
            }
            points.push_back(*point);
        }
        if (static_cast<int>(points.size()) != object.PartCount() + 1) {
            continue;  // not wholly in the copied text
        }
        std::unique_ptr<TMvTextObject> clone = object.CloneUnplaced();
        clone->PlaceBasePoints(points);
        for (int b = 0; b <= object.PartCount(); ++b) {
            // The points were placed from bare positions, so this flag has to be carried over one
            // by one.
            clone->BasePoint(b).SetStayBefore(object.BasePoint(b).StayBefore());
        }
        try {
            FTarget.InsertPlacedObject(std::move(clone));
        } catch (const EError&) {
            // The place refuses the object (its nesting): its text stays as plain text.
        }
    }
}

// The update bracket is declared first and so closes last, after the change bracket. The start is
// held in a bookmark because the paragraph passed in can be deleted when a table comes first; the
// end is bookmarked before the objects go in and read back after them.
TMvPosition TSelectionCopier::Insert(TMvTextParagraph& into, int at) {
    TMvUpdateBracket update(FTarget);
    TMvChangeBracket change(FTarget, TMvTextChange::cfText);
    TMvBookmark start(true);
    start.SetPosition(&into, at);
    BringStyles();
    FSources = SourceParagraphs();
    const TMvPosition after = CopyParagraphs(into, at);
    TMvBookmark end;
    end.SetPosition(after.Paragraph(), after.Offset());
    if (FCloneObjects) {
        CloneObjects();
    }
    change.Record(start.Paragraph(), start.Offset(), end.Paragraph(), end.Offset());
    return end;
}

}  // namespace

namespace mvcopy {

TMvPosition InsertSelection(TMvTextStorage& document, const TMvPosition& position,
                            const TMvSelection& selection, bool withObjects) {
    const TMvPosition& start = selection.Start();
    const TMvPosition& end = selection.End();
    // The source must be another document, since the copier reads it while it changes the target.
    // Content of the same document has to go through CopySelection first.
    if (!start.IsPlaced() || !end.IsPlaced() || &start.Paragraph()->Document() == &document) {
        NothingToInsert();
    }
    auto* into = dynamic_cast<TMvTextParagraph*>(position.Paragraph());
    if (!into || &into->Document() != &document) {
        throw EError(QStringLiteral("!!!!"));
    }
    // An offset beyond the paragraph mark is pulled back to it: with the mark at 3, position 4
    // becomes 3.
    const int at = std::min(position.Offset(), into->ParagraphMarkOffset());
    if (start.Compare(end) == 0) {
        return {into, at};
    }
    return TSelectionCopier(document, selection, withObjects).Insert(*into, at);
}

// When the position lies in an object, one placed object in the selection that it does not accept
// stops the whole paste. That case raises no error: the position comes back unchanged and nothing
// is inserted.
TMvPosition PasteFrom(TMvTextStorage& document, const TMvPosition& position,
                      TMvSelection& selection, bool withObjects) {
    if (!selection.Start().IsPlaced() || !selection.End().IsPlaced()) {
        NothingToInsert();
    }
    if (TMvTextObject* owner = document.ObjectAt(position.Paragraph(), position.Offset())) {
        const TMvTextStorage& source = selection.Start().Paragraph()->Document();
        for (int i = 0; i < source.ObjectCount(); ++i) {
            const TMvTextObject& object = *source.Objects(i);
            // An object counts by where it begins, from the selection's start up to but not
            // including its end.
            if (object.IsPlaced() && object.BeginPos().Compare(selection.Start()) >= 0 &&
                object.BeginPos().Compare(selection.End()) < 0 && !owner->AcceptsChild(object)) {
                return position;
            }
        }
        // The filter works on the caller's selection, which is why that parameter is not const and
        // why emptiness is tested only afterwards.
        owner->FilterPastedSelection(position, selection);
    }
    if (selection.IsEmpty()) {
        return position;
    }
    return InsertSelection(document, position, selection, withObjects);
}

std::unique_ptr<TMvTextStorage> CopySelection(const TMvTextStorage& document,
                                              const TMvSelection& selection) {
    if (selection.IsEmpty() || &selection.Start().Paragraph()->Document() != &document) {
        NothingToInsert();
    }
    auto copy = std::make_unique<TMvTextStorage>();
    copy->SetMeasurementUnit(document.MeasurementUnit());
    // The copy's own default styles are the source's.
    copy->DefaultParagraphStyle()->CopyFrom(*document.DefaultParagraphStyle());
    copy->DefaultCharStyle()->CopyFrom(*document.DefaultCharStyle());
    InsertSelection(*copy, TMvPosition(copy->Paragraphs(0), 0), selection, selection.WithObjects);
    // InsertSelection has just recorded its work as a change, which must not be left in the new
    // document's history.
    copy->Changes().ClearAll();
    copy->SetModified(0, 0);
    return copy;
}

TMvPosition InsertDocument(TMvTextStorage& document, const TMvPosition& position,
                           const TMvTextStorage& source, bool withObjects) {
    if (source.MainCount() == 0) {
        return position;
    }
    TMvParagraph* last = source.Paragraphs(source.MainCount() - 1);
    TMvSelection all;
    // Stops before the last paragraph's mark, so that paragraph runs on into the text that follows
    // the position.
    all.Set(source.Paragraphs(0), 0, last, last->ParagraphMarkOffset());
    return InsertSelection(document, position, all, withObjects);
}

}  // namespace mvcopy
