/*
 * Keeps a document's text as one array of paragraphs grouped into flows (sections first, then
 * table cells) and changes, walks, loads and saves it. Base points tie embedded objects to the
 * text, so deleting or moving text can empty an object, which is then removed when a change ends.
 * Editing methods check their arguments first, then work inside nested update and change brackets;
 * when the last bracket closes, the pending changes go to the listeners and the formatter. Several
 * lookups are cached beside the arrays, namely the section count, the table index and the index of
 * field numbers, and must be brought up to date after structural changes. Loading runs in fixed
 * stages, styles, text, objects, and a failed load ends in a fresh empty document.
 */
#include "editor/model/document/TextStorage.h"

#include <QStringList>

#include "editor/model/document/Brackets.h"
#include "editor/model/document/PictureObject.h"
#include "editor/model/document/NoteObjects.h"
#include "editor/model/document/PageField.h"

namespace {

// Filled in the order value, lowest, highest: index 3 with two sections reports 3 against 0..1.
const QString RangeError = QStringLiteral("%1 не входит в допустимый диапазон %2..%3");

// Since it does not return, the code after a failed check may use the pointer or range that was
// tested without another branch.
[[noreturn]] void Refuse() {
    throw EError(QStringLiteral("!!!!"));
}

// An object refuses to hold the other.
class ENestingRefused : public EError {
public:
    // Its own type lets InsertObjectAround tell a refused nesting from a malformed range and put
    // another message in its place; elsewhere it leaves with this text.
    ENestingRefused() : EError(QStringLiteral("Не можна вставити поле")) {}
};

[[noreturn]] void NotHere() {
    throw ENestingRefused();
}

// The offset behind the last character counts as inside: with a length of 5 the offsets 0 to 5
// pass.
bool IsWithinParagraph(const TMvPosition& position) {
    return position.Offset() >= 0 && position.Offset() <= position.Paragraph()->Length();
}

// RemoveObjects uses this to find the characters that stood for an object and have no meaning once
// it is dissolved.
bool IsObjectMark(QChar c) {
    return c == mvunits::ObjectPlaceholder || c == mvunits::ObjectTextBegin ||
           c == mvunits::ObjectTextEnd;
}

}  // namespace

namespace mvmodel {

// The static's initializer runs once per program, so each new document can call this and the
// classes are still registered a single time.
void RegisterClasses() {
    static const bool registered = [] {
        mvstyles::RegisterClasses();
        TMvClassRegistry& registry = TMvClassRegistry::Instance();
        registry.Register<TMvSection>();
        registry.Register<TMvTableCell>();
        registry.Register<TMvTextParagraph>();
        registry.Register<TMvTableParagraph>();
        registry.Register<TMvTextObject>();
        registry.Register<TMvPictureObject>();
        registry.Register<TMvFootnoteMark>();
        registry.Register<TMvFootnoteText>();
        registry.Register<TMvHyperlink>();
        registry.Register<TMvPageFieldObject>();
        return true;
    }();
    (void)registered;
}

}  // namespace mvmodel

// The default styles must exist before Reset, because the first section's paragraph is created
// with the default paragraph style.
TMvTextStorage::TMvTextStorage() : FMeasurementUnit(mvunits::DefaultUnit()) {
    mvmodel::RegisterClasses();
    // A named style in use changed: the formatting of the text changed with it.
    FStyles.OnNamedStyleChanged = [this](TMvCustomStyle&) {
        // An empty pair of brackets is enough: EndChange without paragraphs records the whole text
        // and also raises the modification counter of the present mode.
        BeginChange();
        EndChange(TMvTextChange::cfFormat);  // over the whole text
    };
    CreateDefaultStyles();
    Reset();
}

// The flag goes up before Clear, so changes made while the text is taken apart are neither
// recorded nor told to listeners, and FreeObjects detaches the base points in one go.
TMvTextStorage::~TMvTextStorage() {
    FDestroying = true;
    FSelection.Set(nullptr, 0, nullptr, 0);
    Clear();
}

// Both styles get names because ReadStyleList refuses unnamed defaults, so a document saved with
// these can be loaded again. A failed load calls this too, after emptying the style list.
void TMvTextStorage::CreateDefaultStyles() {
    auto paragraph = std::make_unique<TMvParagraphStyle>();
    paragraph->SetStyleName(QStringLiteral("Обычный"));
    FDefaultParagraphStyle = FStyles.AddAs(std::move(paragraph));
    auto character = std::make_unique<TMvCharStyle>();
    character->SetStyleName(QStringLiteral("Основной шрифт абзаца"));
    character->SetHeight(12);
    FDefaultCharStyle = FStyles.AddAs(std::move(character));
}

// ---- structure ----

TMvSection* TMvTextStorage::Sections(int i) const {
    // Items from FSectionCount on are table cells, so this check is also what makes the cast below
    // valid.
    if (i < 0 || i >= FSectionCount) {
        throw EError(RangeError.arg(i).arg(0).arg(FSectionCount - 1));
    }
    return static_cast<TMvSection*>(FFlows.Items(i));
}

// Pads the paragraph index with zeros to five digits, 42 giving 00042, so keys up to 99999 sort as
// text in paragraph order. The key follows the index and changes when paragraphs are inserted or
// deleted before the table.
QString TMvTextStorage::TableKey(const TMvTableParagraph& table) {
    return QStringLiteral("%1").arg(table.Index(), 5, 10, QChar(u'0'));
}

// The array has a head for section paragraphs, or those without a flow, and a tail for cell
// paragraphs, and a paragraph can't land in the wrong half. With 10 in the head and 14 in all,
// index 12 becomes tail place 2 for a cell paragraph but is cut to 10 for a section paragraph.
void TMvParagraphsArray::InsertAt(int index, TMvArrayItem* item) {
    const TMvFlow* flow = static_cast<TMvParagraph*>(item)->Flow();
    if (flow && !flow->IsSection()) {
        InsertIntoTail(std::clamp(index - HeadCount(), 0, Count() - HeadCount()), item);
    } else {
        TMvObjectsArray::InsertAt(std::clamp(index, 0, HeadCount()), item);
    }
}

// Walking the paragraphs in order leaves the index sorted, as TablePlace needs. Loading uses this
// full pass; single insertions and deletions adjust the index in place.
void TMvTextStorage::RebuildTableIndex() {
    FTables.clear();
    for (int i = 0; i < ParagraphCount(); ++i) {
        if (auto* table = dynamic_cast<TMvTableParagraph*>(Paragraphs(i))) {
            FTables.push_back(table);
        }
    }
}

namespace {

// The table index's place for a table: the first table after it in the paragraphs.
std::vector<TMvTableParagraph*>::iterator TablePlace(std::vector<TMvTableParagraph*>& tables,
                                                     const TMvTableParagraph& table) {
    // The search reads the tables' present indexes. Inserting or deleting other paragraphs shifts
    // those numbers but not their order, so the list stays sorted without being touched.
    return std::lower_bound(
        tables.begin(), tables.end(), table.Index(),
        [](const TMvTableParagraph* listed, int index) { return listed->Index() < index; });
}

}  // namespace

// The table must already stand in the paragraphs array, since its place is found by its index
// there.
void TMvTextStorage::AddToTableIndex(TMvTableParagraph& table) {
    FTables.insert(TablePlace(FTables, table), &table);
}

// Must run while the table still has its index, so DeleteParagraph calls it before taking the
// paragraph out. A table that is not listed is ignored thanks to the pointer comparison.
void TMvTextStorage::RemoveFromTableIndex(const TMvTableParagraph& table) {
    const auto place = TablePlace(FTables, table);
    if (place != FTables.end() && *place == &table) {
        FTables.erase(place);
    }
}

// Call after a section joins or leaves the flows; Sections, CellParagraphPlace and JoinSections
// rely on this count to tell sections from cells.
void TMvTextStorage::RecountSections() {
    FSectionCount = FFlows.HeadCount();  // the sections are the flows array's head
}

// ---- building ----

void TMvTextStorage::Clear() {
    // The order goes from what refers to the text down to the text: selection, pending changes and
    // objects hold positions in paragraphs, so they go before the flows and paragraphs. The styles
    // stay.
    FSelection.Set(nullptr, 0, nullptr, 0);
    FChanges.ClearAll();
    ForgetMovedObjects();
    FreeObjects();
    // Freeing objects may leave entries or null slots in the list again, and it must not carry
    // pointers into the next document.
    ForgetMovedObjects();
    FFlows.ClearAll();
    FParagraphs.ClearAll();
    FTables.clear();
    FSectionCount = 0;
    // A new text numbers its fields from 0 again.
    FNextInputID = 0;
    FFieldValues.reset();
}

// True when every parent is in this list at a lower index than its child: a parent at 2 with a
// child at 5 passes, the reverse does not. An empty list passes.
bool TMvTextStorage::ParentsComeFirst() const {
    for (int i = 0; i < FObjects.Count(); ++i) {
        const TMvTextObject* parent = FObjects.Items(i)->Parent();
        if (parent && (parent->List() != &FObjects || parent->Index() >= i)) {
            return false;
        }
    }
    return true;
}

