/*
 * Paints laid-out pages through a QPainter, for the screen as well as for a PDF. DrawPage() scales
 * the painter so that everything below it works in twips, then paints header, footer, table rows
 * and text lines. A table row draws its cells, whose lines come back to the same row and line
 * methods. A text line collects plain characters into runs for DrawRun() and sends the special
 * ones to DrawChar(); both finish with DrawBands() for strikeouts and underlines. DrawPage() sets
 * the scale, view and page number that the other methods read, so they depend on it having run.
 * RenderPage() and RenderPdf() wrap this for an image and a file.
 */
#include "editor/draw/PageDrawer.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainterPath>
#include <QPalette>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "editor/draw/PdfPaintDevice.h"
#include "editor/layout/ParagraphBorders.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/layout/SpecialChars.h"
#include "editor/model/document/PictureObject.h"
#include "editor/model/document/TextObject.h"
#include "editor/model/document/Units.h"

namespace {

// Taken from the palette at each call, so a changed desktop theme shows at the next drawing. It
// colours the blocks of tiny text and, darkened, the gridlines of borderless cells.
QColor ButtonFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

// What an object draws its own characters with: the painter in twips.
class TMvPainterCanvas : public IMvCanvas {
public:
    // Keeps references to the painter and the styles, so it must not outlive them; DrawTextLine()
    // makes one on the stack for each line.
    TMvPainterCanvas(QPainter& painter, TMvRunStyles& styles, int pageNumber, int pageCount)
        : FPainter(painter), FStyles(styles), FPageNumber(pageNumber), FPageCount(pageCount) {}

    int PageNumber() const override { return FPageNumber; }
    int PageCount() const override { return FPageCount; }

    // An automatic colour fills white here, while frames, texts and arrows take black for it.
    void FillRect(const TMvRect& r, qint32 color) override {
        FPainter.fillRect(QRectF(r.left, r.top, r.Width(), r.Height()),
                          TMvPageDrawer::ToColor(color, Qt::white));
    }
    void FrameRect(const TMvRect& r, qint32 color) override {
        FPainter.save();
        // A pen of width 0 is one device pixel wide at any scale.
        FPainter.setPen(QPen(TMvPageDrawer::ToColor(color, Qt::black), 0));
        FPainter.setBrush(Qt::NoBrush);
        FPainter.drawRect(QRectF(r.left, r.top, r.Width(), r.Height()));
        FPainter.restore();
    }
    void DrawText(const TMvCharStyle& style, int x, int baseline, const QString& text) override {
        // The text stands with its baseline at y = `baseline`, not with its top there. Font and
        // pen are restored afterwards, because the line being drawn goes on using the same
        // painter.
        const auto font = FStyles.Device().Font(style);
        FPainter.save();
        FPainter.setFont(TMvQtFontDevice::QtFont(*font));
        FPainter.setPen(TMvPageDrawer::ToColor(style.FontColor(), Qt::black));
        FPainter.drawText(QPointF(x, baseline), text);
        FPainter.restore();
    }
    void DrawDropArrow(const TMvRect& r, qint32 color) override {
        const double w = r.Width();
        const double h = r.Height();
        // In a field 200 wide and 200 high the corners lie at (50, 80), (150, 80) and (100, 130)
        // from its top left: a triangle pointing down.
        const QPointF points[3] = {{r.left + w * 0.25, r.top + h * 0.4},
                                   {r.left + w * 0.75, r.top + h * 0.4},
                                   {r.left + w * 0.5, r.top + h * 0.65}};
        FPainter.save();
        FPainter.setPen(Qt::NoPen);
        FPainter.setBrush(TMvPageDrawer::ToColor(color, Qt::black));
        FPainter.drawPolygon(points, 3);
        FPainter.restore();
    }
    void DrawPicture(const TMvRect& r, const TMvPictureObject& picture) override {
        const QImage& image = DecodedImage(picture);
        const QRectF target(r.left, r.top, r.Width(), r.Height());
        // Bytes that cannot be decoded leave a thin black frame in the picture's place, so that
        // its area stays visible.
        if (image.isNull()) {
            FrameRect(r, clAutomatic);
            return;
        }
        FPainter.save();
        FPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // A PNG (an emblem, a seal) keeps its sharp edges in a PDF; a photograph is a JPEG
        // there as it was.
        FPainter.setRenderHint(QPainter::LosslessImageRendering, picture.Format() == pfPng);
        // The original JPEG bytes go along with the decoded image; for other formats an empty
        // array is passed.
        TMvPdfDevice::DrawImage(FPainter, target, image,
                                picture.Format() == pfJpeg ? picture.Data() : QByteArray());
        FPainter.restore();
    }

private:
    // The picture's image, decoded at its first drawing; a null image when the bytes are not
    // one, so that they are not decoded again.
    static const QImage& DecodedImage(const TMvPictureObject& picture) {
        // The image is kept in the picture itself. any_cast on a pointer gives null while the
        // cache holds no QImage, which means that nothing was decoded yet. The returned reference
        // is valid as long as the cache is not replaced.
        std::any& cache = picture.DrawingCache();
        if (const QImage* image = std::any_cast<QImage>(&cache)) {
            return *image;
        }
        cache = QImage::fromData(picture.Data(), picture.Format() == pfJpeg ? "JPEG" : "PNG");
        return *std::any_cast<QImage>(&cache);
    }

    QPainter& FPainter;
    TMvRunStyles& FStyles;
    int FPageNumber;
    int FPageCount;
};

// A super- or subscript glyph is 5/8 high, raised or lowered from the line's baseline: returns
// the glyph's baseline and scales ascent and height to the smaller glyph.
int PlaceScript(const TMvCharStyle& style, const TMvFontMetrics& m, int baseline, int& ascent,
                int& height) {
    if (!style.SuperScript() && !style.SubScript()) {
        return baseline;
    }
    // The position is worked out from the full-size ascent, so it must come before the scaling
    // below. With baseline 1000, ascent 200 and descent 50, a superscript stands at 1000 - 125 +
    // 25 = 900 and a subscript at 1025; the ascent then becomes 125.
    const int placed = style.SuperScript() ? baseline - ascent * 5 / 8 + m.descent / 2
                                           : baseline + m.descent / 2;
    ascent = ascent * 5 / 8;
    height = height * 5 / 8;
    return placed;
}

}  // namespace

