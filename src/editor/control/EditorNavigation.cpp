// The editor's geometry: where pages stand in the view, what lies under a point, and the caret
// moves of the navigation keys.

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "editor/control/TextEditor.h"
#include "editor/draw/PageDrawer.h"

namespace {

constexpr int PageGapTwips = 400;
constexpr int WholePageGapTwips = 800;
// The least gap at small zooms, and the margin on both sides of the column in the simple view.
constexpr int MinGapPixels = 8;

int LineOfOffset(const TMvParagraph& p, int offset) {
    for (int i = 0; i < p.LineCount(); ++i) {
        if (offset <= static_cast<const TMvTextLineFormat&>(p.Line(i)).Last) {
            return i;
        }
    }
    return p.LineCount() - 1;
}

// The paragraph of the main text that holds the position (a cell's table).
TMvParagraph* TopLevel(TMvParagraph* p) {
    // Each turn climbs from a cell to its table, so nested tables end at the outermost one. The
    // cast relies on a flow that is no section being a cell.
    while (p && p->Flow() && !p->Flow()->IsSection()) {
        p = static_cast<TMvTableCell*>(p->Flow())->Table();
    }
    return p;
}

}  // namespace

// Pixels per twip, by the computed FZoom and not the requested zoom, so FZoom must be current
// before anything is measured.
double TMvTextEditor::Scale() const {
    return TMvPageDrawer::Scale(FZoom, logicalDpiX());
}

int TMvTextEditor::Gap() const {
    if (FViewingMode == vmSimple) {
        return 0;
    }
    // The requests -3 and -4 fit whole pages and take the wider gap, the same that ComputeZoom
    // reckons with.
    const int twips = FRequestedZoom == -3 || FRequestedZoom == -4 ? WholePageGapTwips
                                                                   : PageGapTwips;
    return std::max(MinGapPixels, static_cast<int>(std::lround(twips * Scale())));
}

// A positive request is a percentage; a negative one picks a way to fit the first page into the
// viewport, and 0 gives 100. The result stays within 10 to 500. Without pages there is nothing to
// fit, and a negative request ends at 10.
int TMvTextEditor::ComputeZoom() const {
    const int z = FRequestedZoom;
    if (z > 0 || FLayout->PageCount() == 0) {
        return std::clamp(z, 10, 500);
    }
    const TMvPageGeometry& g = FLayout->Pages(0).Geometry;
    const double dpiFactor = logicalDpiX() / 1440.0;  // pixels per twip at 100 %
    const double width = viewport()->width() / dpiFactor;
    const double height = viewport()->height() / dpiFactor;
    double zoom = 100;
    if (z == -1) {
        // The paper with a gap on both sides fills the width: at 96 dpi a viewport of 1304 pixels
        // is 19560 twips, and paper of 12240 gives 19560 * 100 / 13040 = 150.
        zoom = width * 100 / (g.paperWidth + 2 * PageGapTwips);
    } else if (z == -2) {
        const TMvSection* section = FLayout->Pages(0).Section;
        const int margins = section->Gutter() + section->LeftMargin() + section->RightMargin();
        // Fits the text more than the paper: three quarters of the margins may fall outside. Paper
        // of 12240 with margins of 2880 in all counts as 10080.
        zoom = width * 100 / (g.paperWidth - 0.75 * margins);
    } else if (z == -3 || z == -4) {
        const int across = z == -3 ? 1 : 2;
        // The smaller zoom wins, so that both directions fit. Two pages of 12240 need 800 + 2 *
        // 13040 = 26880 twips across.
        zoom = std::min(width * 100 / (WholePageGapTwips +
                                       across * (WholePageGapTwips + g.paperWidth)),
                        height * 100 / (WholePageGapTwips + (WholePageGapTwips + g.paperHeight)));
    }
    // Cut and not rounded, so that fitted pages do not come out larger than the space reckoned.
    return std::clamp(static_cast<int>(zoom), 10, 500);
}