// Frees the objects in bulk when parents precede children, and falls back to the list's own
// clearing when they do not, because the backward order below is correct only under that rule.
void TMvTextStorage::FreeObjects() {
    if (!ParentsComeFirst()) {
        // A list read unsorted: each object freed hands its children over through the list.
        FObjects.ClearAll();
        return;
    }
    if (FDestroying) {
        UnplaceBasePoints();
    }
    // Out of the list first, then freed from the last: a freed object looks through the list
    // for children it leaves behind, and those (after it in the list) are gone already.
    std::vector<TMvTextObject*> objects;
    objects.reserve(static_cast<size_t>(FObjects.Count()));
    // Taking from the end fills the vector last object first: with A at 0 and its child B at 1, B
    // is freed before A.
    while (FObjects.Count() > 0) {
        objects.push_back(static_cast<TMvTextObject*>(FObjects.Remove(FObjects.Count() - 1)));
    }
    for (TMvTextObject* object : objects) {
        delete object;
    }
}

// Gathers the base points of all objects so that they can be detached in a single call instead of
// one by one. The pointers are borrowed; the objects still own the bookmarks.
void TMvTextStorage::UnplaceBasePoints() {
    std::vector<TMvBookmark*> points;
    for (int i = 0; i < FObjects.Count(); ++i) {
        for (const std::unique_ptr<TMvBookmark>& point : FObjects.Items(i)->FBasePoints) {
            points.push_back(point.get());
        }
    }
    // Nothing is told of the move: the objects go next.
    TMvParagraph::DetachBookmarks(points);
}

// An empty document still has one section with one paragraph, which code such as InsertParagraph
// counts on when it takes the first flow.
void TMvTextStorage::Reset() {
    Clear();
    AddSection();
}

// Sets the flow's ends only when the flow was empty; adding to a flow that has paragraphs leaves
// its first and last as they were. The array takes ownership, and no change is recorded here.
TMvTextParagraph* TMvTextStorage::AddParagraphAt(int index, TMvFlow& flow,
                                                 TMvParagraphStyle* style) {
    auto paragraph = std::make_unique<TMvTextParagraph>(*this, &flow, style);
    TMvTextParagraph* raw = paragraph.get();
    FParagraphs.InsertAt(index, paragraph.release());
    if (!flow.First()) {
        flow.SetFirst(raw);
        flow.SetLast(raw);
    }
    return raw;
}

// The section gets its paragraph before it joins the flows. The paragraph goes in at the end of
// the main text, ahead of the table cells' paragraphs.
TMvSection* TMvTextStorage::AddSection() {
    auto section = std::make_unique<TMvSection>(*this);
    AddParagraphAt(MainCount(), *section, FDefaultParagraphStyle);
    TMvSection* raw = FFlows.Adopt(std::move(section));
    RecountSections();
    return raw;
}

// The new paragraph takes its flow, and its style if none is given, from the paragraph before it;
// at index 0 it joins the first flow. The index is clamped, so with 3 paragraphs an index of 9
// means 3.
TMvParagraph* TMvTextStorage::InsertParagraph(int index, bool table, TMvParagraphStyle* style) {
    index = std::clamp(index, 0, ParagraphCount());
    TMvParagraph* before = index > 0 ? Paragraphs(index - 1) : nullptr;
    TMvFlow* flow = before ? before->Flow() : FFlows.Items(0);
    if (!style) {
        style = before ? before->Style() : FDefaultParagraphStyle;
    }
    std::unique_ptr<TMvParagraph> paragraph;
    if (table) {
        paragraph = std::make_unique<TMvTableParagraph>(*this, flow, style);
    } else {
        paragraph = std::make_unique<TMvTextParagraph>(*this, flow, style);
    }
    TMvParagraph* raw = paragraph.get();
    const bool atFlowStart = !before;
    // Behind the flow's last paragraph the new one becomes the last. Behind any other, the flow's
    // ends stay valid as they are.
    const bool afterLast = before && flow->Last() == before;
    FParagraphs.InsertAt(index, paragraph.release());
    if (atFlowStart) {
        flow->SetFirst(raw);
    }
    if (afterLast) {
        flow->SetLast(raw);
    }
    if (table) {
        // Follows the insertion, since the table index looks up the paragraph's position in the
        // array.
        AddToTableIndex(*static_cast<TMvTableParagraph*>(raw));
    }
    BeginChange();
    EndChange(TMvTextChange::cfText, raw, 0, raw, raw->Length());
    return raw;
}

// A bookmark that stays before goes to the end of the previous paragraph, the others to the start
// of the next. If that neighbour is missing the other one serves, and with neither the bookmark is
// left unplaced.
void TMvTextStorage::MoveBookmarksOut(TMvParagraph& paragraph) {
    TMvParagraph* prior = paragraph.Prior();
    TMvParagraph* next = paragraph.Next();
    // The list changes while bookmarks leave it.
    std::vector<TMvBookmark*> bookmarks(paragraph.Bookmarks().begin(), paragraph.Bookmarks().end());
    for (TMvBookmark* bookmark : bookmarks) {
        const bool toPrior = bookmark->StayBefore() ? prior != nullptr : next == nullptr;
        if (toPrior && prior) {
            bookmark->SetPosition(prior, prior->Length());
        } else if (next) {
            bookmark->SetPosition(next, 0);
        } else {
            bookmark->Unplace();
        }
    }
}

// Works back from the last cell and reads the cell count afresh each round, because deleting a
// cell's last remaining paragraph removes the cell. A cell with three paragraphs takes three
// rounds of the inner loop.
void TMvTextStorage::DeleteTableCells(TMvTableParagraph& table) {
    while (table.CellCount() > 0) {
        TMvTableCell* cell = table.Cells(table.CellCount() - 1);
        // The cell goes with its last paragraph: other flows remain, the table's own at least.
        while (table.CellCount() > 0 && table.Cells(table.CellCount() - 1) == cell) {
            DeleteParagraph(cell->Last()->Index());
        }
    }
}

// Takes out a paragraph with all that depends on it: a table's cells first, then bookmarks, the
// table index, the array entry and the flow's ends. A flow that loses its only paragraph is
// deleted too, unless it is the last flow.
void TMvTextStorage::DeleteParagraph(int index) {
    TMvParagraph* paragraph = Paragraphs(index);
    TMvUpdateBracket update(*this);
    TMvChangeBracket change(*this, TMvTextChange::cfText);
    if (auto* table = dynamic_cast<TMvTableParagraph*>(paragraph)) {
        DeleteTableCells(*table);
    }
    TMvParagraph* prior = paragraph->Prior();
    TMvParagraph* next = paragraph->Next();
    // Needs the paragraph still in the array, as its neighbours are found from there. A bookmark
    // left behind would point into a freed paragraph.
    MoveBookmarksOut(*paragraph);
    TMvFlow* flow = paragraph->Flow();
    const bool first = flow->First() == paragraph;
    const bool last = flow->Last() == paragraph;
    if (paragraph->IsTable()) {
        RemoveFromTableIndex(*static_cast<TMvTableParagraph*>(paragraph));
    }
    // Takes over ownership, so the array removes the entry without freeing it and the paragraph
    // lives until its flow no longer names it.
    std::unique_ptr<TMvParagraph> removed(paragraph);
    FParagraphs.RemoveAt(paragraph->Index(), false);
    if (first && last) {
        flow->SetFirst(nullptr);
        flow->SetLast(nullptr);
        // The last flow of the document is kept even when empty; deleting it would leave nowhere
        // to insert a paragraph.
        if (FFlows.Count() > 1) {
            FFlows.Delete(flow->Index());
            RecountSections();
        }
    } else if (first) {
        // After the removal the follower has moved up into the same index: if paragraph 4 was
        // first, the old 5 now stands at 4.
        flow->SetFirst(Paragraphs(index));
    } else if (last) {
        flow->SetLast(Paragraphs(index - 1));
    }
    removed.reset();
    if (prior || next) {
        // The recorded range is the seam, from the end of the paragraph before to the start of the
        // one after. When one side is missing, both ends fall on the remaining neighbour.
        change.Record(prior ? prior : next, prior ? prior->Length() : 0, next ? next : prior,
                      next ? 0 : prior->Length());
    }
}

// Returns the highest paragraph index that holds a base point, inner ones included, or -1 without
// any. It also reports whether a base point lies in the count paragraphs from first on.
int TMvTextStorage::LastObjectParagraph(int first, int count, bool& inside) const {
    int last = -1;
    inside = false;
    for (int i = 0; i < ObjectCount(); ++i) {
        const TMvTextObject& object = *Objects(i);
        for (int b = 0; b <= object.PartCount(); ++b) {
            const TMvParagraph* p = object.BasePoint(b).Paragraph();
            const int index = p ? p->Index() : -1;
            last = std::max(last, index);
            inside = inside || (index >= first && index < first + count);
        }
    }
    return last;
}