QColor TMvPageDrawer::SystemColor(qint32 value, const QColor& fallback) {
    // The system colours objects give their text, as the desktop's palette has them.
    const QPalette palette = QGuiApplication::palette();
    // The low byte selects the colour: 0x80000005 gives 5, the window background. An index not
    // listed gives the fallback.
    switch (static_cast<quint32>(value) & 0xFF) {
        case 5:  // window
            return palette.color(QPalette::Base);
        case 8:  // window text
            return palette.color(QPalette::Text);
        case 15:  // button face
            return palette.color(QPalette::Button);
        case 22:  // 3-D light
            return palette.color(QPalette::Midlight);
        default:
            return fallback;
    }
}

// Turns a stored colour into a QColor. The two special values are tested before the sign, so they
// give the caller's fallback and are not taken for system colours.
QColor TMvPageDrawer::ToColor(qint32 value, const QColor& fallback) {
    if (value == clAutomatic || value == clNone) {
        return fallback;
    }
    if (value < 0) {
        return SystemColor(value, fallback);
    }
    // Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void TMvPageDrawer::DrawPage(QPainter& painter, int pageIndex, double zoom, double dpi,
                             const IMvTextView* view, bool onlyChanged) {
    // Draws the whole page or, with `onlyChanged`, just the lines this view has not painted since
    // they changed. `view` may be null; then nothing is shown as selected and no line is marked as
    // drawn.
    const TMvPage& page = FLayout.Pages(pageIndex);
    FView = view;
    // Set before any drawing, since the line methods use it to keep thin bands at least one device
    // pixel thick.
    FScale = Scale(zoom, dpi);
    FPageNumber = pageIndex + 1;
    painter.save();
    // Without antialiasing, backgrounds and borders have sharp edges; text is still smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(FScale, FScale);
    const TMvPageGeometry& g = page.Geometry;
    // Each view has its own bit in a line's DrawnMask: slot 2 gives 1 << 2 = 4. The slot must be
    // below 32, the width of the mask.
    const quint32 bit = view && view->Slot() >= 0 ? 1u << view->Slot() : 0;
    // A view without a slot has no record of what it has painted, so it gets the whole page.
    onlyChanged = onlyChanged && bit != 0;
    if (!onlyChanged) {
        painter.fillRect(QRectF(0, 0, g.paperWidth, g.paperHeight), Qt::white);
        // The margins' texts change with no typing in the text: drawn with the whole page.
        FLayout.PrepareHeadersFooters(pageIndex);
        if (page.Header) {
            DrawHeaderFooter(painter, *page.Header, g.text.left, page.HeaderTop, g.text.Width());
        }
        if (page.Footer) {
            DrawHeaderFooter(painter, *page.Footer, g.text.left, page.FooterTop, g.text.Width());
        }
    }
    // The paragraph of the line before, used to tell where a table begins on this page.
    const TMvParagraph* previous = nullptr;
    // The header rows of the table the page continues, above its first line.
    for (const TMvPlacedLine& placed : page.HeaderLines) {
        const int top = g.text.top + placed.y;
        const int height = placed.paragraph->Line(placed.line).Height;
        // These repeated rows are painted again in a partial pass too, whatever their mask says,
        // so their band is cleared first.
        if (onlyChanged) {
            painter.fillRect(QRectF(0, top, g.paperWidth, height), Qt::white);
        }
        DrawTableRow(painter, static_cast<TMvTableParagraph&>(*placed.paragraph), placed.line,
                     g.text.left, top, placed.paragraph != previous);
        previous = placed.paragraph;
    }
    for (const TMvPlacedLine& placed : page.Lines) {
        // A table continued from the page before starts a new block of it here, and so does a
        // table whose paragraph before it is not drawn above it on this page.
        const bool blockStart = placed.paragraph != previous &&
                                (placed.line > 0 || placed.paragraph->Prior() != previous);
        // Updated before the test that may skip the line, so that a partial pass finds the same
        // block starts as a full one.
        previous = placed.paragraph;
        const int top = g.text.top + placed.y;
        TMvLineFormat& line = placed.paragraph->Line(placed.line);
        if (onlyChanged) {
            // A set bit means that this view still has to paint the line; it is cleared below once
            // the line is drawn.
            if ((line.DrawnMask & bit) == 0) {
                continue;
            }
            // The line's band of the page is painted afresh.
            painter.fillRect(QRectF(0, top, g.paperWidth, line.Height), Qt::white);
        }
        if (placed.paragraph->IsTable()) {
            DrawTableRow(painter, static_cast<TMvTableParagraph&>(*placed.paragraph), placed.line,
                         g.text.left, top, blockStart);
        } else {
            DrawTextLine(painter, static_cast<TMvTextParagraph&>(*placed.paragraph), placed.line,
                         g.text.left, top, g.text.Width());
        }
        // Done after a full drawing as well, so that the next partial pass does not repeat these
        // lines.
        if (bit != 0) {
            line.DrawnMask &= ~bit;
            line.ChangeFlags = 0;
        }
    }
    painter.restore();
}

// Headers and footers are documents of their own. Their lines are stacked from `top` downwards,
// each moving it on by its own height; the first row of a table counts as the start of its block
// and so draws its top border.
void TMvPageDrawer::DrawHeaderFooter(QPainter& painter, TMvTextStorage& text, int left, int top,
                                     int width) {
    for (int i = 0; i < text.MainCount(); ++i) {
        TMvParagraph& p = *text.Paragraphs(i);
        for (int k = 0; k < p.LineCount(); ++k) {
            if (p.IsTable()) {
                DrawTableRow(painter, static_cast<TMvTableParagraph&>(p), k, left, top, k == 0);
            } else {
                DrawTextLine(painter, static_cast<TMvTextParagraph&>(p), k, left, top, width);
            }
            top += p.Line(k).Height;
        }
    }
}