std::vector<QRect> TMvTextEditor::SimpleBlocks(int& widest) const {
    // The text blocks of the pages one under the other, each as high as the lines placed on
    // it, all as wide as the widest line.
    const double scale = Scale();
    std::vector<QRect> blocks(static_cast<size_t>(FLayout->PageCount()));
    int y = 0;
    int widestTwips = 0;
    for (int i = 0; i < FLayout->PageCount(); ++i) {
        int used = 0;
        for (const TMvPlacedLine& placed : FLayout->Pages(i).Lines) {
            const TMvLineFormat& line = placed.paragraph->Line(placed.line);
            // placed.y counts from the top of the text area, not of the paper. A page without
            // lines keeps height 0.
            used = std::max(used, placed.y + line.Height);
            widestTwips = std::max(widestTwips, line.XOffset + line.TextWidth);
        }
        const int height = static_cast<int>(std::lround(used * scale));
        blocks[static_cast<size_t>(i)] = QRect(MinGapPixels, y, 0, height);
        // Sums the rounded heights, so that blocks meet without a gap or an overlap.
        y += height;
    }
    widest = static_cast<int>(std::lround(widestTwips * scale));
    // A second pass, because the common width is known only after the last page.
    for (QRect& block : blocks) {
        block.setWidth(std::max(1, widest));
    }
    return blocks;
}

// Computes the zoom first, as Scale and Gap depend on it, then fills two lists with one rectangle
// per page: FPageRects for the paper and FShownRects for what is seen of it. Both are in content
// pixels, before scrolling. PositionAt and PixelOf read these lists, so they answer for the layout
// and viewport of the last call.
void TMvTextEditor::UpdatePlacement() {
    FZoom = ComputeZoom();
    const double scale = Scale();
    const int gap = Gap();
    const int clientWidth = viewport()->width();
    FPageRects.assign(static_cast<size_t>(FLayout->PageCount()), QRect());
    if (FViewingMode == vmSimple) {
        // The paper goes: each page is placed so that its text block stands in the column.
        int widest = 0;
        FShownRects = SimpleBlocks(widest);
        for (int i = 0; i < FLayout->PageCount(); ++i) {
            const TMvPageGeometry& g = FLayout->Pages(i).Geometry;
            const QRect& block = FShownRects[static_cast<size_t>(i)];
            // The paper is shifted back by its text origin: a block at (8, 300) with the text 96
            // pixels in from both edges puts the paper at (-88, 204). Page coordinates then
            // convert alike in both views.
            FPageRects[static_cast<size_t>(i)] =
                QRect(QPoint(block.x() - static_cast<int>(std::lround(g.text.left * scale)),
                             block.y() - static_cast<int>(std::lround(g.text.top * scale))),
                      QSize(static_cast<int>(std::lround(g.paperWidth * scale)),
                            static_cast<int>(std::lround(g.paperHeight * scale))));
        }
        // QRect::bottom() is the last pixel inside, hence the 1.
        const int contentHeight = FShownRects.empty() ? 0 : FShownRects.back().bottom() + 1;
        SetScrollRanges(MinGapPixels + widest + MinGapPixels, contentHeight);
        return;
    }
    int y = gap;
    int contentWidth = 0;
    const int perRowLimit = FRequestedZoom == -3 ? 1 : FRequestedZoom == -4 ? 2 : 0;
    for (int first = 0; first < FLayout->PageCount();) {
        // A row takes pages while they fit the client width (at least one).
        int last = first;
        // Starts with the left gap, and each page adds its width and one gap. With gap 20, pages
        // of 400 and a client width of 900, two pages make 860; a third would make 1280 and opens
        // the next row.
        int rowWidth = gap;
        int rowHeight = 0;
        while (last < FLayout->PageCount()) {
            const TMvPageGeometry& g = FLayout->Pages(last).Geometry;
            const int w = static_cast<int>(std::lround(g.paperWidth * scale));
            const bool full = perRowLimit > 0 && last - first >= perRowLimit;
            // The first page of a row is taken even when too wide; otherwise the outer loop would
            // not advance.
            if (last > first && (FViewingMode == vmSimple || full ||
                                 rowWidth + w + gap > clientWidth)) {
                break;
            }
            rowWidth += w + gap;
            rowHeight = std::max(rowHeight, static_cast<int>(std::lround(g.paperHeight * scale)));
            ++last;
        }
        // Centres the row: a row of 860 in 900 starts at 20 + 20 = 40. One wider than the view
        // starts at the gap, where scrolling can still reach its left edge.
        int x = std::max(gap, (clientWidth - rowWidth) / 2 + gap);
        for (int i = first; i < last; ++i) {
            const TMvPageGeometry& g = FLayout->Pages(i).Geometry;
            const QSize size(static_cast<int>(std::lround(g.paperWidth * scale)),
                             static_cast<int>(std::lround(g.paperHeight * scale)));
            FPageRects[static_cast<size_t>(i)] = QRect(QPoint(x, y), size);
            x += size.width() + gap;
        }
        contentWidth = std::max(contentWidth, x);
        y += rowHeight + gap;
        first = last;
    }
    FShownRects = FPageRects;
    SetScrollRanges(contentWidth, y);
    if ((FRequestedZoom == -1 || FRequestedZoom == -2) && !FPageRects.empty()) {
        // The text area is brought into view.
        const TMvPageGeometry& g = FLayout->Pages(0).Geometry;
        const int textLeft = FPageRects.front().x() + static_cast<int>(g.text.left * scale);
        // Scrolls only when the left edge of the text is out of view, so a position the user chose
        // is otherwise kept. This comes after SetScrollRanges because the bar limits the value to
        // its range.
        if (textLeft - horizontalScrollBar()->value() < 0 ||
            textLeft - horizontalScrollBar()->value() > clientWidth) {
            horizontalScrollBar()->setValue(textLeft - gap);
        }
    }
}