// Swaps a run of plain paragraphs for streamed ones. The run must lie in one flow and hold no
// tables or objects. If the number of paragraphs changes, say 2 become 3, it is also refused when
// an object's base point or a table lies at or after the run.
void TMvTextStorage::ReplaceParagraphs(int first, int count, QByteArrayView data) {
    if (count <= 0 || first < 0 || first + count > ParagraphCount()) {
        Refuse();
    }
    TMvFlow& flow = *Paragraphs(first)->Flow();
    for (int i = first; i < first + count; ++i) {
        const TMvParagraph* p = Paragraphs(i);
        if (p->IsTable() || p->Flow() != &flow) {
            Refuse();
        }
        // The base point test below misses paragraphs lying wholly inside an object that begins
        // before and ends after them; the owners of the character runs reveal those.
        const TMvObjectArray& objects = static_cast<const TMvTextParagraph*>(p)->Objects();
        for (int r = 0; r < objects.RunCount(); ++r) {
            if (objects.RunAt(r).item) {
                Refuse();
            }
        }
    }
    bool objectInside = false;
    const int lastObject = LastObjectParagraph(first, count, objectInside);
    if (objectInside) {
        Refuse();
    }
    // Read whole before anything changes: damaged data leaves the text as it was.
    TMvReader reader(QByteArray::fromRawData(data.data(), data.size()));
    // The paragraphs read are owned here until they enter the array, so an error in the middle of
    // the data frees them.
    std::vector<std::unique_ptr<TMvParagraph>> read;
    while (!reader.AtEnd()) {
        read.push_back(mvstream::ReadObjectAs<TMvParagraph>(reader, &flow));
        if (read.back()->IsTable()) {
            TMvReader::InvalidValue();
        }
    }
    const int readCount = static_cast<int>(read.size());
    if (readCount == 0) {
        TMvReader::InvalidValue();
    }
    // The table index is sorted, so looking at its last entry answers for all tables.
    const bool tableAfter = !FTables.empty() && FTables.back()->Index() >= first;
    if (readCount != count && (lastObject >= first || tableAfter)) {
        Refuse();
    }
    TMvUpdateBracket update(*this);
    TMvChangeBracket change(*this, TMvTextChange::cfText);
    // The new paragraphs go in before the old ones go, so the flow is never left empty and no
    // style that only the old ones use leaves the list meanwhile.
    const bool atFlowStart = flow.First() == Paragraphs(first);
    // With first 4, two old and three new paragraphs, the new ones take 4 to 6 and push the old
    // ones to 7 and 8.
    for (int i = 0; i < readCount; ++i) {
        FParagraphs.InsertAt(first + i, read[static_cast<size_t>(i)].release());
    }
    if (atFlowStart) {
        // Must come before the deletions: the old paragraphs are then no longer the flow's first,
        // and DeleteParagraph leaves that end alone.
        flow.SetFirst(Paragraphs(first));
    }
    for (int i = 0; i < count; ++i) {
        // The index stays the same because the next old paragraph moves up after each deletion. If
        // the old ones closed the flow, DeleteParagraph makes the last new paragraph its end.
        DeleteParagraph(first + readCount);
    }
    TMvParagraph* last = Paragraphs(first + readCount - 1);
    change.Record(Paragraphs(first), 0, last, last->Length());
}

// The entry for typed text: the object around the position may change or empty the text before it
// goes in. InsertPieces skips this filter.
void TMvTextStorage::InsertText(const TMvPosition& position, const QString& text,
                                TMvCharStyle* style) {
    if (!dynamic_cast<TMvTextParagraph*>(position.Paragraph())) {
        Refuse();
    }
    QString filtered = text;
    if (TMvTextObject* owner = ObjectAt(position.Paragraph(), position.Offset())) {
        owner->FilterTypedText(position, filtered);
    }
    InsertPieces(position, filtered, style);
}

// Inserts text as it is, starting a paragraph at each CR LF pair; a lone CR or LF stays a
// character. Inserting "ab", a line end and "cd" at offset 3 puts "ab" at 3, splits at 5 and puts
// "cd" at 0 of the new paragraph.
void TMvTextStorage::InsertPieces(const TMvPosition& position, const QString& text,
                                  TMvCharStyle* style) {
    if (text.isEmpty()) {
        return;
    }
    auto* paragraph = dynamic_cast<TMvTextParagraph*>(position.Paragraph());
    if (!paragraph) {
        Refuse();
    }
    TMvUpdateBracket update(*this);
    const QLatin1StringView lineEnd("\r\n");
    int offset = position.Offset();
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = text.indexOf(lineEnd, from);
        // Most text holds no line end: it goes in whole, without a copy.
        const QString piece = end < 0 ? (from == 0 ? text : text.mid(from))
                                      : text.mid(from, end - from);
        // A text that begins or ends with a line end gives an empty piece here; the split is what
        // makes the paragraph.
        paragraph->InsertChars(offset, piece, nullptr, style);
        offset += static_cast<int>(piece.size());
        if (end < 0) {
            return;
        }
        from = end + lineEnd.size();
        // The new paragraph takes the rest, its old mark included. Where the paragraph may not
        // be split the text goes on in it.
        if (TMvTextParagraph* next = paragraph->Split(offset)) {
            paragraph = next;
            offset = 0;
        }
    }
}

namespace {

int ClassAfter(const TMvPosition& position) {
    return position.Paragraph()->CharClass(position.Offset());
}

// At offset 0 this is the class of the previous paragraph's mark. At the very start of the text it
// is 4, the class that both word steps let through together with a word.
int ClassBefore(const TMvPosition& position) {
    if (position.Offset() > 0) {
        return position.Paragraph()->CharClass(position.Offset() - 1);
    }
    const TMvParagraph* prior = position.Paragraph()->Prior();
    return prior ? prior->CharClass(prior->ParagraphMarkOffset()) : 4;
}

// The next step forward would pass a text paragraph's mark.
bool MarkAfter(const TMvPosition& position) {
    const TMvParagraph* paragraph = position.Paragraph();
    return !paragraph->IsTable() && position.Offset() >= paragraph->ParagraphMarkOffset();
}

// The next step backward would pass the previous text paragraph's mark.
bool MarkBefore(const TMvPosition& position) {
    const TMvParagraph* prior = position.Paragraph()->Prior();
    return position.Offset() == 0 && prior && !prior->IsTable();
}

}  // namespace

// Answers false for an unplaced position, so the callers need no check of their own; the same
// holds for PriorPosition.
bool TMvTextStorage::NextPosition(TMvPosition& position) const {
    return position.IsPlaced() && position.Paragraph()->NextPosition(position);
}

bool TMvTextStorage::PriorPosition(TMvPosition& position) const {
    return position.IsPlaced() && position.Paragraph()->PriorPosition(position);
}

// Passes a run of one character class and then the class 4 characters behind it. With classes 1 1
// 4 4 2, a step from offset 0 ends at 4, before the 2.
bool TMvTextStorage::NextWord(TMvPosition& position) const {
    TMvPosition at = position;  // the position moves once, to where the word step ends
    if (!at.IsPlaced()) {
        return false;
    }
    int passed = ClassAfter(at);
    // The first step is unconditional, so a position at a paragraph mark gets across it; later
    // steps stop in front of a mark.
    if (!NextPosition(at)) {
        return false;
    }
    while (!MarkAfter(at)) {
        const int next = ClassAfter(at);
        if ((next != passed && next != 4) || !NextPosition(at)) {
            break;
        }
        passed = next;
    }
    // Reaching the end of the text inside the loop still counts as a move, since the first step
    // succeeded.
    position.SetPosition(at.Paragraph(), at.Offset());
    return true;
}

// The mirror of NextWord: class 4 characters are passed first, then the run before them. With
// classes 2 1 1 4, a step back from offset 4 ends at 1, behind the 2.
bool TMvTextStorage::PriorWord(TMvPosition& position) const {
    TMvPosition at = position;
    if (!at.IsPlaced()) {
        return false;
    }
    int passed = ClassBefore(at);
    if (!PriorPosition(at)) {
        return false;
    }
    while (!MarkBefore(at)) {
        const int before = ClassBefore(at);
        // Once a character of another class than 4 has been passed, a change of class ends the
        // step; while 4 was passed, whatever comes next is taken in.
        if ((before != passed && passed != 4) || !PriorPosition(at)) {
            break;
        }
        passed = before;
    }
    position.SetPosition(at.Paragraph(), at.Offset());
    return true;
}

// Inside an object the object decides in every text mode. Text outside objects is open except in
// protected mode.
bool TMvTextStorage::IsEditable(const TMvPosition& position) const {
    if (!position.IsPlaced()) {
        return false;
    }
    if (TMvTextObject* owner = ObjectAt(position.Paragraph(), position.Offset())) {
        return owner->IsEditableAt(*position.Paragraph(), position.Offset());
    }
    return FTextMode != tmProtected;
}

// In protected mode, being editable is not enough: the position must lie in an object that does
// not draw the character there itself.
bool TMvTextStorage::CaretMayStand(const TMvPosition& position) const {
    if (!IsEditable(position)) {
        return false;
    }
    if (FTextMode != tmProtected) {
        return true;
    }
    const TMvTextObject* owner = ObjectAt(position.Paragraph(), position.Offset());
    return owner && (owner->GetHitFlags(position) & TMvTextObject::hfDrawsChar) == 0;
}

// A starting position that already qualifies is kept. If the search runs out of text the caller's
// position is left unchanged and the answer is false.
bool TMvTextStorage::NearestEditablePosition(TMvPosition& position, bool forward) const {
    TMvPosition at = position;
    if (!at.IsPlaced()) {
        return false;
    }
    while (!CaretMayStand(at)) {
        if (!(forward ? NextPosition(at) : PriorPosition(at))) {
            return false;
        }
    }
    position.SetPosition(at.Paragraph(), at.Offset());
    return true;
}

