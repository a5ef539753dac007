/*
 * Breaks the document's paragraphs into lines, stacks the lines on pages and converts between text
 * positions and page points. Document changes only record dirty ranges or a request for a whole
 * new layout; Reformat does the work later, starting near the first change and stopping where an
 * old page start is met again. Paragraphs own their lines, while a page lists paragraph, line
 * number and height on the page, so both must come from the same Reformat for the queries to
 * agree. A table takes part as a paragraph whose lines are its rows.
 */
#include "editor/layout/Layout.h"

#include <QLocale>
#include <algorithm>
#include <map>

namespace {

// The cast is unchecked: the paragraph must stand directly in a section, so cell paragraphs go
// through TopLevel first.
TMvSection* SectionOf(const TMvParagraph& paragraph) {
    return static_cast<TMvSection*>(paragraph.Flow());
}

// The paragraph of a section that holds the paragraph: itself, or the table around its cell.
TMvParagraph* TopLevel(TMvParagraph* paragraph) {
    // Climbs from cell to table until a section is reached, so nested tables end at the outermost
    // one. A paragraph without a flow is returned as it is, and a cell without a table gives null.
    while (paragraph && paragraph->Flow() && !paragraph->Flow()->IsSection()) {
        paragraph = static_cast<TMvTableCell*>(paragraph->Flow())->Table();
    }
    return paragraph;
}

}  // namespace

TMvLayout::TMvLayout(TMvTextStorage& document, IMvFontDevice& device)
    : FDocument(document), FStyles(device), FContext{FStyles}, FBreaker(FContext) {
    FContext.decimalSeparator = QLocale().decimalPoint().at(0);
    FListenerKey =
        FDocument.AddContentsListener([this](const TMvContentsChange& c) { OnChange(c); });
    FDocument.SetFormatter(this);
}

TMvLayout::~TMvLayout() {
    // Another layout may have registered itself since; its registration is left alone.
    if (FDocument.Formatter() == this) {
        FDocument.SetFormatter(nullptr);
    }
    FDocument.RemoveContentsListener(FListenerKey);
}

void TMvLayout::OnChange(const TMvContentsChange& change) {
    if (change.Flags & (TMvTextChange::cfFormat | TMvTextChange::cfDisplay)) {
        // Styles may have changed under their addresses.
        FStyles.Clear();
    }
    if (!change.From.IsPlaced() || !change.To.IsPlaced() ||
        (change.Flags & TMvTextChange::cfDisplay)) {
        // A rebuilt text whose paragraphs carry valid lines is paginated again without
        // breaking them, unless something else asked for a whole new layout.
        const bool keep = (change.Flags & TMvTextChange::cfLinesKept) &&
                          !(change.Flags & TMvTextChange::cfDisplay);
        // Until the next Reformat one request for a full layout outweighs the others: a lines-kept
        // change sets the flag, a plain one after it clears it, and a further lines-kept change
        // finds FWholeText set and the flag false, so it stays false.
        FKeepLines = keep && (!FWholeText || FKeepLines);
        FWholeText = true;
        return;
    }
    int a = change.From.Paragraph()->Index();
    int b = change.To.Paragraph()->Index();
    int fromOffset = change.From.Offset();
    int toOffset = change.To.Offset();
    // The ends can come in reverse document order; the offsets must change places along with their
    // paragraphs.
    if (a > b) {
        std::swap(a, b);
        std::swap(fromOffset, toOffset);
    }
    // A formatting change may be a paragraph's style: its lines are broken again whole.
    const bool whole = (change.Flags & TMvTextChange::cfFormat) != 0;
    for (int i = a; i <= b && i < FDocument.ParagraphCount(); ++i) {
        TMvParagraph* p = FDocument.Paragraphs(i);
        // A text change from paragraph 3, offset 5 to paragraph 5, offset 2 marks paragraph 3 from
        // 5 to its end, all of paragraph 4, and paragraph 5 from 0 to 2.
        MarkDirty(p, i == a && !whole ? fromOffset : 0, i == b && !whole ? toOffset : p->Length());
    }
}