void TMvTextEditor::SetScrollRanges(int contentWidth, int contentHeight) {
    const double scale = Scale();
    const int clientWidth = viewport()->width();
    // The range is what does not fit: 3000 pixels of content in a view of 800 scroll from 0 to
    // 2200.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - clientWidth));
    horizontalScrollBar()->setPageStep(clientWidth);
    // A scroll step is half an inch of the paper at the zoom.
    const int step = std::max(1, static_cast<int>(std::lround(720 * scale)));
    horizontalScrollBar()->setSingleStep(step);
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(step);
    UpdateScrollBars();
}

void TMvTextEditor::UpdateScrollBars() {
    QScrollBar* bar = verticalScrollBar();
    const int pages = FLayout->PageCount();
    // Maximum plus page step is the content height, or the view's height if that is greater.
    const int height = std::max(1, bar->maximum() + bar->pageStep());
    // An estimate by proportion, not a search of the page rectangles. With 10 pages in 10000
    // pixels, 3400 shows page 4 and 3600 page 5, as the number changes halfway down a page. The
    // limit holds the end at the last page, and at 0 without pages.
    const int page = std::min(
        pages, static_cast<int>(std::lround(double(pages) * bar->value() / height)) + 1);
    bar->setToolTip(QStringLiteral("Сторінка ") + QString::number(page));
}

// Goes from the viewport to content pixels, to the nearest page, to twips on its paper, and lets
// the layout find the position. The point may lie outside the viewport, which ScreenMove relies
// on. Without pages the result is a default position and `zone` is not written.
TMvPosition TMvTextEditor::PositionAt(const QPoint& point, int* zone) const {
    const QPoint content = point + QPoint(horizontalScrollBar()->value(),
                                          verticalScrollBar()->value());
    if (FPageRects.empty()) {
        return {};
    }
    // The page under the point, else the nearest one.
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < FShownRects.size(); ++i) {
        const QRect& r = FShownRects[i];
        const long dy = content.y() < r.top() ? r.top() - content.y()
                        : content.y() > r.bottom() ? content.y() - r.bottom() : 0;
        const long dx = content.x() < r.left() ? r.left() - content.x()
                        : content.x() > r.right() ? content.x() - r.right() : 0;
        // One pixel of height outweighs 4095 of width, so a point beside a row goes to a page of
        // that row: 300 pixels to the side count 300, one pixel below counts 4096. On a tie the
        // earlier page stays.
        const long distance = dy * 4096 + dx;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
        if (distance == 0) {
            break;
        }
    }
    // The paper's rectangle, not the shown block, since the layout counts from the paper's corner.
    const QRect& r = FPageRects[static_cast<size_t>(best)];
    const double scale = Scale();
    const TMvPageGeometry& g = FLayout->Pages(best).Geometry;
    const int x = static_cast<int>((content.x() - r.x()) / scale);
    const int y = static_cast<int>((content.y() - r.y()) / scale);
    if (zone) {
        const QRect& shown = FShownRects[static_cast<size_t>(best)];
        // Zone 0 is off the page, 1 left of the text, 2 the rest. In the simple view only the
        // height decides, so the strips beside the column belong to the page.
        const bool inside = FViewingMode == vmSimple
                                ? content.y() >= shown.top() && content.y() <= shown.bottom()
                                : shown.contains(content);
        *zone = !inside ? 0 : x < g.text.left ? 1 : 2;
    }
    // A point in a gap is drawn to the edge of the paper.
    return FLayout->PositionFromPoint(best, std::clamp(x, 0, g.paperWidth),
                                      std::clamp(y, 0, g.paperHeight));
}

