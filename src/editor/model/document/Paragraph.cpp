/*
 * Implements the paragraphs of a document: text paragraphs, which keep characters, widths, style
 * runs and object runs as parallel sequences of one length, and table paragraphs, which map a grid
 * of cells to offsets. Inserting or deleting text changes the four sequences together inside a
 * change bracket, then shifts bookmarks and laid-out lines, then records the range. The base class
 * keeps bookmarks sorted by offset, and its lookups depend on that order. Reading takes the style
 * index first, then the properties, and AfterRead checks the result.
 */
#include "editor/model/document/Paragraph.h"

#include <QVarLengthArray>
#include <algorithm>

#include "editor/model/document/Brackets.h"
#include "editor/model/document/TextStorage.h"
#include "platform/text/CodePage.h"

namespace {

constexpr int MaxColumns = 63;  // the most a row of a word processor holds
// Bounds columns times rows when a table is read; with 63 columns it allows 16644 rows.
constexpr int MaxGridPositions = 1 << 20;

// A paragraph can be read only into a flow; any other owner, null included, is refused.
TMvFlow& OwnerFlow(TMvStreamable* owner) {
    auto* flow = dynamic_cast<TMvFlow*>(owner);
    if (!flow) {
        TMvReader::InvalidValue();
    }
    return *flow;
}

// The index must lie within the document's style list and name a paragraph style. The same list
// also holds character styles, which the cast turns away.
TMvParagraphStyle* ReadStyleHeader(TMvReader& reader, TMvTextStorage& document) {
    const int index = reader.ReadInteger();
    if (index < 0 || index >= document.Styles().Count()) {
        TMvReader::InvalidValue();
    }
    auto* style = dynamic_cast<TMvParagraphStyle*>(document.Styles().Items(index));
    if (!style) {
        TMvReader::InvalidValue();
    }
    return style;
}

// A text as the ANSI code page holds it (characters it lacks become "?"), upper-cased for a
// search that ignores case.
QString SearchForm(QStringView text, bool matchCase) {
    // Both the searched text and the wanted text pass through here, so two different characters
    // that the code page lacks both become "?" and match each other.
    const QString converted = codepage::FromAnsi(codepage::ToAnsi(text));
    return matchCase ? converted : converted.toUpper();
}

// The characters that end a word for a whole-word search: the controls of the text (tabs,
// line breaks, the paragraph mark, the object text delimiters), the hyphens and spaces.
bool IsWordSeparator(QChar c) {
    switch (c.unicode()) {
        case 7:
        case 9:
        case 11:
        case 12:
        case 13:
        case 14:
        case 19:
        case 21:
        case 30:
        case 31:
        case 32:
        case 160:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---- object runs ----

TMvTextObject* TMvObjectArray::ObjectAt(int i) const {
    return static_cast<TMvTextObject*>(ItemAt(i));
}

// Only the object's index is written; -1 stands for characters that belong to no object.
void TMvObjectArray::WriteItem(TMvWriter& writer, TMvArrayItem* item) const {
    writer.WriteInteger(item ? item->Index() : -1);
}

TMvArrayItem* TMvObjectArray::ReadItem(TMvReader&) {
    TMvReader::InvalidValue();  // object runs are rebuilt, never read
}

// ---- paragraphs ----

TMvParagraph::TMvParagraph(TMvTextStorage& document, TMvFlow* flow, TMvParagraphStyle* style)
    : FDocument(&document), FFlow(flow) {
    // Goes through AssignStyle so that the new paragraph is counted among the users of its style.
    AssignStyle(style ? style : document.DefaultParagraphStyle());
}

TMvParagraph::TMvParagraph(TMvReader& reader, TMvStreamable* owner)
    : FDocument(&OwnerFlow(owner).Document()), FFlow(&OwnerFlow(owner)) {
    // The counterpart of WriteHeader: the style index comes ahead of the paragraph's properties.
    AssignStyle(ReadStyleHeader(reader, *FDocument));
}

TMvParagraph::~TMvParagraph() {
    // Positions into a paragraph that is going away are left unplaced, never dangling.
    for (TMvBookmark* bookmark : FBookmarks) {
        bookmark->Detach();
    }
    if (FStyle) {
        FStyle->ChangeUseCount(-1);
    }
}

TMvStyleList& TMvParagraph::Styles() const {
    return FDocument->Styles();
}

// Moves this paragraph's use from one style to the other. The new style is counted first and the
// old one released last, when FStyle no longer points to it. Assigning the current style again
// leaves the counts alone.
void TMvParagraph::AssignStyle(TMvParagraphStyle* style) {
    if (style == FStyle) {
        return;
    }
    if (style) {
        style->ChangeUseCount(1);
    }
    TMvParagraphStyle* old = FStyle;
    FStyle = style;
    if (old) {
        old->ChangeUseCount(-1);
    }
}

// Paragraphs stand in one list for the whole document. From the last paragraph of a flow the walk
// goes on only when both flows are sections, so it runs through the body text from section to
// section but ends at the end of a table cell.
TMvParagraph* TMvParagraph::Next() const {
    const int next = Index() + 1;
    if (!FFlow || next >= FDocument->ParagraphCount()) {
        return nullptr;
    }
    TMvParagraph* candidate = FDocument->Paragraphs(next);
    if (FFlow->Last() != this || (FFlow->IsSection() && candidate->Flow()->IsSection())) {
        return candidate;
    }
    return nullptr;
}

// Mirrors Next at the first paragraph of a flow.
TMvParagraph* TMvParagraph::Prior() const {
    const int prior = Index() - 1;
    if (!FFlow || prior < 0) {
        return nullptr;
    }
    TMvParagraph* candidate = FDocument->Paragraphs(prior);
    if (FFlow->First() != this || (FFlow->IsSection() && candidate->Flow()->IsSection())) {
        return candidate;
    }
    return nullptr;
}

// The paragraph mark is the last stop: with "ab" and its mark the offsets are 0, 1 and 2, then
// offset 0 of the next paragraph. When there is none, the position stays as it was.
bool TMvParagraph::NextPosition(TMvPosition& position) {
    if (position.Offset() < ParagraphMarkOffset()) {
        position.SetPosition(this, position.Offset() + 1);
        return true;
    }
    TMvParagraph* next = Next();
    if (!next) {
        return false;
    }
    position.SetPosition(next, 0);
    return true;
}

bool TMvParagraph::PriorPosition(TMvPosition& position) {
    if (position.Offset() > 0) {
        // The minimum pulls an offset beyond the text back to its end.
        position.SetPosition(this, std::min(position.Offset() - 1, Length()));
        return true;
    }
    TMvParagraph* prior = Prior();
    if (!prior) {
        return false;
    }
    position.SetPosition(prior, prior->ParagraphMarkOffset());
    return true;
}

namespace {

bool OffsetBefore(const TMvBookmark* b, int offset) { return b->Offset() < offset; }
bool OffsetAfter(int offset, const TMvBookmark* b) { return offset < b->Offset(); }

// A long paragraph is most often edited near its end (a region's new rows go there): the
// last few bookmarks are looked at before the list is halved.
constexpr int NearEnd = 8;

}  // namespace

// Finds the first bookmark beyond the offset. The loop steps back over bookmarks that all lie
// beyond it, so when it gives up, the binary search needs to cover only the part before i. With
// bookmarks at 2, 5, 5 and 9, offset 5 gives the one at 9.
std::vector<TMvBookmark*>::iterator TMvParagraph::FirstAfter(int offset) {
    auto i = FBookmarks.end();
    for (int n = 0; n < NearEnd && i != FBookmarks.begin(); ++n, --i) {
        if ((*(i - 1))->Offset() <= offset) {
            return i;
        }
    }
    return std::upper_bound(FBookmarks.begin(), i, offset, OffsetAfter);
}

// The strict comparison finds the first bookmark at the offset itself, if there is one: with
// bookmarks at 2, 5, 5 and 9, offset 5 gives the first 5.
std::vector<TMvBookmark*>::iterator TMvParagraph::FirstFrom(int offset) {
    auto i = FBookmarks.end();
    for (int n = 0; n < NearEnd && i != FBookmarks.begin(); ++n, --i) {
        if ((*(i - 1))->Offset() < offset) {
            return i;
        }
    }
    return std::lower_bound(FBookmarks.begin(), i, offset, OffsetBefore);
}

// A new bookmark goes behind those already at the same offset.
void TMvParagraph::RegisterBookmark(TMvBookmark* bookmark, int offset) {
    FBookmarks.insert(FirstAfter(offset), bookmark);
}

// Searches by the bookmark's own offset and then through the ties. It works only while that offset
// is the one the list is sorted by, so it has to run before the offset is changed.
std::vector<TMvBookmark*>::iterator TMvParagraph::FindBookmark(const TMvBookmark* bookmark) {
    auto i = FirstFrom(bookmark->Offset());
    while (i != FBookmarks.end() && (*i)->Offset() == bookmark->Offset() && *i != bookmark) {
        ++i;
    }
    return i != FBookmarks.end() && *i == bookmark ? i : FBookmarks.end();
}

void TMvParagraph::UnregisterBookmark(TMvBookmark* bookmark) {
    // A bookmark missing from the list is tolerated: the list is only an index.
    if (const auto i = FindBookmark(bookmark); i != FBookmarks.end()) {
        FBookmarks.erase(i);
    }
}

// Called before the bookmark takes its new offset: it moves to its new place in the order,
// past the bookmarks between the two offsets only.
void TMvParagraph::MoveBookmark(TMvBookmark* bookmark, int offset) {
    const auto i = FindBookmark(bookmark);
    if (i == FBookmarks.end()) {
        return;
    }
    // The rotation leaves the other bookmarks in their order. With offsets 1, 3, 5 and 8, moving 3
    // to 6 finds the place of 8 and gives 1, 5, 3, 8; the list is sorted again once the caller has
    // stored the 6. A bookmark moving forward lands behind those at its new offset, one moving
    // back lands before them.
    if (offset > bookmark->Offset()) {
        const auto to = std::upper_bound(i + 1, FBookmarks.end(), offset, OffsetAfter);
        std::rotate(i, i + 1, to);
    } else {
        const auto to = std::lower_bound(FBookmarks.begin(), i, offset, OffsetBefore);
        std::rotate(to, i, i + 1);
    }
}

void TMvParagraph::AdjustBookmarks(int offset, int delta) {
    // Only the bookmarks from the offset on move. Those after it keep their order (a deletion
    // gathers some at the offset); at the offset itself, those that move with inserted text
    // go after those that stay before it.
    const auto from = FirstFrom(offset);
    const auto ties = std::upper_bound(from, FBookmarks.end(), offset, OffsetAfter);
    const auto staysBefore = [](const TMvBookmark* b) { return b->StayBefore(); };
    // Tested first because stable_partition may allocate a buffer, and the ties are often in order
    // already.
    if (!std::is_partitioned(from, ties, staysBefore)) {
        std::stable_partition(from, ties, staysBefore);
    }
    // An edit moves a few bookmarks as a rule: they are kept without an allocation.
    QVarLengthArray<TMvBookmark*, 32> moved;
    for (auto i = from; i != FBookmarks.end(); ++i) {
        TMvBookmark* b = *i;
        const int d = b->Offset();
        if (d > offset || !b->StayBefore()) {
            // Deleting 4 characters at offset 10 takes a bookmark from 20 to 16, while one at 12
            // would come to 8 and is held at 10. The offset is written directly, without
            // MoveBookmark, because the order of the list already fits the new values.
            b->FOffset = std::max(d + delta, offset);
            moved.push_back(b);
        }
    }
    // Changes are announced only when every offset is final, so a handler that looks at another
    // bookmark of this paragraph does not find it half adjusted.
    for (TMvBookmark* b : moved) {
        b->FireChange();
    }
}

void TMvParagraph::AdjustLines(int offset, int delta) {
    // Lines are kept and adjusted here, unlike in Split and JoinNext, which drop them.
    for (const auto& line : FLines) {
        line->AdjustAfterEdit(offset, delta);
    }
}

// Moves the bookmarks from an offset on to another paragraph, where `from` becomes `shift`: with
// from 7 and shift 0 a bookmark at 9 arrives at 2. At `from` itself those that stay before it
// remain, except when from is 0: then the whole content moves and every bookmark goes along.
void TMvParagraph::MoveBookmarksTo(int from, int shift, TMvParagraph& target) {
    std::vector<TMvBookmark*> moving;
    for (TMvBookmark* b : FBookmarks) {
        const int d = b->Offset();
        if (from == 0 || d > from || (d == from && !b->StayBefore())) {
            moving.push_back(b);
        }
    }
    // The bookmarks were gathered beforehand, so moving them does not disturb a walk over
    // FBookmarks. Notices follow in a second loop, when all have arrived.
    for (TMvBookmark* b : moving) {
        b->Shift(&target, std::max(b->Offset() - from, 0) + shift);
    }
    for (TMvBookmark* b : moving) {
        b->FireChange();
    }
}

void TMvParagraph::DetachBookmarks(const std::vector<TMvBookmark*>& bookmarks) {
    // Detached first, a bookmark still in a paragraph's list names another paragraph (none),
    // which is how one pass over each list finds those that go.
    std::vector<TMvParagraph*> holders;
    for (TMvBookmark* b : bookmarks) {
        if (TMvParagraph* p = b->Paragraph()) {
            // The flag marks a paragraph already noted, so each stands in holders once without a
            // search. Bookmarks that have no paragraph are skipped.
            if (!p->FLosingBookmarks) {
                p->FLosingBookmarks = true;
                holders.push_back(p);
            }
            b->Detach();
        }
    }
    for (TMvParagraph* p : holders) {
        std::erase_if(p->FBookmarks, [p](const TMvBookmark* b) { return b->Paragraph() != p; });
        p->FLosingBookmarks = false;
    }
}

void TMvParagraph::WriteHeader(TMvWriter& writer) const {
    writer.WriteInteger(FStyle->Index());
}

// ---- text paragraphs ----

TMvTextParagraph::TMvTextParagraph(TMvTextStorage& document, TMvFlow* flow,
                                   TMvParagraphStyle* style)
    : TMvParagraph(document, flow, style), FStyles(document.Styles()) {
    EnsureParagraphMark();
}

// Leaves the text empty, without a mark: ReadChars fills it, and AfterRead adds a mark if the data
// had none.
TMvTextParagraph::TMvTextParagraph(TMvReader& reader, TMvStreamable* owner)
    : TMvParagraph(reader, owner), FStyles(Styles()) {}

// An impossible range is clamped rather than refused; a start beyond the end, or an end before the
// start, gives an empty string.
QString TMvTextParagraph::GetText(int from, int to) const {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    return FChars.mid(from, to - from);
}

TMvTextObject* TMvTextParagraph::ObjectOfChar(int offset) const {
    return FObjects.ObjectAt(offset);
}

// Answers Length() when the mark is missing, as it is for a moment during a split or a join.
// Comparing the result with Length() is how JoinNext tests for the mark.
int TMvTextParagraph::ParagraphMarkOffset() const {
    return !FChars.isEmpty() && FChars.back() == mvunits::ParagraphMark ? Length() - 1 : Length();
}

void TMvTextParagraph::EnsureParagraphMark() {
    if (!FChars.isEmpty() && FChars.back() == mvunits::ParagraphMark) {
        return;
    }
    // Chosen before the mark is appended, while Length() - 1 still names the last character, whose
    // style the mark takes over.
    TMvCharStyle* style = Length() > 0 ? CharStyleAt(Length() - 1) : Document().DefaultCharStyle();
    const int at = Length();
    FChars += mvunits::ParagraphMark;
    FWidths += QChar(0);
    FStyles.Insert(at, 1, style);
    // Length() now counts the mark, so more than 1 means that a character stands before it to take
    // the object from.
    FObjects.Insert(at, 1, Length() > 1 ? FObjects.ItemAt(at - 1) : nullptr);
}

int TMvTextParagraph::CharClass(int offset) const {
    // Tested here because CharStyleAt clamps its offset and would answer for a real character
    // instead.
    if (offset < 0 || offset >= Length()) {
        return 4;
    }
    return CharStyleAt(offset)->CharClass(FChars[offset]);
}

// An offset at or beyond the end gives the style of the last character.
TMvCharStyle* TMvTextParagraph::CharStyleAt(int offset) const {
    return FStyles.StyleAt(std::clamp(offset, 0, std::max(Length() - 1, 0)));
}

void TMvTextParagraph::InsertChars(int offset, const QString& text, TMvTextObject* object,
                                   TMvCharStyle* style) {
    if (text.isEmpty()) {
        return;
    }
    offset = std::clamp(offset, 0, Length());
    TMvChangeBracket change(Document(), TMvTextChange::cfText);
    // A style from another list is added to this document's list, and what Add returns is used
    // instead, since the runs are written as indexes into this list.
    if (style && style->List() != &Styles()) {
        style = static_cast<TMvCharStyle*>(Styles().Add(*style));
    }
    if (!style) {
        // New text continues the style of the character before it; at offset 0 it takes that of
        // the first character.
        style = Length() == 0 ? Document().DefaultCharStyle()
                              : CharStyleAt(offset > 0 ? offset - 1 : 0);
    }
    if (!object) {
        // The text belongs where it lands: at an object's first or last base point that is
        // outside the object.
        object = Document().ObjectAt(this, offset);
    }
    const int count = static_cast<int>(text.size());
    FChars.insert(offset, text);
    // The new characters' widths are unknown until layout measures them: zeros, put in place
    // without a string of their own.
    FWidths.insert(offset, text);
    std::fill_n(FWidths.begin() + offset, count, QChar(0));
    FStyles.Insert(offset, count, style);
    FObjects.Insert(offset, count, object);
    AdjustBookmarks(offset, count);
    AdjustLines(offset, count);
    // The recorded range is the new text: 3 characters inserted at 5 give 5 to 8. A deletion
    // records an empty range at its offset.
    change.Record(this, offset, this, offset + count);
}

void TMvTextParagraph::DeleteChars(int offset, int count) {
    offset = std::clamp(offset, 0, Length());
    // The paragraph mark gets no special treatment: JoinNext deletes it through this method. If
    // nothing is left to delete, no change is opened or recorded.
    count = std::min(count, Length() - offset);
    if (count <= 0) {
        return;
    }
    TMvChangeBracket change(Document(), TMvTextChange::cfText);
    FChars.remove(offset, count);
    FWidths.remove(offset, count);
    FStyles.Delete(offset, count);
    FObjects.Delete(offset, count);
    AdjustBookmarks(offset, -count);
    AdjustLines(offset, -count);
    change.Record(this, offset, this, offset);
}

// Like SetObjectRange, this alters only the runs: it opens no change bracket, records nothing and
// leaves the lines as they are.
void TMvTextParagraph::SetCharStyleRange(int from, int to, TMvCharStyle* style) {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    if (to > from) {
        FStyles.SetRange(from, to - from, style);
    }
}

void TMvTextParagraph::SetObjectRange(int from, int to, TMvTextObject* object) {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    if (to > from) {
        FObjects.SetRange(from, to - from, object);
    }
}

void TMvTextParagraph::ReplaceObject(int start, int end, TMvTextObject* from, TMvTextObject* to) {
    start = std::clamp(start, 0, Length());
    end = std::clamp(end, start, Length());
    for (int i = start; i < end;) {
        // The run's end is taken before SetRange can alter the runs, and is cut at the end of the
        // range. With one object on 0 to 4 and another on 4 to 9, replacing the first within 2 to
        // 6 changes only 2 to 4.
        const int runEnd = std::min(FObjects.RunEnd(i), end);
        if (FObjects.ItemAt(i) == from) {
            FObjects.SetRange(i, runEnd - i, to);
        }
        i = runEnd;
    }
}

// Moves everything from the offset on into a new paragraph behind this one, and returns null when
// the object there refuses the break. Splitting "abcd" at 2 leaves "ab" here, with a new mark if
// insertMark is set, and puts "cd" with the old mark into the new paragraph.
TMvTextParagraph* TMvTextParagraph::Split(int offset, TMvParagraphStyle* style, bool insertMark) {
    offset = std::clamp(offset, 0, Length());
    if (offset == Length() && Length() > 0) {
        --offset;  // onto the paragraph mark
    }
    // The object around the split point; an object placing or changing its own text (a new
    // part copied from another may hold paragraph marks) may break its paragraphs.
    TMvTextObject* owner = Document().ObjectAt(this, offset);
    if (owner) {
        const quint16 placing = TMvTextObject::stInsertingAt | TMvTextObject::stInsertingAround |
                                TMvTextObject::stUpdating | TMvTextObject::stAddingPart;
        if ((owner->StateFlags() & placing) == 0 && !owner->AllowParagraphBreak(*this, offset)) {
            return nullptr;
        }
    }
    TMvUpdateBracket update(Document());
    TMvChangeBracket change(Document(), TMvTextChange::cfText);
    ClearLines();
    // Only a paragraph begun at the end takes the next style; the rest of a split one keeps it.
    TMvParagraphStyle* following = offset >= ParagraphMarkOffset() ? Style()->NextStyle() : Style();
    auto* next = static_cast<TMvTextParagraph*>(
        Document().InsertParagraph(Index() + 1, false, style ? style : following));
    // The new paragraph starts with its own mark; the moved part replaces it.
    next->FChars = FChars.mid(offset);
    next->FWidths = FWidths.mid(offset);
    next->FStyles.Clear();
    next->FObjects.Clear();
    // The runs are copied while they still cover the moved part; they are cut further down.
    FStyles.CopyRange(offset, Length() - offset, next->FStyles);
    FObjects.CopyRange(offset, Length() - offset, next->FObjects);
    MoveBookmarksTo(offset, 0, *next);
    // Taken before FChars is cut, because Length() shrinks with it and the runs must still lose
    // the same number of characters.
    const int moved = Length() - offset;
    FChars.truncate(offset);
    FWidths.truncate(offset);
    FStyles.Delete(offset, moved);
    FObjects.Delete(offset, moved);
    if (insertMark) {
        EnsureParagraphMark();
        // The new mark belongs where the break stands, as text inserted there would: not to
        // an object that ends at the break (a picture or a field closing the paragraph),
        // whose last character it would otherwise take its object from.
        FObjects.SetRange(offset, 1, owner);
    }
    // Adds a mark only if the moved part did not bring one.
    next->EnsureParagraphMark();
    change.Record(this, offset, next, next->Length());
    return next;
}

// Finds a match that lies wholly between from and to, and answers its offset in the paragraph or
// -1. An empty text matches nowhere.
int TMvTextParagraph::FindOffset(const QString& text, int from, int to, int flags,
                                 bool backwards) const {
    const int length = static_cast<int>(text.size());
    if (length == 0 || to - from < length) {
        return -1;
    }
    const bool matchCase = (flags & ffMatchCase) != 0;
    // Only the searched range is converted, with one character either side for the word
    // edges: a walk over every occurrence calls this once per occurrence.
    const int first = std::max(from - 1, 0);
    const int last = std::min(to + 1, Length());
    // Indexes into chars are lower than paragraph offsets by `first`: with from 5 the piece starts
    // at 4, and a hit at index 3 is offset 7.
    const QString chars = SearchForm(QStringView(FChars).mid(first, last - first), matchCase);
    const QString wanted = SearchForm(text, matchCase);
    // The paragraph's edges count as separators, as if it had spaces around it.
    auto bounded = [&](int at) {
        return (at == 0 || IsWordSeparator(chars[at - 1 - first])) &&
               (at + length == Length() || IsWordSeparator(chars[at + length - first]));
    };
    auto accepted = [&](int at) { return (flags & ffWholeWords) == 0 || bounded(at); };
    if (!backwards) {
        // The start skips the extra character before the range, and the condition drops a match
        // that ends beyond `to`. After a refused match the search resumes one character on, so
        // overlapping matches are tested too.
        for (int i = static_cast<int>(chars.indexOf(wanted, from - first));
             i >= 0 && i + first + length <= to;
             i = static_cast<int>(chars.indexOf(wanted, i + 1))) {
            if (accepted(i + first)) {
                return i + first;
            }
        }
        return -1;
    }
    // Starts from the last place where a match can still end at `to`. A miss gives -1, which falls
    // below from and ends the loop. Index 0 is handled apart because lastIndexOf takes a start of
    // -1 as the last character and would begin again from the end.
    for (int i = static_cast<int>(chars.lastIndexOf(wanted, to - length - first));
         i + first >= from; i = i > 0 ? static_cast<int>(chars.lastIndexOf(wanted, i - 1)) : -1) {
        if (accepted(i + first)) {
            return i + first;
        }
    }
    return -1;
}

bool TMvTextParagraph::FindForward(const QString& text, int from, TMvPosition& position,
                                   int flags) {
    const int at = FindOffset(text, std::clamp(from, 0, Length()), Length(), flags, false);
    // A miss leaves the position without a paragraph instead of at its former place.
    position.SetPosition(at >= 0 ? this : nullptr, std::max(at, 0));
    return at >= 0;
}

bool TMvTextParagraph::FindBackward(const QString& text, int from, TMvPosition& position,
                                    int flags) {
    // The range ends at from, so a match must end there or earlier.
    const int at = FindOffset(text, 0, std::clamp(from, 0, Length()), flags, true);
    position.SetPosition(at >= 0 ? this : nullptr, std::max(at, 0));
    return at >= 0;
}

// Appends the next paragraph's content to this one and deletes that paragraph. It returns false
// when there is none, after restoring a missing mark here, or when a table follows.
bool TMvTextParagraph::JoinNext() {
    TMvTextStorage& document = Document();
    TMvParagraph* following = Next();
    if (!following) {
        if (ParagraphMarkOffset() == Length()) {
            TMvChangeBracket change(document, TMvTextChange::cfText);
            EnsureParagraphMark();
            change.Record(this, Length() - 1, this, Length());
        }
        return false;
    }
    auto* next = dynamic_cast<TMvTextParagraph*>(following);
    if (!next) {
        return false;
    }
    TMvUpdateBracket update(document);
    TMvChangeBracket change(document, TMvTextChange::cfText | TMvTextChange::cfJoined);
    ClearLines();
    if (Flow() != next->Flow()) {
        // Next leaves a flow only from section to section, which is what the cast rests on. The
        // sections are joined first, so that both paragraphs belong to one flow before their text
        // is merged.
        document.JoinSections(*static_cast<TMvSection*>(Flow()));
    }
    if (ParagraphMarkOffset() < Length()) {
        DeleteChars(ParagraphMarkOffset(), 1);
    }
    // Measured after this paragraph's mark has gone: "ab" and "cd" join at 2, and the mark that
    // ended "cd" ends the joined text.
    const int at = Length();
    FChars += next->FChars;
    FWidths += next->FWidths;
    FStyles.Append(next->FStyles);
    FObjects.Append(next->FObjects);
    // Must come before the paragraph is deleted, since its destructor detaches the bookmarks it
    // still holds.
    next->MoveBookmarksTo(0, at, *this);
    document.DeleteParagraph(next->Index());
    change.Record(this, at, this, at);
    return true;
}

void TMvTextParagraph::ReadChars(TMvReader& reader) {
    FChars = reader.ReadWideString();
    // Layout fills the widths; the characters belong to no object until objects are read.
    FWidths = QString(FChars.size(), QChar(0));
    FObjects.Clear();
    FObjects.Insert(0, Length(), nullptr);
}

void TMvTextParagraph::DefineProperties(TMvFiler& filer) {
    filer.DefineProperty(
        "Chars", [this](TMvReader& r) { ReadChars(r); },
        [this](TMvWriter& w) { w.WriteWideString(FChars); }, true);
    filer.DefineProperty(
        "Styles", [this](TMvReader& r) { mvstream::ReadProperties(r, FStyles); },
        [this](TMvWriter& w) {
            mvstream::WriteProperties(w, FStyles);
            // Ends the property list of the runs, which is nested within this property.
            w.WriteListEnd();
        },
        true);
}

TMvStreamable* TMvTextParagraph::AfterRead() {
    // Every character needs a style: "Chars" and "Styles" must describe the same text.
    if (FStyles.Count() != Length() || FObjects.Count() != Length()) {
        TMvReader::InvalidValue();
    }
    // Comes after the check because it extends all the sequences at the same offset and needs them
    // equally long.
    EnsureParagraphMark();
    return this;
}

// ---- table paragraphs ----

const TMvEnumInfo& TableRowsAlignmentType() {
    static const TMvEnumInfo type{"TMvTableRowsAlignment", {"raLeft", "raCenter", "raRight"}};
    return type;
}

TMvTableParagraph::TMvTableParagraph(TMvTextStorage& document, TMvFlow* flow,
                                     TMvParagraphStyle* style)
    : TMvParagraph(document, flow, style) {}

TMvTableParagraph::TMvTableParagraph(TMvReader& reader, TMvStreamable* owner)
    : TMvParagraph(reader, owner) {}

// The cells point back to their table; they are unplaced here so that none refers to a destroyed
// one.
TMvTableParagraph::~TMvTableParagraph() {
    for (TMvTableCell* cell : FCellList) {
        cell->SetPlace(nullptr, 0, 0);
    }
}

// A row takes one offset per column and one for its end. With 3 columns and 2 rows the first row
// has offsets 0 to 3 and the second 4 to 7; the end of the last row is Length() itself, 7.
int TMvTableParagraph::Length() const {
    return FRowCount == 0 ? 0 : (FColumnCount + 1) * FRowCount - 1;
}

QString TMvTableParagraph::GetText(int from, int to) const {
    QString text;
    for (TMvTableCell* cell : FCellList) {
        // A cell counts by where it begins: its whole text is taken even when it spans beyond the
        // range.
        if (cell->StartPosition() >= from && cell->StartPosition() < to && cell->First()) {
            for (TMvParagraph* p = cell->First(); p; p = p->Next()) {
                text += p->GetText(0, p->Length());
            }
        }
    }
    return text;
}

TMvTableParagraph* TMvTableParagraph::Split(int offset, TMvParagraphStyle* style, bool) {
    offset = std::clamp(offset, 0, Length());
    const int rowLength = FColumnCount + 1;
    // An offset at a row's end splits behind that row. With 3 columns, offsets 3 and 5 both give
    // row 1, while 0 gives row 0, which is refused because this table would be left without rows.
    const int row = offset / rowLength + (offset % rowLength == FColumnCount ? 1 : 0);
    if (row <= 0 || row >= FRowCount) {
        return nullptr;
    }
    TMvTextStorage& document = Document();
    TMvUpdateBracket update(document);
    TMvChangeBracket change(document, TMvTextChange::cfText);
    auto* next = static_cast<TMvTableParagraph*>(
        document.InsertParagraph(Index() + 1, true, style ? style : Style()));
    next->FAlignment = FAlignment;
    next->FLeftIndent = FLeftIndent;
    next->FDefaultColumnWidth = FDefaultColumnWidth;
    next->FDefaultRowHeight = FDefaultRowHeight;
    next->FKeepRows = FKeepRows;
    // Has to come before the sizes are copied, because SetGrid resets them.
    next->SetGrid(FColumnCount, FRowCount - row, 0, 0);
    next->FColumns = FColumns;
    next->FRows.assign(FRows.begin() + row, FRows.end());

    // The moved cells keep their order, so the flows stay sorted: this table's remaining cells,
    // then the new table's, which comes next in the paragraphs.
    const int shift = row * rowLength;
    // Gathered first, since DetachCell removes cells from the list being walked.
    std::vector<TMvTableCell*> moving;
    for (TMvTableCell* cell : FCellList) {
        if (cell->StartPosition() >= shift) {
            moving.push_back(cell);
        }
    }
    for (TMvTableCell* cell : moving) {
        const int start = cell->StartPosition();
        const int end = cell->EndPosition();
        DetachCell(cell);
        // Splitting 3 columns before row 2 gives a shift of 8, so a cell on 9 to 10 lands on 1 to
        // 2 in the new table.
        next->AttachCell(cell, start - shift, end - shift);
    }
    MoveBookmarksTo(shift, 0, *next);
    // Shortened at this point so that Length() already gives the new end below. With 3 columns and
    // 2 rows left that is 7, and a bookmark left at the split, 8, is brought back to 7.
    FRowCount = row;
    // A bookmark at the split that stays before it stays at this table's end.
    std::vector<TMvBookmark*> beyond;
    for (TMvBookmark* b : Bookmarks()) {
        if (b->Offset() > Length()) {
            beyond.push_back(b);
        }
    }
    for (TMvBookmark* b : beyond) {
        b->SetPosition(this, Length());
    }
    FRows.resize(static_cast<size_t>(row));
    // The grid is stored row after row, so cutting its tail removes exactly the rows that moved.
    FGrid.resize(static_cast<size_t>(row) * static_cast<size_t>(FColumnCount));
    FHeaderRowCount = std::min(FHeaderRowCount, row);
    change.Record(this, Length(), next, next->Length());
    return next;
}

// Searches only the cell at the offset, from that cell's start, and does not go on to the cells
// after it.
bool TMvTableParagraph::FindForward(const QString& text, int from, TMvPosition& position,
                                    int flags) {
    if (TMvTableCell* cell = CellAtOffset(std::clamp(from, 0, Length()))) {
        for (TMvParagraph* p = cell->First(); p; p = p->Next()) {
            if (p->FindForward(text, 0, position, flags)) {
                return true;
            }
        }
    }
    position.Unplace();
    return false;
}

// Likewise limited to one cell, walked from its last paragraph back and from each paragraph's end.
bool TMvTableParagraph::FindBackward(const QString& text, int from, TMvPosition& position,
                                     int flags) {
    if (TMvTableCell* cell = CellAtOffset(std::clamp(from, 0, Length()))) {
        for (TMvParagraph* p = cell->Last(); p; p = p->Prior()) {
            if (p->FindBackward(text, p->Length(), position, flags)) {
                return true;
            }
        }
    }
    position.Unplace();
    return false;
}

// Starts an empty grid of the given shape. Cells placed so far are unplaced but not deleted.
// Callers that bring their own sizes pass 0 and overwrite FColumns and FRows afterwards.
void TMvTableParagraph::SetGrid(int columns, int rows, int columnWidth, int rowHeight) {
    for (TMvTableCell* cell : FCellList) {
        cell->SetPlace(nullptr, 0, 0);
    }
    FCellList.clear();
    FColumnCount = columns;
    FRowCount = rows;
    FGrid.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), nullptr);
    FColumns.assign(static_cast<size_t>(columns), {columnWidth, columnWidth});
    FRows.assign(static_cast<size_t>(rows), {rowHeight, rowHeight});
}

// Takes over the shape and the sizes but none of the cells.
void TMvTableParagraph::CopyGrid(const TMvTableParagraph& other) {
    SetGrid(other.FColumnCount, other.FRowCount, 0, 0);
    FColumns = other.FColumns;
    FRows = other.FRows;
}

// A row added at the end leaves the offsets and grid places of the existing cells unchanged, as
// both are counted row by row.
void TMvTableParagraph::AppendRow(int rowHeight) {
    ++FRowCount;
    FGrid.resize(static_cast<size_t>(FColumnCount) * static_cast<size_t>(FRowCount), nullptr);
    FRows.push_back({rowHeight, rowHeight});
}

int TMvTableParagraph::TotalWidth() const {
    int total = 0;
    for (const Size& c : FColumns) {
        total += c.defined;
    }
    return total;
}

// The grid holds a cell only at its first column, so the further positions of a spanning cell
// answer null, just as places outside the grid do.
TMvTableCell* TMvTableParagraph::CellAt(int row, int column) const {
    if (row < 0 || row >= FRowCount || column < 0 || column >= FColumnCount) {
        return nullptr;
    }
    return FGrid[static_cast<size_t>(row) * static_cast<size_t>(FColumnCount) +
                 static_cast<size_t>(column)];
}

// With 3 columns and a cell on 4 to 6, offset 5 finds an empty grid place and is resolved through
// the cell's range. A row's end finds no cell, since no cell reaches past the last column.
TMvTableCell* TMvTableParagraph::CellAtOffset(int offset) const {
    const int row = offset / (FColumnCount + 1);
    const int column = offset % (FColumnCount + 1);
    if (TMvTableCell* cell = CellAt(row, column)) {
        return cell;
    }
    // A spanned position belongs to the cell that begins to its left.
    for (TMvTableCell* cell : FCellList) {
        if (offset >= cell->StartPosition() && offset < cell->EndPosition()) {
            return cell;
        }
    }
    return nullptr;
}

// Puts a cell on the offsets from start up to end, within a single row, and returns false with
// nothing changed when it does not fit. With 3 columns, 5 to 7 is row 1, columns 1 and 2; 5 to 8
// would run over the row's end and is refused.
bool TMvTableParagraph::AttachCell(TMvTableCell* cell, int start, int end) {
    if (FColumnCount <= 0 || start < 0 || end <= start) {
        return false;
    }
    const int row = start / (FColumnCount + 1);
    const int column = start % (FColumnCount + 1);
    const int span = end - start;
    if (row >= FRowCount || column + span > FColumnCount) {
        return false;
    }
    for (int c = column; c < column + span; ++c) {
        // The grid shows only where cells begin, so the ranges of the placed cells are checked as
        // well to catch an overlap with a span.
        if (CellAt(row, c) || std::any_of(FCellList.begin(), FCellList.end(), [&](TMvTableCell* x) {
                return OffsetOf(row, c) >= x->StartPosition() &&
                       OffsetOf(row, c) < x->EndPosition();
            })) {
            return false;
        }
    }
    FGrid[static_cast<size_t>(row) * static_cast<size_t>(FColumnCount) +
          static_cast<size_t>(column)] = cell;
    // Keeps the cell list sorted by start position, the order in which GetText joins the texts and
    // Split moves the cells.
    const auto place = std::find_if(FCellList.begin(), FCellList.end(),
                                    [&](TMvTableCell* x) { return x->StartPosition() > start; });
    FCellList.insert(place, cell);
    cell->SetPlace(this, start, end);
    return true;
}

// Leaves the cell's own place as it was; Split sets a new one by attaching the cell to the other
// table at once.
void TMvTableParagraph::DetachCell(TMvTableCell* cell) {
    std::erase(FCellList, cell);
    std::replace(FGrid.begin(), FGrid.end(), cell, static_cast<TMvTableCell*>(nullptr));
}

// The grid's shape and its row and column sizes are not among these properties; they travel in
// "Sizes".
const TMvPropertyList& TMvTableParagraph::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvTableParagraph>(&ClassProperties(), [](auto& p) {
            using T = TMvTableParagraph;
            p.Enum("Alignment", TableRowsAlignmentType(), &T::Alignment, &T::SetAlignment, raLeft);
            p.Integer("LeftIndent", &T::LeftIndent, &T::SetLeftIndent, 0);
            p.Integer("DefaultColumnWidth", &T::DefaultColumnWidth, &T::SetDefaultColumnWidth,
                      1440);
            p.Integer("DefaultRowHeight", &T::DefaultRowHeight, &T::SetDefaultRowHeight, 283);
            p.Integer("HeaderRowCount", &T::HeaderRowCount, &T::SetHeaderRowCount, 0);
            p.Boolean("KeepRows", &T::KeepRows, &T::SetKeepRows, false);
        });
    return list;
}