void TMvPageDrawer::DrawTextLine(QPainter& painter, TMvTextParagraph& paragraph, int lineIndex,
                                 int left, int top, int areaWidth) {
    // Paints one line in two passes over its characters: first the backgrounds, then the text. A
    // glyph that reaches over its cell is therefore not cut off by the background of its
    // neighbour.
    const auto& line = static_cast<const TMvTextLineFormat&>(paragraph.Line(lineIndex));
    TMvRunStyles& styles = FLayout.Styles();
    const TMvParagraphStyle& ps = *paragraph.Style();
    const int flags = FLayout.DisplayFlags();
    const bool showAll = (flags & mvlayout::dfShowAll) != 0;
    const bool showHidden = (flags & mvlayout::dfShowHidden) != 0;
    const QString& chars = paragraph.Chars();
    const int height = line.Height;
    const int baseline = top + line.BaseLine;

    // The paragraph's background behind the whole line, then the runs' own.
    const qint32 back = ps.GetInt(spBackColor);
    if (back != clNone) {
        painter.fillRect(QRectF(left, top, areaWidth, height), ToColor(back, Qt::white));
    }
    int x = left + line.XOffset;
    for (int i = line.First; i <= line.Last;) {
        const TMvRunStyle& rs = styles.At(paragraph, i);
        // A run may go on past the line. For a run over characters 10 to 29 in a line whose last
        // is 19, the end is 20.
        const int end = std::min(TMvRunStyles::RunEnd(paragraph, i), line.Last + 1);
        int w = 0;
        for (int k = i; k < end; ++k) {
            w += paragraph.WidthAt(k);
        }
        const qint32 runBack = rs.style->GetInt(spBackFontColor);
        if (runBack != clNone) {
            painter.fillRect(QRectF(x, top, w, height), ToColor(runBack, Qt::white));
        }
        x += w;
        i = end;
    }

    TMvPainterCanvas canvas(painter, styles, FPageNumber, FLayout.PageCount());
    // The second pass starts again at the line's left edge. It adds up the same widths as the
    // first, so text and backgrounds match.
    x = left + line.XOffset;
    // Where layout had the line's first character: tab stops count from there.
    const int layoutStart = ps.LeftIndent() + (line.First == 0 ? ps.GetInt(spFirstIndent) : 0) +
                            mvlayout::ParagraphBorderBand(ps, mvlayout::psLeft);
    // Plain characters of one style wait to be drawn together.
    const TMvRunStyle* runStyle = nullptr;
    std::vector<Cell> run;
    // Reserved for the whole line, so that collecting the cells does not reallocate. The max()
    // covers an empty line, whose last index is below its first.
    run.reserve(static_cast<size_t>(std::max(line.Last - line.First + 1, 0)));
    // Paints the waiting cells. It has to run before anything else is painted, so that things
    // appear in the order of the characters. `runStyle` is set before the first cell is added, so
    // it is never null here.
    auto flush = [&] {
        if (!run.empty()) {
            DrawRun(painter, *runStyle, run, baseline, top);
            run.clear();
        }
    };
    // The style, the object and what follows from them are looked up once a run of characters.
    const TMvRunStyle* rsOfRun = nullptr;
    TMvTextObject* object = nullptr;
    bool hidden = false;
    bool asRun = false;
    int runEnd = line.First;
    for (int i = line.First; i <= line.Last; ++i) {
        // `runEnd` starts at the first character, so the lookup takes place at once and then again
        // at each new run.
        if (i >= runEnd) {
            rsOfRun = &styles.At(paragraph, i);
            runEnd = TMvRunStyles::RunEnd(paragraph, i);
            object = paragraph.ObjectOfChar(i);
            hidden = rsOfRun->style->Hidden() && !showHidden;
            asRun = DrawsAsRun(*rsOfRun->style);
        }
        const TMvRunStyle& rs = *rsOfRun;
        const int w = paragraph.WidthAt(i);
        // Hidden characters and those without width paint nothing, but their width still counts at
        // the end of the loop.
        if (!hidden && w > 0) {
            const TMvCharLayout cl = mvlayout::CharLayout(chars.at(i));
            const TMvPosition position(&paragraph, i);
            const QChar glyph = showAll ? cl.showAllGlyph : cl.normalGlyph;
            const bool symbol = showAll && (cl.flags & TMvCharLayout::clSymbolFont);
            const bool isSpace = (cl.flags & TMvCharLayout::clSpace) != 0;
            const bool ownDrawn =
                object && (object->GetHitFlags(position) & TMvTextObject::hfDrawsChar);
            // NextTab() is asked with the distance from the paragraph's edge: with layoutStart 720
            // and a tab that starts 1000 twips into the line, it gets 1720. The leader goes under
            // whatever glyph the tab itself shows, which the branches below draw.
            if (chars.at(i) == mvunits::Tab && !ownDrawn) {
                // The stop that layout gave the tab, found again from where the tab starts.
                const QChar leader = ps.NextTab(layoutStart + x - left - line.XOffset).leader;
                if (leader != u' ' && !leader.isNull()) {
                    flush();
                    DrawLeader(painter, rs, leader, x, x + w, left, baseline);
                }
            }
            // An object that draws its own character gets the canvas, the baseline and the exact
            // rectangle of the character.
            if (ownDrawn) {
                flush();
                object->DrawCharAt(canvas, position, baseline, height, w,
                                   TMvRect{x, top, x + w, top + height});
            } else if (!glyph.isNull() && !symbol && asRun) {
                // Styles are told apart by address: another TMvRunStyle object ends the run.
                if (runStyle != &rs) {
                    flush();
                    runStyle = &rs;
                }
                run.push_back({glyph, x, w, isSpace, cl.endsLine});
            } else if (!glyph.isNull()) {
                // What cannot be collected is drawn alone: glyphs of the Symbol font, and styles
                // that DrawsAsRun() refuses.
                flush();
                const TMvRunStyle& drawn =
                    symbol ? styles.Get(ps, paragraph.CharStyleAt(i), QStringLiteral("Symbol"))
                           : rs;
                DrawChar(painter, drawn, symbol ? mvlayout::SymbolGlyph(glyph) : glyph, isSpace,
                         cl.endsLine, x, baseline, w, top);
            }
            // The selection inverts what is already painted, so the waiting run must be on the
            // page first. XOR with white turns white paper black and black letters white.
            if (FView && FView->IsSelected(paragraph, i)) {
                flush();
                painter.save();
                painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                painter.fillRect(QRectF(x, top, w, height), Qt::white);
                painter.restore();
            }
        }
        x += w;
    }
    // The last run of the line has no following character to trigger its drawing. The borders come
    // after it and so lie over the text.
    flush();
    if (mvlayout::HasParagraphBorders(ps)) {
        DrawParagraphBorders(painter, paragraph, line, left, top, areaWidth);
    }
}