// Gives content pixels; callers subtract the scroll values for the viewport. False, with `top` and
// `height` untouched, for tables, paragraphs without lines and positions the layout does not know.
bool TMvTextEditor::PixelOf(const TMvPosition& position, QPoint& top, int& height) const {
    TMvPosition at = position;
    int extra = 0;
    TMvParagraph* p = position.Paragraph();
    if (!p || p->IsTable() || p->LineCount() == 0) {
        return false;
    }
    const auto& text = static_cast<const TMvTextParagraph&>(*p);
    if (FCaretAtLineEnd && &position == &Caret() && position.Offset() > 0) {
        // A caret at the end of a wrapped line stands after its last character.
        at = TMvPosition(p, position.Offset() - 1);
        extra = text.WidthAt(position.Offset() - 1);
    }
    TMvLayout::Point point;
    // The layout can have more pages than there are rectangles until UpdatePlacement runs.
    if (!FLayout->PointOfPosition(at, point) || point.page >= static_cast<int>(FPageRects.size())) {
        return false;
    }
    const double scale = Scale();
    const QRect& r = FPageRects[static_cast<size_t>(point.page)];
    top = QPoint(r.x() + static_cast<int>(std::lround((point.x + extra) * scale)),
                 r.y() + static_cast<int>(std::lround(point.y * scale)));
    // Uses `at`, so that the height comes from the line on which the caret is shown.
    height = std::max(1, static_cast<int>(
                             std::lround(p->Line(LineOfOffset(*p, at.Offset())).Height * scale)));
    return true;
}

// A strip as wide as the paper. The top is rounded down and the height up, with spare pixels on
// both sides, so that repainting it leaves no edge of the line behind.
QRect TMvTextEditor::ContentRectOfLine(int page, const TMvPlacedLine& line) const {
    const double scale = Scale();
    const QRect& r = FPageRects[static_cast<size_t>(page)];
    const TMvPageGeometry& g = FLayout->Pages(page).Geometry;
    const int top = r.y() + static_cast<int>(std::floor((g.text.top + line.y) * scale));
    const int height = static_cast<int>(std::ceil(line.paragraph->Line(line.line).Height * scale));
    return QRect(r.x(), top - 1, r.width(), height + 3);
}

void TMvTextEditor::EnsureCaretVisible() {
    QPoint top;
    int height = 0;
    if (!PixelOf(Caret(), top, height)) {
        return;
    }
    // The visible part in content pixels, to match what PixelOf returns.
    const QRect view(horizontalScrollBar()->value(), verticalScrollBar()->value(),
                     viewport()->width(), viewport()->height());
    if (top.y() < view.top()) {
        verticalScrollBar()->setValue(top.y() - 4);
    } else if (top.y() + height > view.bottom()) {
        // Scrolls just far enough: a caret 20 high at 1500 in a view of 800 gives 724, which
        // leaves 4 pixels below it.
        verticalScrollBar()->setValue(top.y() + height - view.height() + 4);
    }
    if (top.x() < view.left()) {
        horizontalScrollBar()->setValue(top.x() - 20);
    } else if (top.x() > view.right()) {
        horizontalScrollBar()->setValue(top.x() - view.width() + 20);
    }
}

void TMvTextEditor::UpdatePositionRange(const TMvPosition& a, const TMvPosition& b) {
    QPoint ta, tb;
    int ha = 0, hb = 0;
    const bool hasA = PixelOf(a, ta, ha);
    const bool hasB = PixelOf(b, tb, hb);
    // A position without a place, such as one on a table, gives no band to repaint, so the whole
    // view is.
    if (!hasA || !hasB) {
        viewport()->update();
        return;
    }
    // Takes the extremes, so the two positions may come in either order.
    const int from = std::min(ta.y(), tb.y());
    const int to = std::max(ta.y() + ha, tb.y() + hb);
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->update(QRect(0, from - scroll.y() - 2, viewport()->width(), to - from + 4));
}