// Tells whether a whole-text Reformat may leave the paragraph's lines in place. Tables answer no,
// so their rows are built again, while text inside cells is judged on its own.
bool TMvLayout::KeepsLines(TMvParagraph& paragraph) const {
    if (paragraph.IsTable() || paragraph.LineCount() == 0 || FDirty.count(&paragraph) > 0) {
        return false;
    }
    for (int i = 0; i < paragraph.LineCount(); ++i) {
        if (paragraph.Line(i).Stale) {
            return false;
        }
    }
    // A cell's paragraph is broken again by its table when the cell's width differs; a
    // section's must have been broken for its section's text width.
    if (!paragraph.Flow() || !paragraph.Flow()->IsSection()) {
        return true;
    }
    const int width = mvlayout::PageGeometry(*SectionOf(paragraph), 0).text.Width();
    return static_cast<const TMvTextLineFormat&>(paragraph.Line(0)).AreaWidth == width;
}

// Widens the paragraph's recorded range to cover the new one, so 3 to 5 and 10 to 12 become 3 to
// 12. It then marks each enclosing table whole, up to the section, because Reformat starts only
// from paragraphs that stand directly in a section and would otherwise miss a change inside a
// cell.
void TMvLayout::MarkDirty(TMvParagraph* paragraph, int from, int to) {
    for (;;) {
        auto [it, added] = FDirty.try_emplace(paragraph, TMvDirtyRange{from, to});
        if (!added) {
            it->second.from = std::min(it->second.from, from);
            it->second.to = std::max(it->second.to, to);
        }
        if (!paragraph->Flow() || paragraph->Flow()->IsSection()) {
            return;
        }
        paragraph = static_cast<TMvTableCell*>(paragraph->Flow())->Table();
        if (!paragraph) {
            return;
        }
        from = 0;
        to = paragraph->Length();
    }
}

TMvDirtyRange TMvLayout::DirtyOf(TMvParagraph* paragraph) const {
    const auto it = FDirty.find(paragraph);
    return it == FDirty.end() ? TMvDirtyRange{} : it->second;
}

void TMvLayout::LayoutParagraph(TMvParagraph& paragraph, int width) {
    if (paragraph.IsTable()) {
        LayoutTable(static_cast<TMvTableParagraph&>(paragraph), width);
    } else {
        FBreaker.Break(static_cast<TMvTextParagraph&>(paragraph), width, DirtyOf(&paragraph));
    }
}

// Breaks the cell's paragraphs for the given inner width and returns the summed height of their
// lines. Nested tables are laid out each time, which makes this mutually recursive with
// LayoutTable.
int TMvLayout::LayoutCell(TMvTableCell& cell, int width) {
    int height = 0;
    // The walk must end at the cell's last paragraph; Next is not relied on to stop at the cell's
    // border.
    for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
        const bool dirty = FDirty.count(p) > 0 || p->LineCount() == 0;
        if (dirty || p->IsTable()) {
            LayoutParagraph(*p, width);
        } else if (!p->IsTable()) {
            // Unchanged text keeps its lines unless the cell's width changed.
            FBreaker.Break(static_cast<TMvTextParagraph&>(*p), width, {});
        }
        for (int i = 0; i < p->LineCount(); ++i) {
            height += p->Line(i).Height;
        }
    }
    return height;
}

void TMvLayout::LayoutTable(TMvTableParagraph& table, int width) {
    std::vector<std::unique_ptr<TMvLineFormat>> rows;
    const int x = mvlayout::RowOffset(table, width);
    for (int r = 0; r < table.RowCount(); ++r) {
        int height = 0;
        for (const TMvCellBox& box : mvlayout::RowCells(table, r)) {
            if (!box.cell) {
                continue;
            }
            const int content = LayoutCell(*box.cell, std::max(box.InnerWidth(), 1));
            // The tallest cell sets the row's height. Contents of 240 with 20 above and below need
            // 280; a defined height of 400 or -400 then raises the row to 400, as only its size
            // counts here.
            height = std::max(height, content + box.top + box.bottom);
        }
        auto row = std::make_unique<TMvTableLineFormat>();
        row->Row = r;
        row->Height = std::max(height, std::abs(table.Row(r).defined));
        row->XOffset = x;
        row->TextWidth = table.TotalWidth();
        // Marks the row as made in this pass, so that Reformat does not take it for an unchanged
        // page start.
        row->FormatPass = FContext.pass;
        row->ChangeFlags = TMvLineFormat::lcRepaint | TMvLineFormat::lcHeight;
        row->EndKind = r + 1 == table.RowCount() ? leParagraphEnd : leSoftWrap;
        rows.push_back(std::move(row));
    }
    table.SetLines(std::move(rows));
}