void TMvPageDrawer::DrawLeader(QPainter& painter, const TMvRunStyle& rs, QChar leader, int from,
                               int to, int gridLeft, int baseline) {
    const QColor color = ToColor(rs.style->FontColor(), Qt::black);
    const TMvFontMetrics& m = rs.metrics;
    if (leader == u'_') {
        // An underline leader is one line, where an underline of the tab's font would be.
        const double t = std::max(m.charHeight / 36.0, 1.0 / FScale);
        // With a character height of 288 and a descent of 60, the line is 288 / 36 = 8 thick and
        // its centre lies 34 below the baseline. It covers the full width of the tab.
        DrawUnderline(painter, utSingle, from, to, baseline + (t + m.descent) / 2.0, t, color);
        return;
    }
    const int step = rs.font->Width(leader);
    const QRawFont& raw = TMvQtFontDevice::RawFont(*rs.font);
    const QList<quint32> index = raw.glyphIndexesForString(QString(leader));
    // Index 0 means that the font has no such glyph. A step of 0 must stop here, because the grid
    // below divides by it and the loop would never end.
    if (step <= 0 || index.isEmpty() || index.first() == 0) {
        return;
    }
    // The leaders stand on a grid of their width from the area's left edge, so that the dots
    // of lines above each other line up; none reaches over the text on either side.
    int at = gridLeft + (from - gridLeft + step - 1) / step * step;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // With gridLeft 1000, from 1130, to 1300 and a step of 50, the start is rounded up to 1150,
    // and leaders stand at 1150, 1200 and 1250. One that would end beyond `to` is left out.
    for (; at + step <= to; at += step) {
        glyphs << index.first();
        positions << QPointF(at, baseline);
    }
    if (glyphs.isEmpty()) {
        return;
    }
    QGlyphRun glyphRun;
    glyphRun.setRawFont(raw);
    glyphRun.setGlyphIndexes(glyphs);
    glyphRun.setPositions(positions);
    painter.setPen(color);
    TMvPdfDevice::DrawGlyphRun(painter, glyphRun);
}

void TMvPageDrawer::DrawParagraphBorders(QPainter& painter, const TMvTextParagraph& paragraph,
                                         const TMvTextLineFormat& line, int left, int top,
                                         int areaWidth) {
    using namespace mvlayout;
    // Draws the part of the paragraph's box that belongs to this one line. The sides are drawn
    // line by line and join up; top and bottom appear only at the first and last line.
    const TMvParagraphStyle& ps = *paragraph.Style();
    // The box spans the paragraph's indents, between its space before and its space after,
    // and through them where the box goes on into the paragraph next to it.
    const bool firstLine = line.First == 0;
    // Relies on the order of the line-end kinds: those after leLineBreak end the paragraph.
    const bool lastLine = line.EndKind > leLineBreak;
    const bool goesOnBefore = firstLine && BoxGoesOnBefore(paragraph);
    const bool goesOnAfter = lastLine && BoxGoesOnAfter(paragraph);
    // A negative first-line indent widens the box to the left, a positive one does not. An indent
    // of 720 with a first line of -360 puts the edge at left + 360.
    const double boxLeft = left + ps.LeftIndent() + std::min(ps.GetInt(spFirstIndent), 0);
    const double boxRight = left + areaWidth - ps.GetInt(spRightIndent);
    const double textTop = top + (firstLine ? ps.GetInt(spSpaceBefore) : 0);
    const double boxTop = goesOnBefore ? top : textTop;
    // In a paragraph's last line with top 1000, height 400 and 120 of space after, the box ends at
    // 1280. If the box goes on into the next paragraph, it runs through that space to 1400.
    const double boxBottom =
        top + line.Height - (lastLine && !goesOnAfter ? ps.GetInt(spSpaceAfter) : 0);
    auto side = [&](TMvParagraphSide which) { return ParagraphBorder(ps, which); };
    if (const TMvCellBorderValues b = side(psLeft); b.lineStyle != lsNone) {
        DrawBorderSide(painter, b, QRectF(boxLeft, boxTop, BorderThickness(b), boxBottom - boxTop),
                       false);
    }
    if (const TMvCellBorderValues b = side(psRight); b.lineStyle != lsNone) {
        // The right side is drawn inwards from the edge, so its thickness stays within the box.
        const int t = BorderThickness(b);
        DrawBorderSide(painter, b, QRectF(boxRight - t, boxTop, t, boxBottom - boxTop), false);
    }
    // Where the box comes from the paragraph above, the border between paragraphs takes the place
    // of the top one. It lies at the top of the text, below the space before.
    if (const TMvCellBorderValues b = side(goesOnBefore ? psBetween : psTop);
        firstLine && b.lineStyle != lsNone) {
        DrawBorderSide(painter, b, QRectF(boxLeft, textTop, boxRight - boxLeft, BorderThickness(b)),
                       true);
    }
    if (const TMvCellBorderValues b = side(psBottom);
        lastLine && !goesOnAfter && b.lineStyle != lsNone) {
        const int t = BorderThickness(b);
        DrawBorderSide(painter, b, QRectF(boxLeft, boxBottom - t, boxRight - boxLeft, t), true);
    }
}

// Small capitals change the font within a run, and shadow and outline need more than one painting
// step per glyph, so these styles go through DrawChar().
bool TMvPageDrawer::DrawsAsRun(const TMvCharStyle& style) const {
    return !style.SmallCaps() && !style.GetFlag(spShadow) && !style.GetFlag(spOutline);
}