// Deletes a range that may run across sections but not between a cell and another flow. Paragraphs
// covered whole are removed, others lose characters, and the remains of the first and last are
// joined.
void TMvTextStorage::DeleteSelection(const TMvSelection& selection) {
    if (selection.IsEmpty()) {
        return;
    }
    // Copies: the selection's own ends may be bookmarks that move while text goes.
    const TMvPosition start = selection.Start();
    const TMvPosition end = selection.End();
    if (&start.Paragraph()->Document() != this || &end.Paragraph()->Document() != this) {
        Refuse();
    }
    const TMvFlow* startFlow = start.Paragraph()->Flow();
    const TMvFlow* endFlow = end.Paragraph()->Flow();
    if (startFlow != endFlow && !(startFlow->IsSection() && endFlow->IsSection())) {
        Refuse();
    }
    TMvUpdateBracket update(*this);
    TMvChangeBracket change(*this, TMvTextChange::cfText);
    // Two bookmarks stand one position outside either end, so they survive the deletion and give
    // the range to record. At the very start or end of the text there is no such position and the
    // bookmark has no paragraph.
    TMvBookmark before(true);
    TMvBookmark after(false);
    TMvPosition beforeStart = start;
    if (!PriorPosition(beforeStart)) {
        beforeStart.Unplace();
    }
    TMvPosition afterEnd = end;
    if (!NextPosition(afterEnd)) {
        afterEnd.Unplace();
    }
    before.SetPosition(beforeStart.Paragraph(), beforeStart.Offset());
    after.SetPosition(afterEnd.Paragraph(), afterEnd.Offset());

    // Collected beforehand, because deleting paragraphs would break the walk from one to the next.
    std::vector<TMvParagraph*> paragraphs{start.Paragraph()};
    while (paragraphs.back() != end.Paragraph() && paragraphs.back()->Next()) {
        paragraphs.push_back(paragraphs.back()->Next());
    }
    TMvParagraph* first = start.Paragraph();
    bool firstDeleted = false;
    for (TMvParagraph* p : paragraphs) {
        const int from = p == start.Paragraph() ? start.Offset() : 0;
        const int to = p == end.Paragraph() ? end.Offset() : p->Length();
        // A paragraph goes whole only while its flow keeps another one; the flow's sole paragraph
        // just has its characters deleted. A table covered only in part is left alone.
        if (from == 0 && to >= p->Length() && p->Flow()->ParagraphCount() >= 2) {
            firstDeleted |= p == first;
            DeleteParagraph(p->Index());
        } else if (auto* text = dynamic_cast<TMvTextParagraph*>(p)) {
            // The mark of a flow's last paragraph is kept, as nothing follows to join with. With
            // the mark at 5 and length 6, selecting all of it deletes 5 characters.
            const int limit =
                p->Flow()->Last() == p ? std::min(to, text->ParagraphMarkOffset()) : to;
            text->DeleteChars(from, limit - from);
        }
    }
    // Selecting from behind "ab" in one paragraph to before "gh" in the next leaves two remains,
    // which the join turns into "abgh". If the first paragraph went whole there is nothing to
    // join, and its pointer is no longer valid.
    if (!firstDeleted) {
        const bool lostMark = first->ParagraphMarkOffset() == first->Length() && !first->IsTable();
        if (lostMark || paragraphs.size() > 1) {
            first->JoinNext();
        }
    }
    change.Record(before.Paragraph(), before.Offset(), after.Paragraph(), after.Offset());
}

// Expects a cell attached to its table but not yet among the flows. With one section and three
// cells the search runs over flows 1 to 3; a cell sorting after all of them has its paragraph put
// at the end of the array.
int TMvTextStorage::CellParagraphPlace(const TMvTableCell& cell) const {
    // The cells' paragraphs follow the order of the cells: the new one goes before the first
    // cell that sorts after it (binary search over the sorted cells).
    int lo = FSectionCount;
    int hi = FFlows.Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (cell.Compare(*FFlows.Items(mid)) < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo < FFlows.Count() ? FFlows.Items(lo)->First()->Index() : ParagraphCount();
}

// Needs a text paragraph and at least one row and one column. A position inside the paragraph
// splits it, so the table stands between the two halves.
TMvTableParagraph* TMvTextStorage::InsertTable(const TMvPosition& position, int columns,
                                               int columnWidth, int rows) {
    auto* at = dynamic_cast<TMvTextParagraph*>(position.Paragraph());
    if (!at || columns < 1 || rows < 1) {
        Refuse();
    }
    TMvUpdateBracket update(*this);
    // A table cannot stand inside an object's text.
    if (position.Offset() > 0 && !at->Split(position.Offset())) {
        Refuse();
    }
    auto* table = static_cast<TMvTableParagraph*>(
        InsertParagraph(at->Index() + 1, true, FDefaultParagraphStyle));
    // Without a given width the columns share the width of the surrounding section or cell. The
    // division drops the remainder, 10000 over 3 columns giving 3333, and a column is at least 1
    // wide.
    if (columnWidth <= 0) {
        const TMvFlow* flow = table->Flow();
        const int width = flow->IsSection() ? static_cast<const TMvSection*>(flow)->TextWidth()
                                            : static_cast<const TMvTableCell*>(flow)->Width();
        columnWidth = std::max(width / columns, 1);
    }
    table->SetGrid(columns, rows, columnWidth, table->DefaultRowHeight());
    // Each slot of the grid gets its own cell, covering one offset, with one paragraph in it. The
    // grid must be set before this, as the cells attach by its offsets.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            AddTableCell(*table, table->OffsetOf(r, c), table->OffsetOf(r, c) + 1);
        }
    }
    // The calls above record their own changes; this one adds the table as a whole. The update
    // bracket holds them all back from the listeners until the method ends.
    TMvChangeBracket change(*this, TMvTextChange::cfText | TMvTextChange::cfFormat);
    change.Record(table, 0, table, table->Length());
    return table;
}

// Answers null when the table does not accept the range, and the cell is freed. Attaching comes
// first because the place of the cell's paragraph and of the cell among the flows follows from its
// table.
TMvTableCell* TMvTextStorage::AddTableCell(TMvTableParagraph& table, int start, int end) {
    auto cell = std::make_unique<TMvTableCell>(*this);
    if (!table.AttachCell(cell.get(), start, end)) {
        return nullptr;
    }
    TMvUpdateBracket update(*this);
    TMvChangeBracket change(*this, TMvTextChange::cfText);
    TMvParagraph* paragraph =
        AddParagraphAt(CellParagraphPlace(*cell), *cell, FDefaultParagraphStyle);
    TMvTableCell* raw = FFlows.Adopt(std::move(cell));
    change.Record(paragraph, 0, paragraph, paragraph->Length());
    return raw;
}

// The given paragraph becomes the first of a new section with the same properties. Splitting a
// section with paragraphs 0 to 4 at 3 leaves 0 to 2 in the old one and puts 3 and 4 in the new.
TMvSection* TMvTextStorage::SplitSection(TMvParagraph& paragraph) {
    TMvFlow* flow = paragraph.Flow();
    if (!flow->IsSection()) {
        Refuse();
    }
    // A section keeps at least one paragraph on either side of the split.
    if (flow->ParagraphCount() < 2 || flow->First() == &paragraph) {
        throw EError(QStringLiteral("Невозможно разбить раздел состоящий из одного абзаца"));
    }
    TMvUpdateBracket update(*this);
    TMvChangeBracket change(*this, TMvTextChange::cfText | TMvTextChange::cfFormat);
    auto section = std::make_unique<TMvSection>(*this);
    mvstream::AssignProperties(*section, *flow);
    // Read before the old section is shortened, since it becomes the end of the new one.
    TMvParagraph* last = flow->Last();
    flow->SetLast(Paragraphs(paragraph.Index() - 1));
    section->SetFirst(&paragraph);
    section->SetLast(last);
    for (int i = paragraph.Index(); i <= last->Index(); ++i) {
        Paragraphs(i)->SetFlow(section.get());
    }
    TMvSection* raw = FFlows.Adopt(std::move(section));
    RecountSections();
    change.Record(&paragraph, 0, last, last->Length());
    return raw;
}

// The section takes over the paragraphs of the one after it and keeps its own properties; those of
// the other are lost. Answers false for the last section or one that is not in this document.
bool TMvTextStorage::JoinSections(TMvSection& section) {
    const int next = section.Index() + 1;
    if (section.List() != &FFlows || next >= FSectionCount) {
        return false;
    }
    TMvUpdateBracket update(*this);
    TMvChangeBracket change(*this, TMvTextChange::cfText | TMvTextChange::cfFormat);
    TMvFlow* following = FFlows.Items(next);
    // The paragraphs change hands before the following section is deleted, so none is left
    // pointing to a freed flow.
    for (int i = following->First()->Index(); i <= following->Last()->Index(); ++i) {
        Paragraphs(i)->SetFlow(&section);
    }
    section.SetLast(following->Last());
    FFlows.Delete(next);
    RecountSections();
    change.Record(section.First(), 0, section.Last(), section.Last()->Length());
    return true;
}

// Finds the innermost object around a position. A position exactly at an object's beginning counts
// as outside it: for an object from 3 to 7, offset 4 is inside and 3 is not. Behind the last
// character, that character's owner is taken.
TMvTextObject* TMvTextStorage::ObjectAt(TMvParagraph* paragraph, int offset) const {
    if (!paragraph || paragraph->Length() == 0) {
        return nullptr;
    }
    TMvTextObject* object = paragraph->ObjectOfChar(std::min(offset, paragraph->Length() - 1));
    const TMvPosition here(paragraph, offset);
    // A loop, because nested objects can begin at the same position and all of them have to be
    // left.
    while (object && object->BeginPos().Compare(here) == 0) {
        object = object->Parent();
    }
    return object;
}