void TMvTableParagraph::WriteSizes(TMvWriter& writer) const {
    writer.WriteInteger(FColumnCount);
    writer.WriteInteger(FRowCount);
    writer.WriteListBegin();
    for (const Size& c : FColumns) {
        writer.WriteInteger(c.current);
        writer.WriteInteger(c.defined);
    }
    writer.WriteListEnd();
    writer.WriteListBegin();
    for (const Size& r : FRows) {
        writer.WriteInteger(r.current);
        writer.WriteInteger(r.defined);
    }
    writer.WriteListEnd();
}

// Reads in the order of WriteSizes: the two counts, then the columns and the rows, each entry as
// current and defined size.
void TMvTableParagraph::ReadSizes(TMvReader& reader) {
    const int columns = reader.ReadInteger();
    const int rows = reader.ReadInteger();
    auto readList = [&reader] {
        std::vector<Size> sizes;
        reader.ReadListBegin();
        while (!reader.EndOfList()) {
            const int current = reader.ReadInteger();
            sizes.push_back({current, reader.ReadInteger()});
        }
        reader.ReadListEnd();
        return sizes;
    };
    // Both lists are read whole before anything is checked. The check multiplies in 64 bits,
    // because a product such as 63 times 40,000,000 does not fit an int.
    std::vector<Size> columnSizes = readList();
    std::vector<Size> rowSizes = readList();
    // The counts must agree with the lists, and the grid must stay of a sensible size.
    if (columns < 1 || rows < 1 || columns > MaxColumns ||
        static_cast<qint64>(columns) * rows > MaxGridPositions ||
        columnSizes.size() != static_cast<size_t>(columns) ||
        rowSizes.size() != static_cast<size_t>(rows) || !FCellList.empty()) {
        TMvReader::InvalidValue();
    }
    // The table changes only after the checks, so refused data does not touch its grid.
    SetGrid(columns, rows, 0, 0);
    FColumns = std::move(columnSizes);
    FRows = std::move(rowSizes);
}

void TMvTableParagraph::DefineProperties(TMvFiler& filer) {
    filer.DefineProperty(
        "Sizes", [this](TMvReader& r) { ReadSizes(r); }, [this](TMvWriter& w) { WriteSizes(w); },
        true);
}

TMvStreamable* TMvTableParagraph::AfterRead() {
    // ReadSizes accepts no fewer than one row, so a count of 0 means that "Sizes" did not occur in
    // the data.
    if (FRowCount == 0) {
        TMvReader::InvalidValue();  // a table without its grid
    }
    return this;
}