// Crosses section borders without notice; FormatPage checks for them. A null paragraph in the
// result means the end of the text.
TMvLayout::Cursor TMvLayout::NextLine(Cursor cursor) const {
    if (cursor.line + 1 < cursor.paragraph->LineCount()) {
        return {cursor.paragraph, cursor.line + 1};
    }
    return {cursor.paragraph->Next(), 0};
}

// A page starts after the last line of the page before it, which must exist and hold a line. Dirty
// paragraphs have to be broken before this is called, since it relies on their current line
// counts.
TMvLayout::Cursor TMvLayout::StartOfPage(int index) const {
    if (index == 0) {
        return {FDocument.ParagraphCount() > 0 ? FDocument.Paragraphs(0) : nullptr, 0};
    }
    const TMvPage& before = *FPages.at(static_cast<size_t>(index - 1));
    const TMvPlacedLine& last = before.Lines.back();
    return NextLine({last.paragraph, last.line});
}

// Fills one page from start and returns where the next one begins. Lines are first placed as long
// as they fit, then cut back to the last permitted break, and only the lines that remain get their
// page number and redraw flags.
TMvLayout::Cursor TMvLayout::FormatPage(int index, Cursor start, TMvPage& page) {
    TMvSection* section = SectionOf(*start.paragraph);
    page.Section = section;
    page.Geometry = mvlayout::PageGeometry(*section, index);
    page.FormatPass = FContext.pass;
    // Where the page's lines stood before: a line placed elsewhere must be drawn again.
    std::map<std::pair<const TMvParagraph*, int>, int> before;
    // Must be read before the list is cleared: a reused page still holds its former lines here, a
    // new one holds none.
    for (const TMvPlacedLine& placed : page.Lines) {
        before[{placed.paragraph, placed.line}] = placed.y;
    }
    page.Lines.clear();
    const int width = page.Geometry.text.Width();
    const int room = page.Geometry.text.Height();
    int used = 0;
    size_t keep = 0;  // lines up to the last break opportunity
    bool overflow = false;
    Cursor cursor = start;
    while (cursor.paragraph) {
        TMvParagraph& p = *cursor.paragraph;
        if (p.Flow() != section) {
            break;  // a new section starts a new page
        }
        // Paragraphs cleared for a whole new layout get their lines only here, when a page reaches
        // them.
        if (p.LineCount() == 0) {
            LayoutParagraph(p, width);
        }
        const TMvParagraphStyle& style = *p.Style();
        // Ignored at the top of a page, where the break has already happened; otherwise an empty
        // page would result.
        if (cursor.line == 0 && !page.Lines.empty() && style.GetFlag(spPageBreakBefore)) {
            break;
        }
        TMvLineFormat& line = p.Line(cursor.line);
        // The first line is accepted whatever its height, so a line taller than the page cannot
        // stall the pagination.
        if (!page.Lines.empty() && used + line.Height > room) {
            overflow = true;
            break;
        }
        page.Lines.push_back({&p, cursor.line, used});
        used += line.Height;
        const bool lastOfParagraph = cursor.line + 1 == p.LineCount();
        // A break is allowed after this line unless its paragraph must stay together and goes on,
        // or ends here and must stay with the next. If three lines of a four-line paragraph kept
        // together fit, keep still points before its first line and the whole paragraph moves on.
        if ((!style.GetFlag(spKeepTogether) || lastOfParagraph) &&
            !(style.GetFlag(spKeepWithNext) && lastOfParagraph)) {
            keep = page.Lines.size();
        }
        cursor = NextLine(cursor);
        // An explicit page break overrides the keep rules: keep covers all placed lines, so the
        // cut below removes nothing.
        if (line.EndKind == lePageBreak) {
            keep = page.Lines.size();
            overflow = true;
            break;
        }
    }
    // With keep at 0 the page holds no permitted break, so it is simply cut where it became full.
    if (overflow && keep > 0 && keep < page.Lines.size()) {
        // The page ends at its last break opportunity; the rest goes on to the next page.
        const TMvPlacedLine& next = page.Lines[keep];
        cursor = {next.paragraph, next.line};
        page.Lines.resize(keep);
    }
    used = 0;
    for (const TMvPlacedLine& placed : page.Lines) {
        TMvLineFormat& line = placed.paragraph->Line(placed.line);
        const auto was = before.find({placed.paragraph, placed.line});
        // A line counts as moved when its page number changed, when this page did not hold it
        // before, or when it stood at another height.
        if (line.Page != index || was == before.end() || was->second != placed.y) {
            line.ChangeFlags |= TMvLineFormat::lcMoved;
            line.ResetDrawnMask();
        }
        line.Page = index;
        line.LastInBlock = false;
        used += line.Height;
    }
    if (!page.Lines.empty()) {
        page.Lines.back().paragraph->Line(page.Lines.back().line).LastInBlock = true;
    }
    // Negative when the page's single line is taller than the text area.
    page.FreeHeight = room - used;
    return cursor;
}