// Checks whether the object may cover the range and returns the object that would enclose it, or
// null at the top level. It throws instead of answering and changes nothing, so callers can use it
// as a test before they touch the text.
TMvTextObject* TMvTextStorage::RangeParent(const TMvPosition& start, const TMvPosition& end,
                                           const TMvTextObject& object,
                                           TMvSameRange sameRange) const {
    if (!start.IsPlaced() || !end.IsPlaced() || start.Compare(end) >= 0 ||
        &start.Paragraph()->Document() != this || &end.Paragraph()->Document() != this ||
        !IsWithinParagraph(start) || !IsWithinParagraph(end)) {
        Refuse();
    }
    TMvFlow* startFlow = start.Paragraph()->Flow();
    TMvFlow* endFlow = end.Paragraph()->Flow();
    if (startFlow != endFlow && !(startFlow->IsSection() && endFlow->IsSection())) {
        Refuse();
    }
    // The enclosing object: the owner of the first character, left while it lies wholly in
    // the range (the new object then wraps it), unless it spans the range exactly and the new
    // object goes inside such an object.
    TMvParagraph* startParagraph = start.Paragraph();
    TMvTextObject* parent =
        startParagraph->Length() > 0
            ? startParagraph->ObjectOfChar(std::min(start.Offset(), startParagraph->Length() - 1))
            : nullptr;
    // For an object from 2 to 8 and the same range, the new object wraps it unless sameRange asks
    // for inside. A range from 3 to 6 starts behind the object's beginning, so that object stays
    // the parent.
    while (parent && parent->BeginPos().Compare(start) >= 0 && parent->EndPos().Compare(end) <= 0) {
        if (sameRange == TMvSameRange::Inside && parent->BeginPos().Compare(start) == 0 &&
            parent->EndPos().Compare(end) == 0) {
            break;
        }
        parent = parent->Parent();
    }
    const int first = start.Paragraph()->Index();
    const int last = end.Paragraph()->Index();
    for (int i = first; i <= last; ++i) {
        auto* text = dynamic_cast<TMvTextParagraph*>(Paragraphs(i));
        if (!text) {
            Refuse();
        }
        const int from = i == first ? start.Offset() : 0;
        const int to = i == last ? end.Offset() : text->Length();
        // Steps from one object run to the next instead of by character, since a run has a single
        // owner.
        for (int c = from; c < to; c = text->Objects().RunEnd(c)) {
            TMvTextObject* owner = text->ObjectOfChar(c);
            if (owner == &object) {
                Refuse();
            }
            if (owner == parent) {
                continue;
            }
            // An object met in the range is wrapped whole: its outermost ancestor below the
            // parent must lie inside the range.
            TMvTextObject* top = owner;
            // The climb ends at null when the character does not lie under the parent at all, as
            // when the range runs out of it; the test below refuses that.
            while (top && top->Parent() != parent) {
                top = top->Parent();
            }
            if (!top || top->BeginPos().Compare(start) < 0 || top->EndPos().Compare(end) > 0) {
                Refuse();
            }
            if (!object.AcceptsChild(*top)) {
                NotHere();
            }
        }
    }
    // The whole chain of ancestors is asked, so an outer object can refuse something nested
    // several levels down.
    for (const TMvTextObject* outer = parent; outer; outer = outer->Parent()) {
        if (!outer->AcceptsChild(object)) {
            NotHere();
        }
    }
    return parent;
}

// Makes the object the owner of the range: the characters, then the objects that lay directly
// under the same parent. RangeParent runs before any change, so a refusal leaves the text and the
// nesting as they were.
void TMvTextStorage::AssignObject(const TMvPosition& start, const TMvPosition& end,
                                  TMvTextObject& object, TMvSameRange sameRange) {
    TMvTextObject* parent = RangeParent(start, end, object, sameRange);
    TMvUpdateBracket update(*this);
    TMvChangeBracket change(*this, TMvTextChange::cfText);
    object.SetDocument(this);
    if (object.List() == &FObjects && object.Parent() != parent) {
        FInputIdsStale = true;  // a listed field's parent changes
    }
    object.SetParent(parent);
    const int first = start.Paragraph()->Index();
    const int last = end.Paragraph()->Index();
    for (int i = first; i <= last; ++i) {
        auto* text = static_cast<TMvTextParagraph*>(Paragraphs(i));
        text->ReplaceObject(i == first ? start.Offset() : 0,
                            i == last ? end.Offset() : text->Length(), parent, &object);
    }
    // The objects inside the range start in it: from the first that starts at its start on
    // to the last that starts at its end.
    for (int i = FirstObjectFrom(start); i < FObjects.Count(); ++i) {
        TMvTextObject* other = FObjects.Items(i);
        // The list is sorted by beginning, so the first object that begins behind the end closes
        // the search.
        if (other->IsPlaced() && other->BeginPos().Compare(end) > 0) {
            break;
        }
        // Only direct children of the parent are moved; deeper objects keep their own parent and
        // come along with it.
        if (other != &object && other->Parent() == parent && other->IsPlaced() &&
            other->BeginPos().Compare(start) >= 0 && other->EndPos().Compare(end) <= 0) {
            other->SetParent(&object);
            FInputIdsStale = true;
        }
    }
    object.Changed();  // a container sorts before what it now holds
    if (parent) {
        parent->ChildAdded(object);
    }
    change.Record(start.Paragraph(), start.Offset(), end.Paragraph(), end.Offset());
}