void TMvPageDrawer::DrawRun(QPainter& painter, const TMvRunStyle& rs,
                            const std::vector<Cell>& cells, int baseline, int lineTop) {
    const TMvCharStyle& style = *rs.style;
    const TMvFontMetrics& m = rs.metrics;
    int ascent = m.baseLine;
    int height = m.charHeight;
    // Also shrinks `ascent` and `height` for super- and subscript; the size test and the strikeout
    // below use the smaller values.
    const int glyphBaseline = PlaceScript(style, m, baseline, ascent, height);
    // At a scale of 1/60 a height of 240 is only 4 pixels, and DrawChar() paints blocks instead of
    // letters. It is given the line's baseline, not the glyph's, because it works out the shift
    // itself.
    if (IsScreen() && height * FScale <= 6.0) {
        for (const Cell& c : cells) {
            DrawChar(painter, rs, c.glyph, c.isSpace, c.isLineEnd, c.x, baseline, c.width, lineTop);
        }
        return;
    }
    // The run's characters, glyph indexes and positions live in buffers kept between runs, so
    // that drawing a page allocates nothing per run.
    const int count = static_cast<int>(cells.size());
    FRunText.resize(count);
    for (int k = 0; k < count; ++k) {
        const QChar glyph = cells[static_cast<size_t>(k)].glyph;
        FRunText[k] = rs.DrawnGlyph(glyph);
    }
    const QRawFont& raw = TMvQtFontDevice::RawFont(*rs.font);
    const int indexCount = FindGlyphIndexes(*rs.font, raw);
    FRunGlyphs.clear();
    FRunPositions.clear();
    FRunMissing.clear();
    for (int k = 0; k < indexCount && k < count; ++k) {
        const Cell& c = cells[static_cast<size_t>(k)];
        // The space needs no glyph, and the characters after it keep their places, since each cell
        // carries its own x. DrawBands() still gets the space, so an underline runs through it.
        if (c.glyph == u' ') {
            continue;  // nothing to see
        }
        if (FRunIndexes[k] == 0) {
            FRunMissing.push_back(k);
            continue;
        }
        FRunGlyphs.push_back(FRunIndexes[k]);
        FRunPositions.push_back(QPointF(c.x, glyphBaseline));
    }
    const QColor color = ToColor(style.FontColor(), Qt::black);
    if (!FRunGlyphs.isEmpty()) {
        QGlyphRun glyphRun;
        glyphRun.setRawFont(raw);
        // setRawData() does not copy: both buffers must stay unchanged until the run is drawn.
        glyphRun.setRawData(FRunGlyphs.constData(), FRunPositions.constData(),
                            static_cast<int>(FRunGlyphs.size()));
        painter.setPen(color);
        TMvPdfDevice::DrawGlyphRun(painter, glyphRun);
    }
    // Characters the font lacks are drawn one by one, where Qt finds a font that has them.
    for (int k : FRunMissing) {
        const Cell& c = cells[static_cast<size_t>(k)];
        painter.setFont(TMvQtFontDevice::QtFont(*rs.font));
        painter.setPen(color);
        painter.drawText(QPointF(c.x, glyphBaseline), QString(FRunText.at(k)));
    }
    DrawBands(painter, style, m, cells, baseline, glyphBaseline, ascent, height);
}

// Fills FRunIndexes with the font's glyph index for each character of FRunText and returns how
// many entries can be used. Index 0 stands for a glyph that the font lacks.
int TMvPageDrawer::FindGlyphIndexes(const IMvFont& font, const QRawFont& raw) {
    const int count = static_cast<int>(FRunText.size());
    FRunIndexes.resize(count);
    // One character beyond the table sends the whole run to the font directly; otherwise each
    // index is looked up once and remembered.
    const bool tabled = std::all_of(FRunText.cbegin(), FRunText.cend(),
                                    [](QChar c) { return c.unicode() < GlyphTableSize; });
    if (!tabled) {
        // Goes in as the room in the buffer and comes back as the number of indexes found.
        int indexCount = count;
        return raw.glyphIndexesForChars(FRunText.constData(), count, FRunIndexes.data(),
                                        &indexCount)
                   ? indexCount
                   : 0;
    }
    // The tables are kept by the font's address, so a font must stay alive and in its place as
    // long as this drawer is used.
    auto& table = FGlyphTables[&font];
    if (!table) {
        table = std::make_unique<GlyphTable>();
        table->fill(UnknownGlyph);
    }
    for (int k = 0; k < count; ++k) {
        quint32& index = (*table)[FRunText[k].unicode()];
        // UnknownGlyph marks a character not asked for yet. A failed lookup is stored as 0, so it
        // is not tried again.
        if (index == UnknownGlyph) {
            int one = 1;
            if (!raw.glyphIndexesForChars(&FRunText[k], 1, &index, &one) || one != 1) {
                index = 0;
            }
        }
        FRunIndexes[k] = index;
    }
    return count;
}

void TMvPageDrawer::DrawBands(QPainter& painter, const TMvCharStyle& style, const TMvFontMetrics& m,
                              const std::vector<Cell>& cells, int baseline, int glyphBaseline,
                              int ascent, int height) {
    // Paints the strikeout and underline of a row of cells. `ascent` and `height` are those of the
    // glyph as drawn, already reduced for small capitals and super- or subscript.
    const QColor color = ToColor(style.FontColor(), Qt::black);
    const double minimum = 1.0 / FScale;  // a band is at least one device pixel thick
    // Adjoining cells share one band.
    auto bands = [&](auto eligible, auto paint) {
        size_t k = 0;
        while (k < cells.size()) {
            if (!eligible(cells[k])) {
                ++k;
                continue;
            }
            const int from = cells[k].x;
            int to = from;
            // A band ends at a cell that does not qualify or does not start where the last one
            // ended. Cells at 100 (50 wide) and 150 (60 wide), then a skipped one at 210 and one
            // at 260 (40 wide), give the bands 100 to 210 and 260 to 300.
            while (k < cells.size() && eligible(cells[k]) && cells[k].x == to) {
                to += cells[k].width;
                ++k;
            }
            paint(from, to);
        }
    };
    if (style.GetFlag(spStriceout) || style.GetFlag(spDoubleStriceout)) {
        const double t = std::max(height / 24.0, minimum);
        // Measured from the top of the glyph, so the line moves with a raised or lowered
        // character. With glyph baseline 1000, ascent 200 and height 280, the centre is 800 + 170
        // = 970.
        const double centre = (glyphBaseline - ascent) + height * 17.0 / 28.0;
        bands([](const Cell& c) { return !c.isLineEnd; },
              [&](int from, int to) {
                  painter.fillRect(QRectF(from, centre - t / 2, to - from, t), color);
              });
    }
    const TMvUnderlineStyle underline = style.UnderlineStyle();
    if (underline != utNone) {
        // The band stays on the line's baseline, also under super- and subscript.
        const double t = std::max(height / 36.0, minimum);
        const double centre = baseline + (t + m.descent) / 2.0;
        QColor bandColor = color;
        // Misspelled and found text have fixed colours, whatever the colour of the text is.
        if (underline == utMisspelled) {
            bandColor = Qt::red;
        } else if (underline == utFinded) {
            bandColor = Qt::blue;
        }
        const bool words = underline == utWords;
        // With word underlining a space does not qualify, so each word gets a band of its own; the
        // mark at the line's end is left out in every style.
        bands([words](const Cell& c) { return !c.isLineEnd && !(words && c.isSpace); },
              [&](int from, int to) {
                  DrawUnderline(painter, underline, from, to, centre, t, bandColor);
              });
    }
}