// ---- moving ----

bool TMvTextEditor::Editable(TMvPosition& position, bool forward) const {
    // Only a protected document restricts the caret. The search goes first in the direction of the
    // move and turns back only when it finds nothing there; `position` may change.
    if (FDocument->TextMode() != tmProtected) {
        return true;
    }
    return FDocument->NearestEditablePosition(position, forward) ||
           FDocument->NearestEditablePosition(position, !forward);
}

TMvPosition TMvTextEditor::LineEdge(const TMvPosition& position, bool end) const {
    TMvParagraph* p = position.Paragraph();
    if (!p || p->IsTable() || p->LineCount() == 0) {
        return position;
    }
    int offset = position.Offset();
    // At the end of a wrapped line the caret has the offset of the next line's first character;
    // one step back finds the line it is shown on.
    if (FCaretAtLineEnd && offset > 0) {
        --offset;
    }
    const auto& line = static_cast<const TMvTextLineFormat&>(p->Line(LineOfOffset(*p, offset)));
    if (!end) {
        return TMvPosition(p, line.First);
    }
    // After a soft wrap the end is behind the last character, at Last + 1, an offset that
    // LineOfOffset counts to the next line. A line that ends otherwise gives Last itself.
    return TMvPosition(p, line.EndKind == leSoftWrap ? line.Last + 1 : line.Last);
}

bool TMvTextEditor::VerticalMove(TMvPosition& position, int lines) const {
    TMvLayout::Point point;
    // The page's lines are matched by main-text paragraph, so a position in a cell is looked up
    // through its outermost table.
    TMvParagraph* top = TopLevel(position.Paragraph());
    if (!top || !FLayout->PointOfPosition(position, point)) {
        return false;
    }
    // The placed line holding the position, then its neighbour on this page or the next.
    int page = point.page;
    const TMvPage* onPage = &FLayout->Pages(page);
    // The point counts from the paper's top and placed.y from the text area's, so the origin is
    // taken off.
    const int y = point.y - onPage->Geometry.text.top;
    int index = -1;
    for (size_t i = 0; i < onPage->Lines.size(); ++i) {
        const TMvPlacedLine& placed = onPage->Lines[i];
        if (placed.paragraph == top && placed.y <= y &&
            y < placed.y + placed.paragraph->Line(placed.line).Height) {
            index = static_cast<int>(i);
        }
    }
    if (index < 0) {
        return false;
    }
    index += lines;
    while (index < 0 || index >= static_cast<int>(onPage->Lines.size())) {
        page += index < 0 ? -1 : 1;
        if (page < 0 || page >= FLayout->PageCount()) {
            return false;
        }
        const int previousCount = static_cast<int>(onPage->Lines.size());
        onPage = &FLayout->Pages(page);
        index = index < 0 ? index + static_cast<int>(onPage->Lines.size()) : index - previousCount;
    }
    const TMvPlacedLine& target = onPage->Lines[static_cast<size_t>(index)];
    // Prefers the remembered column, so that passing a short line does not lose it.
    const int x = FDesiredX >= 0 ? FDesiredX : point.x;
    // One twip below the line's top, to fall inside this line and not on the border with the one
    // above.
    const TMvPosition found =
        FLayout->PositionFromPoint(page, x, onPage->Geometry.text.top + target.y + 1);
    if (!found.IsPlaced()) {
        return false;
    }
    position = found;
    return true;
}

bool TMvTextEditor::ScreenMove(TMvPosition& position, int direction) const {
    QPoint top;
    int height = 0;
    if (!PixelOf(position, top, height)) {
        return false;
    }
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Aims a viewport height away from the caret's middle: a caret 20 high at 100 in a view of 800
    // aims at 910 or -690.
    const QPoint target = top - scroll + QPoint(0, direction * viewport()->height() + height / 2);
    const TMvPosition found = PositionAt(target);
    // Landing on the same position counts as no move, which MoveKey answers with a beep.
    if (!found.IsPlaced() || found.Compare(position) == 0) {
        return false;
    }
    position = found;
    return true;
}