// Brings lines and pages up to date with all changes recorded since the last call. With nothing
// pending it returns early and the views are not told.
void TMvLayout::Reformat() {
    // Raised before any breaking, so that lines made in this run can be told from older ones by
    // their pass number.
    ++FContext.pass;
    FPagesFormatted = 0;
    const int flags = FDocument.DisplayFlags();
    if (flags != FContext.displayFlags) {
        FContext.displayFlags = flags;
        FWholeText = true;
        FKeepLines = false;
    }
    if (!FWholeText && FDirty.empty()) {
        return;
    }
    int firstPage = 0;
    // No paragraph index exceeds this value, so a whole new layout never stops early.
    int lastDirty = FDocument.ParagraphCount();
    if (FWholeText) {
        for (int i = 0; i < FDocument.ParagraphCount(); ++i) {
            TMvParagraph* p = FDocument.Paragraphs(i);
            if (!FKeepLines || !KeepsLines(*p)) {
                p->ClearLines();
            }
        }
        FStyles.Clear();
        FPages.clear();
    } else {
        // The dirty paragraphs of the sections are broken again; the page to start from is the
        // one of the line before the first of them.
        std::vector<TMvParagraph*> top;
        // Paragraphs inside cells are skipped, as laying out their table, which MarkDirty has
        // marked too, reaches them.
        for (const auto& [p, range] : FDirty) {
            if (TMvParagraph* t = TopLevel(p); t == p) {
                top.push_back(p);
            }
        }
        std::sort(top.begin(), top.end(),
                  [](TMvParagraph* a, TMvParagraph* b) { return a->Index() < b->Index(); });
        for (TMvParagraph* p : top) {
            const TMvPageGeometry g = mvlayout::PageGeometry(*SectionOf(*p), 0);
            LayoutParagraph(*p, g.text.Width());
        }
        lastDirty = top.empty() ? -1 : top.back()->Index();
        // The line before the change is used because a shortened or altered paragraph may now fit
        // on the page that ended just ahead of it.
        TMvParagraph* before = top.empty() ? nullptr : top.front()->Prior();
        if (before && before->LineCount() > 0) {
            firstPage = std::clamp(before->Line(before->LineCount() - 1).Page, 0, PageCount());
        }
    }

    Cursor cursor = StartOfPage(firstPage);
    int index = firstPage;
    bool stopped = false;
    while (cursor.paragraph) {
        if (FDocument.OnProgress) {
            FDocument.OnProgress(QStringLiteral("Formating page %1").arg(index + 1));
        }
        // Existing pages are filled again rather than replaced, which lets FormatPage compare old
        // and new line positions.
        if (index >= PageCount()) {
            FPages.push_back(std::make_unique<TMvPage>());
        }
        cursor = FormatPage(index, cursor, *FPages[static_cast<size_t>(index)]);
        ++FPagesFormatted;
        ++index;
        // The next page starts where it did, after everything that changed: the rest stands.
        if (cursor.paragraph && index < PageCount() && cursor.paragraph->Index() > lastDirty &&
            cursor.paragraph->Line(cursor.line).FormatPass != FContext.pass) {
            // This page has not been formatted in this run and still shows its old start. If a
            // change on page 3 leaves page 5 starting at the same line, page 5 and those after it
            // stay as they are. Line numbers can be compared only because the line was not made in
            // this pass.
            const TMvPlacedLine& old = FPages[static_cast<size_t>(index)]->Lines.front();
            if (old.paragraph == cursor.paragraph && old.line == cursor.line) {
                stopped = true;
                break;
            }
        }
    }
    // When the text ran out, pages beyond the last one filled are left over from a longer text and
    // are dropped.
    if (!stopped) {
        FPages.resize(static_cast<size_t>(index));
    }
    // Cleared before the views are told, so a view that asks for Reformat in return does not
    // repeat the work.
    FDirty.clear();
    FWholeText = false;
    FKeepLines = false;
    for (int slot = 0; slot < TMvTextStorage::MaxViews; ++slot) {
        if (IMvTextView* view = FDocument.Views(slot)) {
            view->LayoutChanged();
        }
    }
}