namespace {

// How an underline style is drawn: the line's shape and, for dashed lines, its pattern
// (lengths of dash, gap, dash ... in units of the line's thickness).
struct UnderlineShape {
    enum Kind { Solid, Double, Dashed, Wavy, WavyDouble } kind = Solid;
    std::vector<double> pattern;
};

// A heavy style shares the pattern of its light one. Each pattern holds an even number of lengths,
// so that even places are dashes and odd ones gaps, also when it repeats.
UnderlineShape ShapeOf(TMvUnderlineStyle style) {
    switch (style) {
        case utDouble:
            return {UnderlineShape::Double, {}};
        case utDotted:
        case utDottedHeavy:
            return {UnderlineShape::Dashed, {1, 1}};
        case utDash:
        case utDashHeavy:
            return {UnderlineShape::Dashed, {4, 2}};
        case utDashLong:
        case utDashLongHeavy:
            return {UnderlineShape::Dashed, {8, 3}};
        case utDotDash:
        case utDotDashHeavy:
            return {UnderlineShape::Dashed, {4, 2, 1, 2}};
        case utDotDotDash:
        case utDotDotDashHeavy:
            return {UnderlineShape::Dashed, {4, 2, 1, 2, 1, 2}};
        case utMisspelled:
        case utWavyHeavy:
            return {UnderlineShape::Wavy, {}};
        case utWavyDouble:
            return {UnderlineShape::WavyDouble, {}};
        default:  // single, words, thick, found text
            return {UnderlineShape::Solid, {}};
    }
}

}  // namespace

void TMvPageDrawer::DrawUnderline(QPainter& painter, TMvUnderlineStyle style, int from, int to,
                                  double centre, double thickness, const QColor& color) {
    // `centre` is the middle of the band and `thickness` must be above 0, since the dash period
    // and the zigzag step are divided by. The callers ensure it with a minimum of one device
    // pixel.
    const UnderlineShape shape = ShapeOf(style);
    const double t = thickness;
    switch (shape.kind) {
        case UnderlineShape::Solid:
            painter.fillRect(QRectF(from, centre - t / 2, to - from, t), color);
            return;
        case UnderlineShape::Double:
            // Two lines of the band's thickness with a gap of it between them.
            painter.fillRect(QRectF(from, centre - 1.5 * t, to - from, t), color);
            painter.fillRect(QRectF(from, centre + 0.5 * t, to - from, t), color);
            return;
        case UnderlineShape::Dashed: {
            // The pattern repeats from the page's left edge, so adjoining runs continue it.
            double period = 0;
            for (double length : shape.pattern) {
                period += length * t;
            }
            // For the pattern 4, 2, 1, 2 and a thickness of 10 the period is 90. A band from 200
            // to 300 starts counting at 180: the dash 180 to 220 is cut to 200 to 220, the dot
            // covers 240 to 250, and the dash from 270 is cut at 300.
            double x = std::floor(from / period) * period;
            for (size_t i = 0; x < to; i = (i + 1) % shape.pattern.size()) {
                const double length = shape.pattern[i] * t;
                if (i % 2 == 0) {
                    const double left = std::max(x, static_cast<double>(from));
                    const double right = std::min(x + length, static_cast<double>(to));
                    if (right > left) {
                        painter.fillRect(QRectF(left, centre - t / 2, right - left, t), color);
                    }
                }
                x += length;
            }
            return;
        }
        case UnderlineShape::Wavy:
        case UnderlineShape::WavyDouble: {
            // A zigzag of the band's thickness, at least a device pixel above and below its centre,
            // in steps from the page's left edge.
            const double amplitude = std::max(t, 1.5 / FScale);
            const double step = 2 * amplitude;
            const bool twice = shape.kind == UnderlineShape::WavyDouble;
            const double reach = twice ? 4 * amplitude : amplitude;
            painter.save();
            // The zigzag starts at a step at or before `from` and ends at or after `to`, so the
            // clip trims both ends. It is intersected with any clip already set, and restore()
            // takes it away again.
            painter.setClipRect(QRectF(from, centre - reach - t, to - from, 2 * (reach + t)),
                                Qt::IntersectClip);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(color, t, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            for (double offset : twice ? std::vector<double>{-1.5 * amplitude, 1.5 * amplitude}
                                       : std::vector<double>{0.0}) {
                QPainterPath path;
                // Whether a point lies above or below depends on its number counted from the
                // page's edge, so neighbouring bands meet at the same height. From 100 with a step
                // of 45 it starts at point 2, x = 90, on the upper side.
                int k = static_cast<int>(std::floor(from / step));
                path.moveTo(k * step, centre + offset + (k % 2 ? amplitude : -amplitude));
                while (k * step < to) {
                    ++k;
                    path.lineTo(k * step, centre + offset + (k % 2 ? amplitude : -amplitude));
                }
                painter.drawPath(path);
            }
            painter.restore();
            return;
        }
    }
}

void TMvPageDrawer::DrawChar(QPainter& painter, const TMvRunStyle& rs, QChar glyph, bool isSpace,
                             bool isLineEnd, int x, int baseline, int width, int lineTop) {
    // Draws a single character with its effects and bands. Font and pen are left changed on the
    // painter, since the other drawing methods set their own.
    const TMvCharStyle& style = *rs.style;
    const TMvFontMetrics& m = rs.metrics;
    // A small capital is a capital of the smaller font layout measured it in.
    const QFont& font = TMvQtFontDevice::QtFont(rs.FontOf(glyph));
    int ascent = m.baseLine;
    int height = m.charHeight;
    // Small capitals are three quarters high: an ascent of 200 becomes 150. A super- or subscript
    // reduction is applied on top of that.
    if (rs.IsSmallCapital(glyph)) {
        ascent = ascent * 3 / 4;
        height = height * 3 / 4;
    }
    // Replaced only now, because FontOf() and IsSmallCapital() have to judge the character as it
    // stands in the text.
    glyph = rs.DrawnGlyph(glyph);
    const int glyphBaseline = PlaceScript(style, m, baseline, ascent, height);
    const QColor color = ToColor(style.FontColor(), Qt::black);
    // Tiny text on a screen shows as blocks.
    if (IsScreen() && height * FScale <= 6.0) {
        // Spaces and line ends stay empty, so that words can still be told apart as blocks.
        // Underlines and strikeouts are left out at this size.
        if (!isSpace && !isLineEnd) {
            painter.fillRect(QRectF(x, glyphBaseline - height, width, height), ButtonFace());
        }
        return;
    }
    const QString text(glyph);
    painter.setFont(font);
    // The shadow is painted first, so the letter lies over it. At a height of 270 it is shifted 10
    // twips to the right and down.
    if (style.GetFlag(spShadow)) {
        const double offset = height / 27.0;
        painter.setPen(QColor(192, 192, 192));
        painter.drawText(QPointF(x + offset, glyphBaseline + offset), text);
    }
    // The letter becomes a path filled with white and edged in the text's colour. The brush is
    // reset afterwards, because the painter is shared with the rest of the line.
    if (style.GetFlag(spOutline)) {
        QPainterPath path;
        path.addText(QPointF(x, glyphBaseline), font, text);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(color, 1));
        painter.drawPath(path);
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(color);
        painter.drawText(QPointF(x, glyphBaseline), text);
    }
    DrawBands(painter, style, m, {{glyph, x, width, isSpace, isLineEnd}}, baseline, glyphBaseline,
              ascent, height);
}

