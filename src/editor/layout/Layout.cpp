#include "editor/layout/Layout.h"

#include <QLocale>
#include <algorithm>
#include <map>

#include "editor/layout/ParagraphBorders.h"
#include "editor/model/document/PageField.h"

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
        FKeepLines = keep && (!FWholeText || FKeepLines);
        FWholeText = true;
        return;
    }
    int a = change.From.Paragraph()->Index();
    int b = change.To.Paragraph()->Index();
    int fromOffset = change.From.Offset();
    int toOffset = change.To.Offset();
    if (a > b) {
        std::swap(a, b);
        std::swap(fromOffset, toOffset);
    }
    // A formatting change may be a paragraph's style: its lines are broken again whole.
    const bool whole = (change.Flags & TMvTextChange::cfFormat) != 0;
    for (int i = a; i <= b && i < FDocument.ParagraphCount(); ++i) {
        TMvParagraph* p = FDocument.Paragraphs(i);
        MarkDirty(p, i == a && !whole ? fromOffset : 0, i == b && !whole ? toOffset : p->Length());
    }
    MarkBoxNeighbours(a, std::min(b, FDocument.ParagraphCount() - 1));
}

void TMvLayout::MarkBoxNeighbours(int first, int last) {
    // A bordered paragraph's box may go on into the changed ones: its line next to them
    // takes the bottom or top band, or not, as the change decides.
    auto bordered = [](TMvParagraph* p) {
        return p && !p->IsTable() && p->Style() && mvlayout::HasParagraphBorders(*p->Style());
    };
    if (first > 0 && first <= last + 1) {
        TMvParagraph* before = FDocument.Paragraphs(first - 1);
        if (bordered(before)) {
            MarkDirty(before, std::max(before->Length() - 1, 0), before->Length());
        }
    }
    if (last >= 0 && last + 1 < FDocument.ParagraphCount()) {
        TMvParagraph* after = FDocument.Paragraphs(last + 1);
        if (bordered(after)) {
            MarkDirty(after, 0, 0);
        }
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

namespace {

TMvTableLineFormat& RowSlice(const std::unique_ptr<TMvLineFormat>& line) {
    return static_cast<TMvTableLineFormat&>(*line);
}

// The height a row's lines from `from` on take in each cell, with the cells' bands; a row's
// first slice is at least the row's defined height.
int RestHeight(const TMvTableParagraph& table, int row, const std::vector<TMvCellBox>& boxes,
               const std::vector<std::vector<int>>& heights, const std::vector<TMvSliceLines>& from,
               bool firstSlice) {
    int height = firstSlice ? std::abs(table.Row(row).defined) : 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (!boxes[b].cell) {
            continue;
        }
        int content = 0;
        for (int k = from[b].First; k < from[b].End; ++k) {
            content += heights[b][static_cast<size_t>(k)];
        }
        height = std::max(height, content + boxes[b].top + boxes[b].bottom);
    }
    return height;
}

}  // namespace

void TMvLayout::FitRow(TMvTableParagraph& table, int line, int left, int room, bool pageEmpty) {
    auto& slice = static_cast<TMvTableLineFormat&>(table.Line(line));
    // A row breaks where the page ends; a kept row (a header row is one) that fits a page
    // moves to the next page whole instead.
    const bool kept = table.KeepRows() || slice.Row < table.HeaderRowCount();
    const int wholeRoom = kept ? room : left;
    if (slice.IsWholeRow() && slice.Height <= wholeRoom) {
        return;
    }
    const int row = slice.Row;
    const bool firstSlice = slice.Slice == 0;
    const std::vector<TMvCellBox> boxes = mvlayout::SliceCells(table, slice);
    std::vector<std::vector<int>> heights;
    std::vector<TMvSliceLines> from;
    for (size_t b = 0; b < boxes.size(); ++b) {
        heights.push_back(boxes[b].cell ? mvlayout::CellLineHeights(*boxes[b].cell)
                                        : std::vector<int>{});
        const int first = slice.IsWholeRow() ? 0 : slice.Cells[b].First;
        from.push_back({first, static_cast<int>(heights[b].size())});
    }
    int earlier = 0;  // the height of the row's slices on pages before
    for (int k = line - 1; k >= 0 && static_cast<TMvTableLineFormat&>(table.Line(k)).Row == row;
         --k) {
        earlier += table.Line(k).Height;
    }
    // The row's later slices are laid out again from this one.
    std::vector<std::unique_ptr<TMvLineFormat>> lines = table.TakeLines();
    const auto next = lines.begin() + line + 1;
    auto end = next;
    while (end != lines.end() && RowSlice(*end).Row == row) {
        ++end;
    }
    int shift = -static_cast<int>(end - next);
    lines.erase(next, end);

    // The lines of each cell that fit what is left of the page.
    std::vector<TMvSliceLines> cut = from;
    int height = 0;
    bool complete = true;
    bool advanced = false;
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (!boxes[b].cell) {
            continue;
        }
        const int band = boxes[b].top + boxes[b].bottom;
        int k = from[b].First;
        int content = 0;
        while (k < from[b].End && band + content + heights[b][static_cast<size_t>(k)] <= left) {
            content += heights[b][static_cast<size_t>(k++)];
        }
        if (pageEmpty && k == from[b].First && k < from[b].End) {
            content += heights[b][static_cast<size_t>(k++)];  // the page must make progress
        }
        cut[b].End = k;
        advanced = advanced || k > from[b].First;
        complete = complete && k == from[b].End;
        height = std::max(height, band + content);
    }
    const TMvLineEnd rowEnd = row + 1 == table.RowCount() ? leParagraphEnd : leSoftWrap;
    auto& record = RowSlice(lines[static_cast<size_t>(line)]);
    record.FormatPass = FContext.pass;
    record.ChangeFlags |= TMvLineFormat::lcRepaint | TMvLineFormat::lcHeight;
    record.ResetDrawnMask();
    record.RowComplete = true;
    record.EndKind = rowEnd;
    const int whole = RestHeight(table, row, boxes, heights, from, firstSlice);
    if (firstSlice && whole <= wholeRoom) {
        record.Cells.clear();  // the row fits after all
        record.Height = whole;
    } else if (complete) {
        record.Cells = cut;
        record.Height =
            std::max(height, std::min(std::abs(table.Row(row).defined) - earlier, left));
    } else if (!advanced) {
        record.Cells = from;  // nothing fits here: the rest goes on to the next page
        record.Height = whole;
    } else {
        record.Cells = cut;
        record.Height = height;
        record.RowComplete = false;
        record.EndKind = leSoftWrap;
        auto rest = std::make_unique<TMvTableLineFormat>();
        rest->Row = row;
        rest->Slice = record.Slice + 1;
        rest->XOffset = record.XOffset;
        rest->TextWidth = record.TextWidth;
        rest->FormatPass = FContext.pass;
        rest->ChangeFlags = TMvLineFormat::lcRepaint | TMvLineFormat::lcHeight;
        rest->EndKind = rowEnd;
        for (size_t b = 0; b < cut.size(); ++b) {
            rest->Cells.push_back({cut[b].End, from[b].End});
        }
        rest->Height =
            RestHeight(table, row, mvlayout::SliceCells(table, *rest), heights, rest->Cells, false);
        lines.insert(lines.begin() + line + 1, std::move(rest));
        ++shift;
    }
    table.SetLines(std::move(lines));
    FSlicesShifted = FSlicesShifted || shift != 0;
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

namespace {

// A continuous section goes on on the page of the section before when its pages are alike.
bool GoesOnOnPage(const TMvSection& next, const TMvPageGeometry& page, int index) {
    if (!next.Continuous()) {
        return false;
    }
    const TMvPageGeometry g = mvlayout::PageGeometry(next, index);
    return g.paperWidth == page.paperWidth && g.paperHeight == page.paperHeight &&
           g.text.left == page.text.left && g.text.right == page.text.right;
}

bool IsHeaderRow(const TMvParagraph& p, const TMvLineFormat& line) {
    return p.IsTable() && static_cast<const TMvTableLineFormat&>(line).Row <
                              static_cast<const TMvTableParagraph&>(p).HeaderRowCount();
}

}  // namespace

int TMvLayout::LayoutHeaderFooter(TMvTextStorage& text, int width) {
    int height = 0;
    for (int i = 0; i < text.MainCount(); ++i) {
        TMvParagraph& p = *text.Paragraphs(i);
        const bool stands =
            p.LineCount() > 0 &&
            (p.IsTable() || static_cast<const TMvTextLineFormat&>(p.Line(0)).AreaWidth == width);
        if (!stands) {
            p.ClearLines();
            LayoutParagraph(p, width);
        }
        for (int k = 0; k < p.LineCount(); ++k) {
            height += p.Line(k).Height;
        }
    }
    return height;
}

void TMvLayout::SizePageFields() {
    const int digits = static_cast<int>(QString::number(std::max(PageCount(), 1)).size());
    if (digits == FPageFieldDigits) {
        return;
    }
    FPageFieldDigits = digits;
    for (int i = 0; i < FDocument.SectionCount(); ++i) {
        for (int kind = 0; kind < HeaderFooterKindCount; ++kind) {
            TMvTextStorage* text =
                FDocument.Sections(i)->HeaderFooter(static_cast<TMvHeaderFooterKind>(kind));
            for (int k = 0; text && k < text->ObjectCount(); ++k) {
                if (auto* field = dynamic_cast<TMvPageFieldObject*>(text->Objects(k))) {
                    field->SetRoomDigits(digits);
                    field->BeginPos().Paragraph()->ClearLines();
                }
            }
        }
    }
}

void TMvLayout::PrepareHeadersFooters(int pageIndex) {
    const TMvPage& page = Pages(pageIndex);
    for (TMvTextStorage* text : {page.Header, page.Footer}) {
        if (text) {
            LayoutHeaderFooter(*text, page.Geometry.text.Width());
        }
    }
}

void TMvLayout::PlaceHeadersFooters(int index, TMvPage& page) {
    // A section without headers and footers of its own shows those of the section before.
    // (The sections are the head of the flows, in order.)
    const TMvSection* owner = nullptr;
    for (int i = page.Section->Index(); i >= 0 && !owner; --i) {
        if (FDocument.Sections(i)->HasHeadersFooters()) {
            owner = FDocument.Sections(i);
        }
    }
    const bool firstOfSection =
        index == 0 || FPages[static_cast<size_t>(index - 1)]->Section != page.Section;
    page.Header = owner ? owner->PageHeaderFooter(false, firstOfSection, index + 1) : nullptr;
    page.Footer = owner ? owner->PageHeaderFooter(true, firstOfSection, index + 1) : nullptr;
    TMvRect& text = page.Geometry.text;
    if (page.Header) {
        page.HeaderTop = page.Section->HeaderY();
        const int bottom = page.HeaderTop + LayoutHeaderFooter(*page.Header, text.Width());
        text.top = std::clamp(bottom, text.top, text.bottom - 1);
    }
    if (page.Footer) {
        const int height = LayoutHeaderFooter(*page.Footer, text.Width());
        page.FooterTop = page.Geometry.paperHeight - page.Section->FooterY() - height;
        text.bottom = std::clamp(page.FooterTop, text.top + 1, text.bottom);
    }
}

int TMvLayout::PlaceRepeatedHeader(Cursor start, int room, TMvPage& page) const {
    page.HeaderLines.clear();
    TMvParagraph* p = start.paragraph;
    if (!p || !p->IsTable() || start.line >= p->LineCount() ||
        IsHeaderRow(*p, p->Line(start.line))) {
        return 0;
    }
    // The run's first table: rows read from RTF are tables of one row each.
    // The walk back stops at the start of a page before that lies in the same run.
    TMvParagraph* first = p;
    while (first != FRunSeen.paragraph && first->Prior() && first->Prior()->IsTable() &&
           first->Prior()->Flow() == p->Flow()) {
        first = first->Prior();
    }
    if (first == FRunSeen.paragraph) {
        first = FRunSeen.runFirst;
    }
    FRunSeen = {p, first};
    if (first == p && start.line == 0) {
        return 0;  // the table starts on this page
    }
    int height = 0;
    for (TMvParagraph* t = first; t && t != p->Next() && t->IsTable(); t = t->Next()) {
        const auto& table = static_cast<const TMvTableParagraph&>(*t);
        bool headerGoesOn = table.HeaderRowCount() >= table.RowCount();
        for (int k = 0; k < t->LineCount(); ++k) {
            if (t == p && k >= start.line) {
                headerGoesOn = false;
                break;
            }
            if (!IsHeaderRow(*t, t->Line(k))) {
                headerGoesOn = false;
                break;
            }
            page.HeaderLines.push_back({t, k, height});
            height += t->Line(k).Height;
        }
        if (!headerGoesOn) {
            break;
        }
    }
    if (height * 2 > room) {
        page.HeaderLines.clear();
        return 0;
    }
    return height;
}

// The pages kept from the last pass get their repeated header rows afresh (the tables they
// came from may have gone); they stand while each page's header is as high as before.
bool TMvLayout::HeadersStand(int from) const {
    for (int i = from; i < PageCount(); ++i) {
        TMvPage& page = *FPages[static_cast<size_t>(i)];
        if (page.Lines.empty()) {
            continue;
        }
        const TMvPlacedLine& first = page.Lines.front();
        if (PlaceRepeatedHeader({first.paragraph, first.line}, page.Geometry.text.Height(),
                                page) != first.y) {
            return false;
        }
    }
    return true;
}

TMvLayout::Cursor TMvLayout::FormatPage(int index, Cursor start, TMvPage& page) {
    TMvSection* section = SectionOf(*start.paragraph);
    page.Section = section;
    page.Geometry = mvlayout::PageGeometry(*section, index);
    page.FormatPass = FContext.pass;
    PlaceHeadersFooters(index, page);
    // Where the page's lines stood before: a line placed elsewhere must be drawn again.
    std::map<std::pair<const TMvParagraph*, int>, int> before;
    for (const TMvPlacedLine& placed : page.Lines) {
        before[{placed.paragraph, placed.line}] = placed.y;
    }
    page.Lines.clear();
    const int width = page.Geometry.text.Width();
    const int room = page.Geometry.text.Height();
    if (start.paragraph && start.paragraph->LineCount() == 0) {
        LayoutParagraph(*start.paragraph, width);
    }
    const int header = PlaceRepeatedHeader(start, room, page);
    int used = header;
    size_t keep = 0;  // lines up to the last break opportunity
    bool overflow = false;
    Cursor cursor = start;
    while (cursor.paragraph) {
        TMvParagraph& p = *cursor.paragraph;
        if (p.Flow() != section) {
            if (!GoesOnOnPage(*SectionOf(p), page.Geometry, index)) {
                break;  // a new section starts a new page
            }
            section = SectionOf(p);
        }
        if (p.LineCount() == 0) {
            LayoutParagraph(p, width);
        }
        const TMvParagraphStyle& style = *p.Style();
        if (cursor.line == 0 && !page.Lines.empty() && style.GetFlag(spPageBreakBefore)) {
            break;
        }
        if (p.IsTable()) {
            FitRow(static_cast<TMvTableParagraph&>(p), cursor.line, room - used, room - header,
                   page.Lines.empty());
        }
        TMvLineFormat& line = p.Line(cursor.line);
        if (!page.Lines.empty() && used + line.Height > room) {
            overflow = true;
            break;
        }
        page.Lines.push_back({&p, cursor.line, used});
        used += line.Height;
        const bool lastOfParagraph = cursor.line + 1 == p.LineCount();
        // A table's header row stays with the row after it.
        if ((!style.GetFlag(spKeepTogether) || lastOfParagraph) &&
            !(style.GetFlag(spKeepWithNext) && lastOfParagraph) && !IsHeaderRow(p, line)) {
            keep = page.Lines.size();
        }
        cursor = NextLine(cursor);
        const bool rowGoesOn =
            p.IsTable() && !static_cast<const TMvTableLineFormat&>(line).RowComplete;
        if (line.EndKind == lePageBreak || rowGoesOn) {
            // A page break, or a row cut by the page's bottom: the page ends after it.
            keep = page.Lines.size();
            overflow = true;
            break;
        }
    }
    if (overflow && keep > 0 && keep < page.Lines.size()) {
        // The page ends at its last break opportunity; the rest goes on to the next page.
        const TMvPlacedLine& next = page.Lines[keep];
        cursor = {next.paragraph, next.line};
        page.Lines.resize(keep);
    }
    used = header;
    for (const TMvPlacedLine& placed : page.Lines) {
        TMvLineFormat& line = placed.paragraph->Line(placed.line);
        const auto was = before.find({placed.paragraph, placed.line});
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
    page.FreeHeight = room - used;
    return cursor;
}

void TMvLayout::Reformat() {
    ++FContext.pass;
    FPagesFormatted = 0;
    FSlicesShifted = false;
    FHeaderDirty = false;
    FRunSeen = {};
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
    int lastDirty = FDocument.ParagraphCount();
    if (FWholeText) {
        for (int i = 0; i < FDocument.ParagraphCount(); ++i) {
            TMvParagraph* p = FDocument.Paragraphs(i);
            if (!FKeepLines || !KeepsLines(*p)) {
                p->ClearLines();
            }
        }
        for (int i = 0; i < FDocument.SectionCount(); ++i) {
            for (int kind = 0; kind < HeaderFooterKindCount; ++kind) {
                if (TMvTextStorage* text = FDocument.Sections(i)->HeaderFooter(
                        static_cast<TMvHeaderFooterKind>(kind))) {
                    for (int k = 0; k < text->ParagraphCount(); ++k) {
                        text->Paragraphs(k)->ClearLines();
                    }
                }
            }
        }
        FStyles.Clear();
        FPages.clear();
    } else {
        // The dirty paragraphs of the sections are broken again; the page to start from is the
        // one of the line before the first of them.
        std::vector<TMvParagraph*> top;
        for (const auto& [p, range] : FDirty) {
            if (TMvParagraph* t = TopLevel(p); t == p) {
                top.push_back(p);
            }
        }
        std::sort(top.begin(), top.end(),
                  [](TMvParagraph* a, TMvParagraph* b) { return a->Index() < b->Index(); });
        FHeaderDirty = std::any_of(top.begin(), top.end(), [](const TMvParagraph* p) {
            return p->IsTable() && static_cast<const TMvTableParagraph*>(p)->HeaderRowCount() > 0;
        });
        for (TMvParagraph* p : top) {
            const TMvPageGeometry g = mvlayout::PageGeometry(*SectionOf(*p), 0);
            LayoutParagraph(*p, g.text.Width());
        }
        lastDirty = top.empty() ? -1 : top.back()->Index();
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
        if (index >= PageCount()) {
            FPages.push_back(std::make_unique<TMvPage>());
        }
        cursor = FormatPage(index, cursor, *FPages[static_cast<size_t>(index)]);
        ++FPagesFormatted;
        ++index;
        // The next page starts where it did, after everything that changed: the rest stands.
        // Records of a row cut anew move the later rows' lines: nothing stands then.
        if (cursor.paragraph && index < PageCount() && !FSlicesShifted && !FHeaderDirty &&
            cursor.paragraph->Index() > lastDirty &&
            cursor.paragraph->Line(cursor.line).FormatPass != FContext.pass) {
            const TMvPlacedLine& old = FPages[static_cast<size_t>(index)]->Lines.front();
            if (old.paragraph == cursor.paragraph && old.line == cursor.line &&
                HeadersStand(index)) {
                stopped = true;
                break;
            }
        }
    }
    if (!stopped) {
        FPages.resize(static_cast<size_t>(index));
    }
    SizePageFields();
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

int TMvLayout::PageOf(const TMvPosition& position) const {
    TMvParagraph* p = TopLevel(position.Paragraph());
    if (!p || p->LineCount() == 0) {
        return -1;
    }
    if (p != position.Paragraph()) {
        // In a cell: the page of the row's slice that shows it.
        Point point;
        return PointOfPosition(position, point) ? point.page : p->Line(0).Page;
    }
    if (p->IsTable()) {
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

// A line of a table cell: its paragraph, its line there, its index over the cell's lines and
// its top below the cell's first line.
struct CellLine {
    TMvParagraph* paragraph = nullptr;
    int line = 0;
    int index = 0;
    int top = 0;
};

// The cell's lines in order, until `stop` returns true for one.
template <typename Stop>
CellLine WalkCell(const TMvTableCell& cell, Stop stop) {
    CellLine at;
    for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
        for (int i = 0; i < p->LineCount(); ++i) {
            at.paragraph = p;
            at.line = i;
            if (stop(at)) {
                return at;
            }
            at.top += p->Line(i).Height;
            ++at.index;
        }
    }
    return at;
}

// The line of a slice's cell under y (from the top of the slice's first line of the cell): the
// nearest of the slice's lines.
CellLine CellLineAt(const TMvTableCell& cell, const TMvSliceLines& lines, int y) {
    int firstTop = 0;
    CellLine found;
    WalkCell(cell, [&](const CellLine& at) {
        if (at.index == lines.First) {
            firstTop = at.top;
        }
        if (at.index >= lines.First && at.index < lines.End) {
            found = at;
            return y < at.top - firstTop + at.paragraph->Line(at.line).Height;
        }
        return at.index >= lines.End;
    });
    found.top -= firstTop;
    return found;
}

CellLine FindCellLine(const TMvTableCell& cell, const TMvParagraph& paragraph, int line) {
    return WalkCell(
        cell, [&](const CellLine& at) { return at.paragraph == &paragraph && at.line == line; });
}

// The record of a table showing a cell's line: the slice of its row whose lines of the cell in
// box `index` hold it (-1 when the row has no record).
int SliceShowing(const TMvTableParagraph& table, int row, size_t index, const TMvTableCell& cell,
                 int cellLine) {
    int last = -1;
    for (int k = 0; k < table.LineCount(); ++k) {
        const auto& slice = static_cast<const TMvTableLineFormat&>(table.Line(k));
        if (slice.Row != row) {
            continue;
        }
        last = k;
        const TMvSliceLines lines = mvlayout::SliceLinesOf(slice, index, cell);
        if (cellLine < lines.End) {
            return k;
        }
    }
    return last;
}

}  // namespace

bool TMvLayout::PointOfPosition(const TMvPosition& position, Point& point) const {
    TMvParagraph* p = position.Paragraph();
    TMvParagraph* top = TopLevel(p);
    if (!p || !top || p->IsTable() || p->LineCount() == 0 || top->LineCount() == 0) {
        return false;
    }
    const auto& text = static_cast<const TMvTextParagraph&>(*p);
    const int lineIndex = LineOfOffset(*p, position.Offset());
    const auto& line = static_cast<const TMvTextLineFormat&>(p->Line(lineIndex));
    int rowLine = lineIndex;  // the placed line: the text line, or the slice of the cell's row
    int dx = 0;
    int dy = 0;
    if (top != p) {
        auto* cell = static_cast<TMvTableCell*>(p->Flow());
        auto* table = cell->Table();
        if (table != top) {
            return false;  // a cell of a table inside a cell
        }
        const int row = cell->StartPosition() / (table->ColumnCount() + 1);
        const std::vector<TMvCellBox> boxes = mvlayout::RowCells(*table, row);
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].cell != cell) {
                continue;
            }
            const CellLine at = FindCellLine(*cell, *p, lineIndex);
            rowLine = SliceShowing(*table, row, b, *cell, at.index);
            if (rowLine < 0) {
                return false;
            }
            const auto& slice = static_cast<const TMvTableLineFormat&>(table->Line(rowLine));
            const int firstOfSlice = mvlayout::SliceLinesOf(slice, b, *cell).First;
            const CellLine first =
                WalkCell(*cell, [&](const CellLine& c) { return c.index == firstOfSlice; });
            dx = slice.XOffset + boxes[b].x + boxes[b].left;
            dy = mvlayout::SliceCells(*table, slice)[b].top +
                 mvlayout::CellContentOffset(boxes[b], slice) + at.top - first.top;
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

TMvPosition TMvLayout::PositionFromPoint(int page, int x, int y) const {
    if (page < 0 || page >= PageCount() || Pages(page).Lines.empty()) {
        return {};
    }
    const TMvPage& onPage = Pages(page);
    x -= onPage.Geometry.text.left;
    y -= onPage.Geometry.text.top;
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
    const std::vector<TMvCellBox> boxes = mvlayout::SliceCells(table, row);
    const TMvCellBox* under = nullptr;
    size_t index = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b].cell && (!under || x >= row.XOffset + boxes[b].x)) {
            under = &boxes[b];
            index = b;
        }
    }
    if (!under) {
        return {hit->paragraph, table.OffsetOf(row.Row, 0)};
    }
    const CellLine found =
        CellLineAt(*under->cell, mvlayout::SliceLinesOf(row, index, *under->cell),
                   y - hit->y - under->top - mvlayout::CellContentOffset(*under, row));
    if (!found.paragraph || found.paragraph->IsTable()) {
        return {hit->paragraph, under->cell->StartPosition()};
    }
    const auto& text = static_cast<const TMvTextParagraph&>(*found.paragraph);
    const auto& line = static_cast<const TMvTextLineFormat&>(text.Line(found.line));
    return {found.paragraph, OffsetInLine(text, line, x - row.XOffset - under->x - under->left)};
}