void TMvLayout::Rebuild() {
    FWholeText = true;
    Reformat();
}

// Gives the page index, or -1 when the paragraph has no lines yet. The answer comes from the lines
// themselves, so it is as old as the last Reformat.
int TMvLayout::PageOf(const TMvPosition& position) const {
    TMvParagraph* p = TopLevel(position.Paragraph());
    if (!p || p->LineCount() == 0) {
        return -1;
    }
    if (p->IsTable() || p != position.Paragraph()) {
        return p->Line(0).Page;
    }
    for (int i = 0; i < p->LineCount(); ++i) {
        const auto& line = static_cast<const TMvTextLineFormat&>(p->Line(i));
        if (position.Offset() <= line.Last) {
            return line.Page;
        }
    }
    return p->Line(p->LineCount() - 1).Page;
}

namespace {

// The line of a text paragraph holding an offset (the last line for the end).
int LineOfOffset(const TMvParagraph& p, int offset) {
    // Last is inclusive: with lines ending at 9 and 19, offset 9 is in the first and offset 10 in
    // the second. Without lines the result is -1, so callers check the line count first.
    for (int i = 0; i < p.LineCount(); ++i) {
        if (offset <= static_cast<const TMvTextLineFormat&>(p.Line(i)).Last) {
            return i;
        }
    }
    return p.LineCount() - 1;
}

// x from the line's start before the character at offset.
int XInLine(const TMvTextParagraph& p, const TMvTextLineFormat& line, int offset) {
    int x = line.XOffset;
    // Stops at the line's last character, so a larger offset gives the line's right edge.
    for (int k = line.First; k < std::min(offset, line.Last + 1); ++k) {
        x += p.WidthAt(k);
    }
    return x;
}

// The offset in a text line nearest to x (from the line's area left).
int OffsetInLine(const TMvTextParagraph& p, const TMvTextLineFormat& line, int x) {
    int at = line.XOffset;
    for (int k = line.First; k <= line.Last; ++k) {
        const int w = p.WidthAt(k);
        if (x < at + w - w / 2 || k == line.Last) {
            // The middle of a character decides: for one 100 wide starting at 200, x = 249 gives
            // its own offset and 250 the next. The paragraph's last character yields its own
            // offset on either side, which keeps the result below Length().
            return x < at + w - w / 2 ? k : (k == p.Length() - 1 ? k : k + 1);
        }
        at += w;
    }
    return line.Last;
}

// The top of a cell's line from the cell's inner top, and the line under y in a cell.
struct CellLine {
    TMvParagraph* paragraph = nullptr;
    int line = 0;
    int top = 0;
};

CellLine CellLineAt(const TMvTableCell& cell, int y) {
    CellLine found;
    int top = 0;
    for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
        for (int i = 0; i < p->LineCount(); ++i) {
            // Stored before the test, so a y below the text yields the last line, and a y above it
            // the first. The paragraph stays null only when the cell has no lines.
            found = {p, i, top};
            if (y < top + p->Line(i).Height) {
                return found;
            }
            top += p->Line(i).Height;
        }
    }
    return found;
}

int CellLineTop(const TMvTableCell& cell, const TMvParagraph& paragraph, int line) {
    int top = 0;
    for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
        for (int i = 0; i < p->LineCount(); ++i) {
            if (p == &paragraph && i == line) {
                return top;
            }
            top += p->Line(i).Height;
        }
    }
    return top;
}

}  // namespace