void TMvPageDrawer::DrawBorderSide(QPainter& painter, const TMvCellBorderValues& border,
                                   const QRectF& band, bool horizontal) {
    // Draws one side of a cell or paragraph box from the band's left or top edge. The band gives
    // place and length; the thickness of the strokes comes from the border's own width, never
    // under a device pixel.
    const double minimum = 1.0 / FScale;
    // A side without a line shows as a thin gridline on a screen and not at all elsewhere.
    if (border.lineStyle == lsNone) {
        if (IsScreen()) {
            QPen pen(ButtonFace().darker(120), 0);
            painter.save();
            painter.setPen(pen);
            if (horizontal) {
                painter.drawLine(QPointF(band.left(), band.top()),
                                 QPointF(band.right(), band.top()));
            } else {
                painter.drawLine(QPointF(band.left(), band.top()),
                                 QPointF(band.left(), band.bottom()));
            }
            painter.restore();
        }
        return;
    }
    const QColor color = ToColor(border.color, Qt::black);
    const double unit = std::max<double>(border.width, minimum);
    // `from` is the distance across the band, so the same calls serve horizontal and vertical
    // sides.
    auto stripe = [&](double from, double thickness) {
        thickness = std::max(thickness, minimum);
        if (horizontal) {
            painter.fillRect(QRectF(band.left(), band.top() + from, band.width(), thickness),
                             color);
        } else {
            painter.fillRect(QRectF(band.left() + from, band.top(), thickness, band.height()),
                             color);
        }
    };
    std::vector<int> dashes;  // along the border, in units of the line's thickness
    int phase = 1;
    switch (border.lineStyle) {
        // Strokes and gaps are equally thick: with a unit of 10 a double border covers 0 to 10 and
        // 20 to 30, three units in all, and a triple one takes five.
        case lsDouble:
            stripe(0, unit);
            stripe(2 * unit, unit);
            return;
        case lsTriple:
            stripe(0, unit);
            stripe(2 * unit, unit);
            stripe(4 * unit, unit);
            return;
        case lsDot:
            dashes = {1, 1};
            phase = 2;
            break;
        case lsDashSmallGap:
            dashes = {4, 1};
            phase = 5;
            break;
        case lsDashLargeGap:
            dashes = {4, 4};
            phase = 5;
            break;
        case lsDashDot:
            dashes = {7, 3, 3, 3};
            phase = 5;
            break;
        case lsDashDotDot:
            dashes = {6, 2, 2, 2, 2, 2};
            phase = 5;
            break;
        default:
            stripe(0, unit);
            return;
    }
    // Dashes repeat from a multiple of the phase unit counted from the page's origin.
    const double length = horizontal ? band.width() : band.height();
    const double origin = horizontal ? band.left() : band.top();
    const double step = phase * unit;
    // Dots with a unit of 10 on a side that starts at 1234 have a step of 20, so counting starts
    // at 1220. The dot 1220 to 1230 lies before the side and is dropped; the first one painted is
    // 1240 to 1250.
    double at = std::floor(origin / step) * step;
    size_t k = 0;
    while (at < origin + length) {
        const double d = dashes[k % dashes.size()] * unit;
        // Even entries are dashes and odd ones gaps. A dash is cut to the side's own length at
        // both ends.
        if (k % 2 == 0) {
            const double from = std::max(at, origin);
            const double to = std::min(at + d, origin + length);
            if (to > from) {
                if (horizontal) {
                    painter.fillRect(QRectF(from, band.top(), to - from, unit), color);
                } else {
                    painter.fillRect(QRectF(band.left(), from, unit, to - from), color);
                }
            }
        }
        at += d;
        ++k;
    }
}

void TMvPageDrawer::DrawCellContent(QPainter& painter, TMvTableCell& cell,
                                    const TMvSliceLines& lines, int left, int top, int width) {
    int y = top;
    int index = 0;  // over the cell's lines
    // The walk stops at the cell's last paragraph, because Next() is not bounded by the cell.
    for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
        for (int i = 0; i < p->LineCount(); ++i, ++index) {
            if (index < lines.First || index >= lines.End) {
                continue;
            }
            if (p->IsTable()) {
                // A nested table counts one line per row and is drawn by the same method, which
                // calls back here for its cells.
                DrawTableRow(painter, static_cast<TMvTableParagraph&>(*p), i, left, y, false);
            } else {
                DrawTextLine(painter, static_cast<TMvTextParagraph&>(*p), i, left, y, width);
            }
            y += p->Line(i).Height;
        }
    }
}