// Works the target out in `p` and moves the caret once, at the end. False means the key is none of
// the navigation keys; a move that is impossible beeps and still returns true, as the key was
// handled.
bool TMvTextEditor::MoveKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // With Shift the selection is being extended while the caret moves.
    struct SelectingScope {
        TMvTextEditor& editor;
        bool on;
        // Ends the selecting on every way out, the early returns included.
        ~SelectingScope() {
            if (on) {
                editor.EndSelecting();
            }
        }
    } selecting{*this, shift};
    if (shift) {
        BeginSelecting();
    }
    TMvPosition p(Caret().Paragraph(), Caret().Offset());
    bool moved = true;
    bool forward = true;
    bool atLineEnd = false;
    bool vertical = false;
    switch (key) {
    case Qt::Key_Left:
        forward = false;
        moved = ctrl ? FDocument->PriorWord(p) : FDocument->PriorPosition(p);
        break;
    case Qt::Key_Right:
        moved = ctrl ? FDocument->NextWord(p) : FDocument->NextPosition(p);
        break;
    case Qt::Key_Home:
        forward = false;
        p = ctrl ? TMvPosition(FDocument->Paragraphs(0), 0) : LineEdge(p, false);
        break;
    case Qt::Key_End:
        if (ctrl) {
            TMvParagraph* last = FDocument->Paragraphs(FDocument->MainCount() - 1);
            p = TMvPosition(last, last->ParagraphMarkOffset());
        } else {
            const TMvPosition edge = LineEdge(p, true);
            atLineEnd = edge.Offset() > 0 && edge.Paragraph()->LineCount() > 0 &&
                        edge.Offset() != edge.Paragraph()->ParagraphMarkOffset() &&
                        LineEdge(TMvPosition(edge.Paragraph(), edge.Offset()), false).Offset() ==
                            edge.Offset();
            p = edge;
        }
        break;
    case Qt::Key_Up:
        forward = false;
        if (ctrl) {
            // Goes first to the start of this paragraph and only from there to the one before.
            if (p.Offset() > 0) {
                p = TMvPosition(p.Paragraph(), 0);
            } else if (TMvParagraph* prior = p.Paragraph()->Prior()) {
                p = TMvPosition(prior, 0);
            } else {
                moved = false;
            }
        } else {
            moved = VerticalMove(p, -1);
            vertical = true;
        }
        break;
    case Qt::Key_Down:
        if (ctrl) {
            if (TMvParagraph* next = p.Paragraph()->Next()) {
                p = TMvPosition(next, 0);
            } else {
                p = TMvPosition(p.Paragraph(), p.Paragraph()->ParagraphMarkOffset());
            }
        } else {
            moved = VerticalMove(p, 1);
            vertical = true;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int direction = key == Qt::Key_PageUp ? -1 : 1;
        forward = direction > 0;
        moved = ScreenMove(p, direction);
        // Scrolls by the distance the caret aims for, so it keeps about the same height in the
        // window.
        verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                      direction * viewport()->height());
        vertical = true;
        break;
    }
    default:
        return false;
    }
    if (!moved && Selecting() && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // A selection being extended goes on by a line where the text of a cell ends.
        moved = VerticalMove(p, key == Qt::Key_Left ? -1 : 1);
    }
    if (!moved || !Editable(p, forward)) {
        Beep();
        return true;
    }
    // A move along the text forgets the column. The first vertical move stores the x of the old
    // caret, so this must come before SetCaret; the following ones keep it.
    if (!vertical) {
        FDesiredX = -1;
    } else if (FDesiredX < 0) {
        TMvLayout::Point point;
        if (FLayout->PointOfPosition(Caret(), point)) {
            FDesiredX = point.x;
        }
    }
    // The column is put back and the flag set after SetCaret, so that this key's values stand
    // whatever the call does to them.
    const int desired = FDesiredX;
    SetCaret(p, shift);
    FDesiredX = desired;
    FCaretAtLineEnd = atLineEnd;
    // Comes after the flag, which decides on which side of a wrap PixelOf places the caret.
    viewport()->update(CaretRect().adjusted(-2, -2, 2, 2));
    return true;
}