// Finds the page point at the top left of the character at a position. For text in a cell, the row
// is what stands on the page, and the offsets of cell and line inside it are added. On failure it
// returns false and leaves point unchanged.
bool TMvLayout::PointOfPosition(const TMvPosition& position, Point& point) const {
    TMvParagraph* p = position.Paragraph();
    TMvParagraph* top = TopLevel(p);
    if (!p || !top || p->IsTable() || p->LineCount() == 0 || top->LineCount() == 0) {
        return false;
    }
    const auto& text = static_cast<const TMvTextParagraph&>(*p);
    const int lineIndex = LineOfOffset(*p, position.Offset());
    const auto& line = static_cast<const TMvTextLineFormat&>(p->Line(lineIndex));
    int rowLine = lineIndex;  // the placed line: the text line, or the row of the cell
    int dx = 0;
    int dy = 0;
    if (top != p) {
        auto* cell = static_cast<TMvTableCell*>(p->Flow());
        auto* table = cell->Table();
        if (table != top) {
            return false;  // a cell of a table inside a cell
        }
        // A row takes one offset per column plus one more: with three columns, a cell starting at
        // offset 5 is in row 5 / 4 = 1.
        rowLine = cell->StartPosition() / (table->ColumnCount() + 1);
        for (const TMvCellBox& box : mvlayout::RowCells(*table, rowLine)) {
            if (box.cell == cell) {
                dx = table->Line(rowLine).XOffset + box.x + box.left;
                dy = box.top + mvlayout::CellContentOffset(box, table->Line(rowLine).Height) +
                     CellLineTop(*cell, *p, lineIndex);
            }
        }
    }
    const int page = top->Line(rowLine).Page;
    if (page < 0 || page >= PageCount()) {
        return false;
    }
    const TMvPage& onPage = Pages(page);
    for (const TMvPlacedLine& placed : onPage.Lines) {
        if (placed.paragraph == top && placed.line == rowLine) {
            point.page = page;
            point.x = onPage.Geometry.text.left + dx + XInLine(text, line, position.Offset());
            point.y = onPage.Geometry.text.top + placed.y + dy;
            return true;
        }
    }
    return false;
}

// Reverse of PointOfPosition that takes the nearest text for points outside the lines. An empty
// position comes back only for a page that does not exist or has no lines.
TMvPosition TMvLayout::PositionFromPoint(int page, int x, int y) const {
    if (page < 0 || page >= PageCount() || Pages(page).Lines.empty()) {
        return {};
    }
    const TMvPage& onPage = Pages(page);
    x -= onPage.Geometry.text.left;
    y -= onPage.Geometry.text.top;
    // Starting with the first line catches points above it; after that the last line beginning at
    // or above y wins, also for points below the text.
    const TMvPlacedLine* hit = &onPage.Lines.front();
    for (const TMvPlacedLine& placed : onPage.Lines) {
        if (y >= placed.y) {
            hit = &placed;
        }
    }
    if (!hit->paragraph->IsTable()) {
        const auto& text = static_cast<const TMvTextParagraph&>(*hit->paragraph);
        const auto& line = static_cast<const TMvTextLineFormat&>(text.Line(hit->line));
        return {hit->paragraph, OffsetInLine(text, line, x)};
    }
    auto& table = static_cast<TMvTableParagraph&>(*hit->paragraph);
    const auto& row = static_cast<const TMvTableLineFormat&>(table.Line(hit->line));
    const std::vector<TMvCellBox> boxes = mvlayout::RowCells(table, row.Row);
    const TMvCellBox* under = nullptr;
    for (const TMvCellBox& box : boxes) {
        // Takes the last cell whose left edge is not right of x, or the row's first cell when x
        // lies before them all.
        if (box.cell && (!under || x >= row.XOffset + box.x)) {
            under = &box;
        }
    }
    if (!under) {
        return {hit->paragraph, table.OffsetOf(row.Row, 0)};
    }
    // Takes off the same offsets that PointOfPosition adds, leaving y measured from the top of the
    // cell's first line.
    const CellLine found = CellLineAt(
        *under->cell, y - hit->y - under->top - mvlayout::CellContentOffset(*under, row.Height));
    // With no line found, or a nested table under the point, the answer is the cell's start in the
    // outer table.
    if (!found.paragraph || found.paragraph->IsTable()) {
        return {hit->paragraph, under->cell->StartPosition()};
    }
    const auto& text = static_cast<const TMvTextParagraph&>(*found.paragraph);
    const auto& line = static_cast<const TMvTextLineFormat&>(text.Line(found.line));
    return {found.paragraph, OffsetInLine(text, line, x - row.XOffset - under->x - under->left)};
}