void TMvPageDrawer::DrawTableRow(QPainter& painter, TMvTableParagraph& table, int lineIndex,
                                 int left, int top, bool blockStart) {
    // Draws one row, or the slice of it that is on this page. For each cell the order is
    // background, content, borders, selection, so that each lies over the one before.
    const auto& row = static_cast<const TMvTableLineFormat&>(table.Line(lineIndex));
    const int x0 = left + row.XOffset;
    const qint32 back = table.Style()->GetInt(spBackColor);
    if (back != clNone) {
        // The table's own background is painted only in the strip between the area's left edge and
        // the first cell; the cells paint theirs below.
        painter.fillRect(QRectF(left, top, row.XOffset, row.Height), ToColor(back, Qt::white));
    }
    const std::vector<TMvCellBox> boxes = mvlayout::SliceCells(table, row);
    for (size_t index = 0; index < boxes.size(); ++index) {
        const TMvCellBox& box = boxes[index];
        // A box may have no cell; it then paints nothing, but the index still advances, as
        // SliceLinesOf() needs it.
        if (!box.cell) {
            continue;
        }
        TMvTableCell& cell = *box.cell;
        const QRectF rect(x0 + box.x, top, box.width, row.Height);
        // The cell's background fills it up to its edges, under its borders; a cell without
        // one takes its first paragraph's, inside its borders.
        const QRectF inner = rect.adjusted(box.left, box.top, -box.right, -box.bottom);
        if (cell.BackColor() != clNone) {
            painter.fillRect(rect, ToColor(cell.BackColor(), Qt::white));
        } else if (const qint32 shade =
                       cell.First() ? cell.First()->Style()->GetInt(spBackColor) : clNone;
                   shade != clNone) {
            painter.fillRect(inner, ToColor(shade, Qt::white));
        }
        DrawCellContent(painter, cell, mvlayout::SliceLinesOf(row, index, cell),
                        static_cast<int>(inner.left()),
                        static_cast<int>(inner.top()) + mvlayout::CellContentOffset(box, row),
                        static_cast<int>(inner.width()));
        using S = TMvTableCell;
        // The left and top sides where the cell draws them (layout says where), and the top on
        // the first row of a page the table continues on (there over the row's top edge:
        // layout keeps the band only on the first row). Cells merged down show no gridline
        // between them.
        if (box.drawsLeft) {
            const auto& l = cell.Border(S::Left);
            DrawBorderSide(
                painter, l,
                QRectF(rect.left(), rect.top(), mvlayout::BorderThickness(l), rect.height()),
                false);
        }
        const bool mergedAbove = cell.VerticalMerge() == vmContinue;
        // A later slice of a split row and a cell merged with the one above get no top side,
        // unless the row starts a block on this page.
        if ((box.drawsTop && row.Slice == 0 && !mergedAbove) || blockStart) {
            const auto& t = cell.Border(S::Top);
            DrawBorderSide(
                painter, t,
                QRectF(rect.left(), rect.top(), rect.width(), mvlayout::BorderThickness(t)), true);
        }
        const auto& r = cell.Border(S::Right);
        const int rt = mvlayout::BorderThickness(r);
        // Right and bottom sides lie inside the cell's rectangle, drawn back from its edge by
        // their thickness.
        DrawBorderSide(painter, r, QRectF(rect.right() - rt, rect.top(), rt, rect.height()), false);
        const auto& b = cell.Border(S::Bottom);
        const int bt = mvlayout::BorderThickness(b);
        // A bottom side with a line style is drawn in any case. Without one it would be just a
        // gridline, which is left out where a complete row's cell goes on into the row below.
        if (b.lineStyle != lsNone || !row.RowComplete ||
            !mvlayout::MergesDown(table, row.Row, box)) {
            DrawBorderSide(painter, b, QRectF(rect.left(), rect.bottom() - bt, rect.width(), bt),
                           true);
        }
        // Tested at the cell's start position only, and then the whole rectangle is inverted,
        // borders included.
        if (FView && FView->IsSelected(table, cell.StartPosition())) {
            painter.save();
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.fillRect(rect, Qt::white);
            painter.restore();
        }
    }
}

namespace mvdraw {

// Draws one page at 96 dpi into an image of its own. Sizes are rounded up so that no edge is lost:
// at a scale of 1/15, paper of 11906 by 16838 twips gives 794 by 1123 pixels.
QImage RenderPage(TMvLayout& layout, int pageIndex, double zoom, const IMvTextView* view) {
    const TMvPageGeometry& g = layout.Pages(pageIndex).Geometry;
    const double scale = TMvPageDrawer::Scale(zoom, 96);
    QImage image(static_cast<int>(std::ceil(g.paperWidth * scale)),
                 static_cast<int>(std::ceil(g.paperHeight * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TMvPageDrawer(layout).DrawPage(painter, pageIndex, zoom, 96, view);
    // The painter has to let go of the image before it is returned.
    painter.end();
    return image;
}

bool RenderPdf(TMvLayout& layout, const QString& fileName, int first, int last) {
    // Without pages the clamp below would get an upper bound of -1, under its lower bound of 0.
    if (layout.PageCount() == 0) {
        return false;
    }
    // Page numbers count from 0, and a negative `last` means up to the end. Of 10 pages, first 3
    // with last -1 gives 3 to 9, and first 12 with last 20 gives only page 9.
    last = last < 0 ? layout.PageCount() - 1 : std::min(last, layout.PageCount() - 1);
    first = std::clamp(first, 0, last);
    // Written beside the file and put in its place only when every page is drawn.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Pages are written as they are drawn; the fonts and pictures after the last.
    TMvPdfDevice device(file);
    auto pageSize = [&](int i) {
        const TMvPageGeometry& g = layout.Pages(i).Geometry;
        return QSizeF(g.paperWidth, g.paperHeight);
    };
    // The first page is opened before the painter begins, and the loop opens the others, so each
    // page gets its own paper size.
    device.BeginPage(pageSize(first));
    QPainter painter;
    if (!painter.begin(&device)) {
        // Leaving without commit() discards what was written, and an existing file stays as it
        // was.
        return false;
    }
    // One drawer serves all pages, so the glyph tables filled on the first are used again on the
    // next.
    TMvPageDrawer drawer(layout);
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            device.BeginPage(pageSize(i));
        }
        // At 1440 dots per inch one twip is one unit of the device, which matches the page sizes
        // given in twips.
        drawer.DrawPage(painter, i, 100, 1440);
    }
    // The order matters: the painter ends, the device writes what is left, and only then does the
    // file replace the old one. A failure at any step skips the rest, so commit() is not reached.
    return painter.end() && device.Finish() && file.commit();
}

}  // namespace mvdraw