// Binary search for the first object that begins at or after the position; the count of objects if
// there is none. It relies on the list being sorted by beginning.
int TMvTextStorage::FirstObjectFrom(const TMvPosition& position) const {
    int lo = 0;
    int hi = FObjects.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (FObjects.Items(mid)->BeginPos().Compare(position) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// Places a new object that has no text yet, and takes ownership. It must be unlisted and unplaced,
// and each object around the position must accept it; all this is checked before the document
// changes.
TMvTextObject* TMvTextStorage::InsertObjectAt(std::unique_ptr<TMvTextObject> object,
                                              const TMvPosition& position) {
    auto* paragraph = dynamic_cast<TMvTextParagraph*>(position.Paragraph());
    if (!paragraph || &paragraph->Document() != this || object->List() || object->IsPlaced()) {
        Refuse();
    }
    TMvTextObject* parent = ObjectAt(paragraph, position.Offset());
    for (const TMvTextObject* outer = parent; outer; outer = outer->Parent()) {
        if (!outer->AcceptsChild(*object)) {
            Refuse();
        }
    }
    TMvUpdateBracket update(*this);
    TMvTextObject* raw = object.get();
    // An object that holds nothing but placeholders could be taken for emptied and removed; the
    // busy count prevents that until the function is left.
    TMvObjectBusy busy(*raw, TMvTextObject::stInsertingAt);
    raw->SetState(TMvTextObject::stReading, false);
    // A new object has the parts it asks for (its constructor could not ask).
    raw->CreateBasePoints(raw->InitialPartCount());
    raw->SetDocument(this);
    raw->SetParent(parent);
    // The base points must be placed before the object joins the list, which sorts by beginning.
    raw->InsertAt(position);
    FObjects.Adopt(std::move(object));
    if (parent) {
        parent->ChildAdded(*raw);
    }
    raw->Placed();
    return raw;
}

// Wraps existing text in a new object. The nesting is checked once before any change and again by
// AssignObject with the final ends; if that fails, the object leaves the list again.
TMvTextObject* TMvTextStorage::InsertObjectAround(std::unique_ptr<TMvTextObject> object,
                                                  const TMvPosition& start,
                                                  const TMvPosition& end) {
    if (!start.IsPlaced() || !end.IsPlaced() || object->List() || object->IsPlaced()) {
        Refuse();
    }
    // The checks see the range without a paragraph mark at its end; the object then takes the
    // mark in by ending at the start of the next paragraph.
    TMvPosition checkedEnd = end;
    TMvPosition objectEnd = end;
    // With length 6 and an end at 6, the checks see an end at 5 and the object ends at offset 0 of
    // the next paragraph. Without a next paragraph it ends at 6.
    if (end.Offset() == end.Paragraph()->Length() && end.Offset() > 0) {
        checkedEnd = TMvPosition(end.Paragraph(), end.Offset() - 1);
        if (TMvParagraph* next = end.Paragraph()->Next()) {
            objectEnd = TMvPosition(next, 0);
        }
    }
    try {
        RangeParent(start, checkedEnd, *object);
    } catch (const ENestingRefused&) {
        throw EError(QStringLiteral("!!!"));
    }
    TMvUpdateBracket update(*this);
    TMvTextObject* raw = object.get();
    // Holds an error from AssignObject until the busy bracket has closed; it is thrown on after
    // that.
    std::exception_ptr failure;
    {
        TMvObjectBusy busy(*raw, TMvTextObject::stInsertingAround);
        raw->SetState(TMvTextObject::stReading, false);
        raw->InsertAround(start, objectEnd);
        FObjects.Adopt(std::move(object));
        try {
            AssignObject(raw->BeginPos(), raw->EndPos(), *raw);
        } catch (...) {
            // Out of the list again; freed when the error has left this function.
            FObjects.RemoveAt(raw->Index(), false);
            // The list let the object go without freeing it, so ownership returns to the
            // parameter.
            object.reset(raw);
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    raw->Placed();
    return raw;
}

// For an object whose base points already stand in the text. An existing object with exactly the
// same range stays the outer one, and Placed is not called.
TMvTextObject* TMvTextStorage::InsertPlacedObject(std::unique_ptr<TMvTextObject> object) {
    if (object->List() || !object->IsPlaced()) {
        Refuse();
    }
    TMvUpdateBracket update(*this);
    TMvObjectBusy busy(*object, 0);
    object->SetState(TMvTextObject::stReading, false);
    AssignObject(object->BeginPos(), object->EndPos(), *object, TMvSameRange::Inside);
    return FObjects.Adopt(std::move(object));
}

// Dissolves the objects lying wholly in the range: their text stays, their marks go. Objects
// reaching only partly into the range are kept.
void TMvTextStorage::RemoveObjects(const TMvPosition& rangeStart, const TMvPosition& rangeEnd) {
    // Copies: the ends may be base points of the objects that go.
    const TMvPosition start = rangeStart;
    const TMvPosition end = rangeEnd;
    if (!start.IsPlaced() || !end.IsPlaced() || start.Compare(end) >= 0) {
        return;
    }
    TMvUpdateBracket update(*this);
    TMvChangeBracket change(*this, TMvTextChange::cfText);
    std::vector<TMvTextObject*> inside;
    for (int i = 0; i < FObjects.Count(); ++i) {
        TMvTextObject* object = FObjects.Items(i);
        if (object->IsPlaced() && object->BeginPos().Compare(start) >= 0 &&
            object->EndPos().Compare(end) <= 0) {
            inside.push_back(object);
        }
    }
    // Innermost first: each leaves its text to its parent.
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
        // The index is asked for anew each time, as earlier deletions can have moved the object in
        // the list.
        FObjects.Delete((*it)->Index());
    }
    // The marks the dissolved objects left: those now owned by an object around the whole
    // range (or by none); an object reaching only partly into the range keeps its own.
    auto enclosesRange = [&](const TMvTextObject* owner) {
        return !owner ||
               (owner->BeginPos().Compare(start) <= 0 && owner->EndPos().Compare(end) >= 0);
    };
    // Deleting marks shifts the end of the range, so a bookmark follows it for the recorded
    // change. The start needs none, because characters go only at or behind it.
    TMvBookmark last;
    last.SetPosition(end.Paragraph(), end.Offset());
    const int firstIndex = start.Paragraph()->Index();
    for (int i = end.Paragraph()->Index(); i >= firstIndex; --i) {
        auto* text = dynamic_cast<TMvTextParagraph*>(Paragraphs(i));
        if (!text) {
            continue;
        }
        const int from = i == firstIndex ? start.Offset() : 0;
        const int to = i == end.Paragraph()->Index() ? end.Offset() : text->Length();
        // Runs from back to front, so a deleted mark does not shift the offsets still to be
        // visited.
        for (int c = std::min(to, text->Length()) - 1; c >= from; --c) {
            if (IsObjectMark(text->Chars()[c]) && enclosesRange(text->ObjectOfChar(c))) {
                text->DeleteChars(c, 1);
            }
        }
    }
    change.Record(start.Paragraph(), start.Offset(), last.Paragraph(), last.Offset());
}

void TMvTextStorage::SetCharStyle(TMvTextParagraph& paragraph, int from, int to,
                                  const TMvCharStyle& style) {
    // The paragraph gets the style that the list returned, not the caller's, so the caller's may
    // go out of use afterwards.
    auto* listed = static_cast<TMvCharStyle*>(FStyles.Add(style));
    BeginChange();
    paragraph.SetCharStyleRange(from, to, listed);
    EndChange(TMvTextChange::cfFormat, &paragraph, from, &paragraph, to);
}

// Covers the main text only; the paragraphs of table cells lie behind it in the array and are not
// part of the range. The result is the document's own selection, so changing it changes that
// selection.
TMvSelection& TMvTextStorage::SelectAll() {
    if (ParagraphCount() == 0 || MainCount() == 0) {
        throw EError(QStringLiteral("!!!!"));
    }
    TMvParagraph* last = Paragraphs(MainCount() - 1);
    FSelection.Set(Paragraphs(0), 0, last, last->Length());
    return FSelection;
}

// Each paragraph mark in the range becomes CR LF. From the start of "ab" to behind the "c" of a
// following "cd" gives "ab", a line end and "c"; a line end closes the text only if the range goes
// past the last mark.
QString TMvTextStorage::GetText(const TMvSelection& selection) const {
    if (selection.IsEmpty()) {
        return {};
    }
    const TMvPosition& start = selection.Start();
    const TMvPosition& end = selection.End();
    QString text;
    for (int i = start.Paragraph()->Index(); i <= end.Paragraph()->Index(); ++i) {
        TMvParagraph* p = Paragraphs(i);
        const int from = i == start.Paragraph()->Index() ? start.Offset() : 0;
        const auto* textParagraph = dynamic_cast<const TMvTextParagraph*>(p);
        const int mark = textParagraph ? textParagraph->ParagraphMarkOffset() : p->Length();
        if (i < end.Paragraph()->Index()) {
            text += p->GetText(from, mark) + QStringLiteral("\r\n");
        } else {
            text += p->GetText(from, end.Offset());
            if (end.Offset() > mark) {
                text += QStringLiteral("\r\n");
            }
        }
    }
    return text;
}

// ---- brackets, modes, counters ----

void TMvTextStorage::BeginUpdate(bool suppressRecording) {
    // Brackets nest by counting; listeners are told when the count is back at 0.
    ++FUpdateLock;
    if (suppressRecording) {
        ++FRecordingLock;
    }
}

void TMvTextStorage::EndUpdate() {
    if (FUpdateLock > 0) {
        --FUpdateLock;
    }
    if (FUpdateLock == 0) {
        // The recording lock is released with the outermost bracket only, so once an inner bracket
        // suppresses recording, it stays off for the rest of the outer one.
        FRecordingLock = 0;
        TellListeners();
    }
}

void TMvTextStorage::BeginChange() {
    ++FChangeNesting;
}

void TMvTextStorage::EndChange(quint8 flags, TMvParagraph* first, int startOffset,
                               TMvParagraph* last, int endOffset) {
    if (FChangeNesting <= 0) {
        throw EError(QStringLiteral("????"));
    }
    // Of nested changes only the outermost gets past this line, so its range and flags must cover
    // what the inner ones did.
    if (--FChangeNesting > 0 || FLoading || FDestroying) {
        return;
    }
    // Changes of display alone and text that objects refresh themselves do not count as
    // modifications. Template and protected mode have separate counters, and other modes raise
    // neither.
    if ((flags & TMvTextChange::cfDisplay) == 0 && FObjectUpdateLock == 0) {
        if (FTextMode == tmTemplate) {
            ++FTemplateModified;
        } else if (FTextMode == tmProtected) {
            ++FProtectedModified;
        }
    }
    if (FRecordingLock == 0) {
        FChanges.AddChange(first, startOffset, last, endOffset, flags);
    }
    // Runs at the end of a change, when the text is settled, so an object emptied for a moment
    // within the change is not removed too early.
    RemoveEmptiedObjects();
    TellListeners();
}

void TMvTextStorage::EndObjectUpdate() {
    if (FObjectUpdateLock > 0) {
        --FObjectUpdateLock;
    }
    TellListeners();
}

// Takes no part in the nesting and leaves the counters and emptied objects alone, unlike
// EndChange.
void TMvTextStorage::NoteWholeTextChanged(quint8 flags) {
    // Only recorded: whoever rebuilds the text decides whether it counts as a modification.
    if (FRecordingLock == 0) {
        FChanges.AddChange(nullptr, 0, nullptr, 0, flags);
    }
    TellListeners();
}

// Returns the key stored with the listener; keys only count up, so an old key cannot remove a
// newer listener.
int TMvTextStorage::AddContentsListener(ContentsListener listener) {
    FListeners.emplace_back(FNextListenerKey, std::move(listener));
    return FNextListenerKey++;
}

void TMvTextStorage::RemoveContentsListener(int key) {
    std::erase_if(FListeners, [key](const auto& entry) { return entry.first == key; });
}

// Called wherever a lock is released or a change recorded, and does nothing until all of them are
// open. The pending changes then go out together, followed by one reformat.
void TMvTextStorage::TellListeners() {
    if (FListeners.empty() || FChanges.Count() == 0 || FChangeNesting > 0 || FUpdateLock > 0 ||
        FObjectUpdateLock > 0 || FLoading || FDestroying) {
        return;
    }
    // Taken first: a listener may change the text again, which makes new pending changes, or
    // remove itself.
    std::vector<TMvContentsChange> told;
    told.reserve(static_cast<size_t>(FChanges.Count()));
    for (int i = 0; i < FChanges.Count(); ++i) {
        const TMvTextChange& change = *FChanges.Items(i);
        told.push_back({change.Range.Anchor(), change.Range.Active(), change.Flags});
    }
    FChanges.ClearAll();
    // The loop runs over a copy, so listeners can be added or removed during the calls. One
    // removed meanwhile is still called until this round ends.
    const auto listeners = FListeners;
    for (const TMvContentsChange& change : told) {
        for (const auto& [key, listener] : listeners) {
            listener(change);
        }
    }
    Reformat();
}

void TMvTextStorage::Reformat() {
    if (FFormatter && !FLoading && !FDestroying) {
        FFormatter->Reformat();
    }
}

// Views take the first free slot, and a slot number stays the same while the view is attached.
// When all slots are in use, it throws.
int TMvTextStorage::AddView(IMvTextView& view) {
    const auto free = std::find(FViews.begin(), FViews.end(), nullptr);
    if (free == FViews.end()) {
        throw EError(QStringLiteral("!!!!"));
    }
    *free = &view;
    view.SetSlot(static_cast<int>(free - FViews.begin()));
    return view.Slot();
}

// The slot is emptied, not closed up, so the other views keep their numbers.
void TMvTextStorage::RemoveView(IMvTextView& view) {
    for (IMvTextView*& slot : FViews) {
        if (slot == &view) {
            slot = nullptr;
        }
    }
    view.SetSlot(-1);
}

// A slot number counts only if the entry there points back to the object, so a number left over
// from an earlier list does no harm.
bool TMvTextStorage::IsNotedMoved(const TMvTextObject& object) const {
    const int slot = object.FMovedSlot;
    return slot >= 0 && slot < static_cast<int>(FMovedObjects.size()) &&
           FMovedObjects[static_cast<size_t>(slot)] == &object;
}

// A change in a long paragraph moves every object after it: the list is checked by the object's
// own slot, not searched.
void TMvTextStorage::NoteObjectMoved(TMvTextObject& object) {
    if (!IsNotedMoved(object)) {
        object.FMovedSlot = static_cast<int>(FMovedObjects.size());
        FMovedObjects.push_back(&object);
    }
}

void TMvTextStorage::ForgetObject(TMvTextObject& object) {
    // A freed object's children went to its parent.
    FInputIdsStale = true;
    if (IsNotedMoved(object)) {
        // The entry becomes null instead of being erased, since erasing would shift the slots that
        // other objects remember.
        FMovedObjects[static_cast<size_t>(object.FMovedSlot)] = nullptr;
    }
    object.FMovedSlot = -1;
}

// Objects that live on must lose their slot numbers together with the list.
void TMvTextStorage::ForgetMovedObjects() {
    for (TMvTextObject* object : FMovedObjects) {
        if (object) {
            object->FMovedSlot = -1;
        }
    }
    FMovedObjects.clear();
}

// Deletes the noted objects that have no text or range left. It works until the list is empty
// rather than over a fixed count, because deleting one object can note others, such as its parent.
void TMvTextStorage::RemoveEmptiedObjects() {
    // An object without its range cannot be kept either: nothing could write or show it.
    while (!FMovedObjects.empty()) {
        TMvTextObject* object = FMovedObjects.back();
        FMovedObjects.pop_back();
        if (!object) {
            continue;  // destroyed since it was noted
        }
        // Reset before the object is judged, so it can be noted again later.
        object->FMovedSlot = -1;
        // A busy object is dropped from the list without being judged; it is looked at again when
        // its busy count returns to 0.
        if (object->List() == &FObjects && object->BusyCount() == 0 &&
            (!object->IsPlaced() || object->HoldsNoText())) {
            FObjects.Delete(object->Index());
        }
    }
}

void TMvTextStorage::SetModified(int templateCount, int protectedCount) {
    FTemplateModified = templateCount;
    FProtectedModified = protectedCount;
}

void TMvTextStorage::SetFormModified(bool modified) {
    // Setting it keeps a higher count, so 5 stays 5 and 0 becomes 1; clearing it gives 0. The
    // template counter is untouched.
    FProtectedModified = modified ? std::max(FProtectedModified, 1) : 0;
}

// Leaves the active object while the old mode still holds, then keeps or restores field values,
// and switches the mode after that. Going from template to protected sets the values aside, and
// going back brings them in again.
void TMvTextStorage::SetTextMode(TMvTextMode mode) {
    if (mode == FTextMode) {
        return;
    }
    TMvUpdateBracket update(*this);
    auto leaveActive = [this] {
        TMvTextObject* active = TMvTextObject::ActiveObject();
        // The active object is shared by the whole program, so one belonging to another document
        // must be left alone.
        if (active && active->Document() == this) {
            TMvTextObject* next = nullptr;
            active->Deactivate(TMvTextObject::erModeChange, next);
        }
    };
    leaveActive();
    QString restoreFailure;
    if (mode == tmProtected && FTextMode == tmTemplate) {
        KeepFieldValues();
    } else if (mode == tmTemplate && FTextMode == tmProtected && FFieldValues) {
        restoreFailure = RestoreFieldValues();
    }
    FTextMode = mode;
    for (int i = 0; i < FObjects.Count(); ++i) {
        FObjects.Items(i)->TextModeChanged();
    }
    NoteWholeTextChanged(TMvTextChange::cfDisplay);
    if (mode == tmPreview) {
        // Done a second time because the steps since may have made an object active, and preview
        // has none.
        leaveActive();
    } else if (mode == tmProtected && OnEditField) {
        // Offers the first field in list order that may be edited, and no further one.
        for (int i = 0; i < FObjects.Count(); ++i) {
            TMvTextObject* object = FObjects.Items(i);
            if (object->IsInputClass() && object->AllowEdit()) {
                OnEditField(*object);
                break;
            }
        }
    }
    // Thrown last, so a value that could not be restored does not leave the mode half changed.
    if (!restoreFailure.isEmpty()) {
        throw EError(restoreFailure);
    }
}

// Records each field's number, copy number and value and each region's row count, then cuts the
// regions to one row. An earlier record is replaced.
void TMvTextStorage::KeepFieldValues() {
    FFieldValues = std::make_unique<FieldValueRecord>();
    std::vector<TMvTextObject*> regions;
    for (int i = 0; i < FObjects.Count(); ++i) {
        TMvTextObject* object = FObjects.Items(i);
        if (object->IsInputClass()) {
            FFieldValues->fields.push_back(
                {object->InputID(), object->CopyNumber(), object->FieldValue()});
        } else if (object->RepetitionCount() > 0) {
            FFieldValues->repetitions.push_back(object->RepetitionCount());
            regions.push_back(object);
        }
    }
    // Waits until the recording is complete: shrinking a region removes fields from the list,
    // whose values would be missed.
    for (TMvTextObject* region : regions) {
        region->SetRepetitionCount(1);
    }
}

QString TMvTextStorage::RestoreFieldValues() {
    // Moved out, so the record is used once and a later switch does not bring old values back.
    const std::unique_ptr<FieldValueRecord> record = std::move(FFieldValues);
    std::vector<TMvTextObject*> regions;
    for (int i = 0; i < FObjects.Count(); ++i) {
        if (FObjects.Items(i)->RepetitionCount() > 0) {
            regions.push_back(FObjects.Items(i));
        }
    }
    // The rows come back before the values, because the fields of the copied rows must exist to be
    // found. Regions are matched by order, and a surplus on either side is skipped.
    for (size_t i = 0; i < regions.size() && i < record->repetitions.size(); ++i) {
        regions[i]->SetRepetitionCount(record->repetitions[i]);
    }
    QString failure;
    for (const FieldValueRecord::Field& field : record->fields) {
        TMvTextObject* object = FindInputObject(field.id, field.copyNumber);
        // A field removed since the record was made is passed over.
        if (!object) {
            continue;
        }
        try {
            object->SetFieldValue(field.value);
        } catch (const EError& e) {
            // A value the field refuses leaves it unassigned, and the rest are still restored; the
            // first error message is returned for the caller to report.
            object->SetFieldValue(QVariant());
            if (failure.isEmpty()) {
                failure = e.Message();
            }
        }
    }
    return failure;
}

TMvTextObject* TMvTextStorage::FirstInputObject() const {
    for (int i = 0; i < FObjects.Count(); ++i) {
        if (FObjects.Items(i)->IsInputClass()) {
            return FObjects.Items(i);
        }
    }
    return nullptr;
}

// Both numbers are needed, as the copies of a field in a region's rows share the same input
// number.
TMvTextObject* TMvTextStorage::FindInputObject(int id, int copyNumber) const {
    for (int i = 0; i < FObjects.Count(); ++i) {
        TMvTextObject* object = FObjects.Items(i);
        if (object->IsInputClass() && object->InputID() == id &&
            object->CopyNumber() == copyNumber) {
            return object;
        }
    }
    return nullptr;
}

// Walks the list as a ring, so the search goes past either end and comes round. Without accept,
// any other field will do; null means there is none.
TMvTextObject* TMvTextStorage::NextInputObject(
    const TMvTextObject& from, bool forward,
    const std::function<bool(const TMvTextObject&)>& accept) const {
    const int count = FObjects.Count();
    const int start = from.List() == &FObjects ? from.Index() : 0;
    for (int step = 1; step < count; ++step) {
        // Adding count after the first remainder keeps backward steps from going negative: with 5
        // objects, three steps back from 1 give -2, then 3.
        const int i = ((forward ? start + step : start - step) % count + count) % count;
        TMvTextObject* object = FObjects.Items(i);
        if (object != &from && object->IsInputClass() && (!accept || accept(*object))) {
            return object;
        }
    }
    return nullptr;
}

// Counts the fields with a number both in total and per parent, so NumberInputObject can work out
// how many are not siblings.
void TMvTextStorage::IndexInputObject(const TMvTextObject& object) {
    InputIdGroup& group = FInputIds[object.InputID()];
    ++group.count;
    ++group.byParent[object.Parent()];
}

// Leaves out the field being numbered, so it does not appear as a rival for its own number.
void TMvTextStorage::RebuildInputIds(const TMvTextObject& except) {
    FInputIds.clear();
    for (int i = 0; i < FObjects.Count(); ++i) {
        const TMvTextObject* other = FObjects.Items(i);
        if (other != &except && other->IsInputClass()) {
            IndexInputObject(*other);
        }
    }
    FInputIdsStale = false;
}

// Gives a field a number that is unique except among copies under the same parent. A free number
// is kept; a missing or taken one is replaced.
void TMvTextStorage::NumberInputObject(TMvTextObject& object) {
    // The index is current when the list changed by nothing but this field's joining it.
    const bool listed = object.List() == &FObjects;
    if (FInputIdsStale || FObjects.Generation() != FInputIdsGeneration + (listed ? 1 : 0)) {
        RebuildInputIds(object);
    }
    // Noted before non-fields return, so an ordinary object joining the list does not force a
    // rebuild at the next field.
    FInputIdsGeneration = FObjects.Generation();
    if (!object.IsInputClass()) {
        return;
    }
    const int id = object.InputID();
    bool taken = false;
    if (id >= 0) {
        // The copies of a field in the rows of a region share its number: another field with
        // the number takes it unless it is a sibling.
        const auto group = FInputIds.find(id);
        if (group != FInputIds.end()) {
            const TMvTextObject* parent = object.Parent();
            const auto siblings = parent ? group->second.byParent.find(parent)
                                         : group->second.byParent.end();
            // With three fields numbered 7, two of them under the same parent as this one, one
            // other remains and the number is taken. A field without a parent has no siblings to
            // discount.
            const int others = group->second.count -
                               (siblings == group->second.byParent.end() ? 0 : siblings->second);
            taken = others > 0;
        }
    }
    if (id < 0 || taken) {
        object.SetInputID(FNextInputID++);
    } else {
        // Keeps the counter above every number kept: with the counter at 4, keeping 9 moves it to
        // 10, so no later field is given 9.
        FNextInputID = std::max(FNextInputID, id + 1);
    }
    if (listed) {
        IndexInputObject(object);
    }
}

quint8 TMvTextStorage::DisplayFlags() const {
    // Preview has its own set of flags; the other modes share one.
    return FDisplayFlags[FTextMode == tmPreview ? 1 : 0];
}

// Changes only the set of the present mode, and setting the same flags again causes no
// reformatting.
void TMvTextStorage::SetDisplayFlags(quint8 flags) {
    quint8& current = FDisplayFlags[FTextMode == tmPreview ? 1 : 0];
    if (current != flags) {
        current = flags;
        // What is shown changes the widths and lines of the whole text.
        NoteWholeTextChanged(TMvTextChange::cfDisplay);
    }
}

// ---- streaming ----

const TMvPropertyList& TMvTextStorage::Properties() const {
    // Built on the first call and shared by all documents.
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvTextStorage>(&ClassProperties(), [](auto& p) {
            p.Enum("MeasurementUnit", mvunits::MeasurementUnitType(),
                   &TMvTextStorage::MeasurementUnit, &TMvTextStorage::SetMeasurementUnit,
                   muCentimeters);
            p.Object("DefaultPageStyle", &TMvTextStorage::DefaultPageStyleObject);
        });
    return list;
}

// The order matters: text refers to styles and objects refer to text, and the read methods check
// the stage reached to refuse parts that come out of turn.
void TMvTextStorage::DefineProperties(TMvFiler& filer) {
    filer.DefineProperty(
        "StyleList", [this](TMvReader& r) { ReadStyleList(r); },
        [this](TMvWriter& w) { WriteStyleList(w); }, true);
    filer.DefineProperty(
        "Text", [this](TMvReader& r) { ReadText(r); },
        [this](TMvWriter& w) {
            mvstream::WriteProperties(w, FFlows);
            w.WriteListEnd();
        },
        true);
    filer.DefineProperty(
        "ObjectList", [this](TMvReader& r) { ReadObjects(r); },
        [this](TMvWriter& w) {
            mvstream::WriteProperties(w, FObjects);
            w.WriteListEnd();
        },
        true);
}

void TMvTextStorage::WriteStyleList(TMvWriter& writer) const {
    mvstream::WriteProperties(writer, FStyles);
    writer.WriteListEnd();
    // The defaults are stored as places in the list just written, and ReadStyleList reads them in
    // this same order.
    writer.WriteInteger(FDefaultParagraphStyle->Index());
    writer.WriteInteger(FDefaultCharStyle->Index());
}

QByteArray TMvTextStorage::StyleListData() const {
    TMvWriter writer;
    WriteStyleList(writer);
    return writer.Data();
}

void TMvTextStorage::ReadStyleList(TMvReader& reader) {
    // The parts come once each, in order: styles, text, objects.
    if (FLoadStage != 0 || ParagraphCount() != 0) {
        TMvReader::InvalidValue();
    }
    // Cleared before reading, as the styles they point to may not survive it.
    FDefaultParagraphStyle = nullptr;
    FDefaultCharStyle = nullptr;
    mvstream::ReadProperties(reader, FStyles);
    const int paragraph = reader.ReadInteger();
    const int character = reader.ReadInteger();
    if (paragraph < 0 || paragraph >= FStyles.Count() || character < 0 ||
        character >= FStyles.Count()) {
        TMvReader::InvalidValue();
    }
    // An index can be in range yet name a style of the other kind; the cast then gives null and
    // the data is refused.
    FDefaultParagraphStyle = dynamic_cast<TMvParagraphStyle*>(FStyles.Items(paragraph));
    FDefaultCharStyle = dynamic_cast<TMvCharStyle*>(FStyles.Items(character));
    // The defaults are named styles, which stay in the list while nothing uses them.
    if (!FDefaultParagraphStyle || !FDefaultCharStyle ||
        FDefaultParagraphStyle->StyleName().isEmpty() || FDefaultCharStyle->StyleName().isEmpty()) {
        FDefaultParagraphStyle = nullptr;
        FDefaultCharStyle = nullptr;
        TMvReader::InvalidValue();
    }
    ForgetStyleUses();
    FLoadStage = 1;
}

void TMvTextStorage::ForgetStyleUses() {
    // The paragraphs and runs read next count the uses again.
    for (int i = 0; i < FStyles.Count(); ++i) {
        FStyles.Items(i)->ResetUseCount();
    }
}

// The flow is set before the insertion because the paragraphs array chooses between its head and
// tail by it. The paragraph becomes the flow's last, so paragraphs must arrive in text order.
void TMvTextStorage::AppendLoadedParagraph(std::unique_ptr<TMvParagraph> paragraph, TMvFlow& flow) {
    TMvParagraph* raw = paragraph.get();
    raw->SetFlow(&flow);
    FParagraphs.InsertAt(ParagraphCount(), paragraph.release());
    if (!flow.First()) {
        flow.SetFirst(raw);
    }
    flow.SetLast(raw);
}

// A missing style list is accepted, and the present default styles then serve. The section count
// and table index are worked out afresh, as reading fills only the arrays.
void TMvTextStorage::ReadText(TMvReader& reader) {
    if (FLoadStage > 1 || ParagraphCount() != 0) {
        TMvReader::InvalidValue();
    }
    mvstream::ReadProperties(reader, FFlows);
    CheckLoadedText();
    RecountSections();
    RebuildTableIndex();
    FLoadStage = 2;
}

// Enforces what the rest of the code takes for granted: the first flow is a section, no flow is
// empty, each cell has its table, and the flows are strictly sorted, so two of equal order are
// refused as well.
void TMvTextStorage::CheckLoadedText() const {
    if (FFlows.Count() == 0 || !FFlows.Items(0)->IsSection()) {
        TMvReader::InvalidValue();
    }
    for (int i = 0; i < FFlows.Count(); ++i) {
        const TMvFlow* flow = FFlows.Items(i);
        if (flow->ParagraphCount() == 0) {
            TMvReader::InvalidValue();
        }
        if (!flow->IsSection() && !static_cast<const TMvTableCell*>(flow)->Table()) {
            TMvReader::InvalidValue();
        }
        // Sections first, cells in table order: the array must be sorted as read.
        if (i > 0 && FFlows.Items(i - 1)->Compare(*flow) >= 0) {
            TMvReader::InvalidValue();
        }
    }
}

void TMvTextStorage::ReadObjects(TMvReader& reader) {
    // Objects need the finished text to place their ends in, and a second object list is refused
    // because the stage has moved on.
    if (FLoadStage != 2) {
        TMvReader::InvalidValue();
    }
    mvstream::ReadProperties(reader, FObjects);
    FLoadStage = 3;
}

// Writes signature, class name, empty name, properties and two list ends; ReadComponent expects
// exactly this order.
void TMvTextStorage::WriteComponent(TMvWriter& writer) const {
    writer.WriteRaw("TPF0");
    writer.WriteStr(StaticClassName);
    writer.WriteStr({});  // the component name: documents have none
    mvstream::WriteProperties(writer, *this);
    writer.WriteListEnd();  // the properties
    writer.WriteListEnd();  // the (absent) child components
}

// Replaces the whole document with the one in the stream. While the loading flag is up, changes
// are neither recorded nor told; on success or failure a single change over the whole text
// follows.
void TMvTextStorage::ReadComponent(TMvReader& reader) {
    FLoading = true;
    try {
        Clear();
        FDefaultPageStyle.Reset();
        // Matches the default given in Properties, so a stream that does not mention the unit
        // reads as centimetres whatever was set before.
        FMeasurementUnit = muCentimeters;
        FLoadStage = 0;
        char signature[4];
        reader.ReadRaw(signature, 4);
        if (QByteArrayView(signature, 4) != "TPF0" || reader.ReadStr() != StaticClassName) {
            TMvReader::InvalidValue();
        }
        // The name is read to move past it, and its value is ignored.
        reader.ReadStr();
        mvstream::ReadProperties(reader, *this);
        reader.ReadListEnd();
        // Styles and objects may be absent, but a document without text is refused.
        if (FLoadStage < 2) {
            TMvReader::InvalidValue();  // no text
        }
    } catch (...) {
        // What was read may be half a document: start again from a new one.
        Clear();
        // The styles go after the text that uses them, and the defaults must be back before Reset
        // creates the first paragraph.
        FStyles.ClearAll();
        CreateDefaultStyles();
        Reset();
        // Lowered before the change is noted, since listeners are not told while the document
        // loads.
        FLoading = false;
        FLoadStage = 0;
        NoteWholeTextChanged(TMvTextChange::cfText | TMvTextChange::cfFormat);
        throw;
    }
    FLoading = false;
    FLoadStage = 0;
    NoteWholeTextChanged(TMvTextChange::cfText | TMvTextChange::cfFormat);
}
