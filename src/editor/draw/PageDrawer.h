#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <unordered_map>

#include "editor/layout/Layout.h"
#include "editor/model/document/TextView.h"

// Paints laid-out pages with QPainter. Nothing is measured: characters go where the widths
// that layout stored put them, so a page looks the same at every zoom and on every device.
class TMvPageDrawer {
public:
    explicit TMvPageDrawer(TMvLayout& layout) : FLayout(layout) {}

    // Device pixels per twip at a zoom (percent) on a device of dpi dots per inch.
    static double Scale(double zoom, double dpi) { return zoom / 100.0 * dpi / 1440.0; }
    // A colour of the styles (0x00BBGGRR); automatic and none give the fallback.
    static QColor ToColor(qint32 value, const QColor& fallback);
    // A system colour value (0x800000nn: window, window text, button face, 3-D light).
    static QColor SystemColor(qint32 value, const QColor& fallback);

    // Draws the page with its paper at the painter's origin. view: where the page is shown
    // (a screen view shows gridlines of borderless cells and selection); none for paper.
    // onlyChanged: only the lines the view has not drawn up to date (by its slot's bit).
    void DrawPage(QPainter& painter, int pageIndex, double zoom, double dpi,
                  const IMvTextView* view = nullptr, bool onlyChanged = false);

private:
    void DrawTextLine(QPainter& painter, TMvTextParagraph& paragraph, int lineIndex, int left,
                      int top, int areaWidth);
    // blockStart: the row is the first of its table on the page.
    void DrawTableRow(QPainter& painter, TMvTableParagraph& table, int lineIndex, int left, int top,
                      bool blockStart);
    // The cell's lines that a slice of its row shows, from top down.
    void DrawCellContent(QPainter& painter, TMvTableCell& cell, const TMvSliceLines& lines,
                         int left, int top, int width);
    // A tab's leader from x from to x to: its character repeated in the tab's font, or a line
    // for the underline leader.
    void DrawLeader(QPainter& painter, const TMvRunStyle& rs, QChar leader, int from, int to,
                    int gridLeft, int baseline);
    // The parts of the paragraph's border box that a line of it shows.
    void DrawParagraphBorders(QPainter& painter, const TMvTextParagraph& paragraph,
                              const TMvTextLineFormat& line, int left, int top, int areaWidth);
    // One character drawn with its own effects (the rare cases: marks in another font, small
    // capitals, shadow, outline, tiny text on screen, glyphs the font lacks).
    void DrawChar(QPainter& painter, const TMvRunStyle& rs, QChar glyph, bool isSpace,
                  bool isLineEnd, int x, int baseline, int width, int lineTop);
    // Characters of one style drawn as one glyph run at the stored positions.
    struct Cell {
        QChar glyph;
        int x;
        int width;
        bool isSpace;
        bool isLineEnd;
    };
    void DrawRun(QPainter& painter, const TMvRunStyle& rs, const std::vector<Cell>& cells,
                 int baseline, int lineTop);
    // The glyph indexes of FRunText in the font into FRunIndexes; returns how many there are.
    int FindGlyphIndexes(const IMvFont& font, const QRawFont& raw);
    // The strike and underline bands under cells first ... last of a style.
    void DrawBands(QPainter& painter, const TMvCharStyle& style, const TMvFontMetrics& m,
                   const std::vector<Cell>& cells, int baseline, int glyphBaseline, int ascent,
                   int height);
    // One underline from x from to x to, centred on a height, in the style's shape: solid,
    // double, dotted or dashed, or wavy (a misspelled word's line).
    void DrawUnderline(QPainter& painter, TMvUnderlineStyle style, int from, int to, double centre,
                       double thickness, const QColor& color);
    bool DrawsAsRun(const TMvCharStyle& style) const;
    void DrawBorderSide(QPainter& painter, const TMvCellBorderValues& border, const QRectF& band,
                        bool horizontal);
    // A header's or footer's lines, one below the other from top.
    void DrawHeaderFooter(QPainter& painter, TMvTextStorage& text, int left, int top, int width);
    bool IsScreen() const { return FView && (FView->ViewOptions() & IMvTextView::voScreen); }

    TMvLayout& FLayout;
    const IMvTextView* FView = nullptr;
    double FScale = 1.0;
    int FPageNumber = 0;  // of the page being drawn, from 1
    // DrawRun's buffers, reused from run to run.
    QVarLengthArray<QChar, 256> FRunText;
    QVarLengthArray<quint32, 256> FRunIndexes;
    QVarLengthArray<quint32, 256> FRunGlyphs;
    QVarLengthArray<QPointF, 256> FRunPositions;
    QVarLengthArray<int, 16> FRunMissing;
    // Each font's glyph indexes of the characters below U+0500 (Latin and Cyrillic), found on
    // first use: most text of a page is in a few fonts and these scripts.
    static constexpr char16_t GlyphTableSize = 0x500;
    static constexpr quint32 UnknownGlyph = 0xFFFFFFFF;
    using GlyphTable = std::array<quint32, GlyphTableSize>;
    std::unordered_map<const IMvFont*, std::unique_ptr<GlyphTable>> FGlyphTables;
};

namespace mvdraw {

// A page as an image at a zoom (percent) for a screen of 96 dots per inch.
QImage RenderPage(TMvLayout& layout, int pageIndex, double zoom, const IMvTextView* view = nullptr);
// Pages first ... last (0-based, inclusive) as a PDF file; false when it cannot be written,
// and then no file is left in its place.
bool RenderPdf(TMvLayout& layout, const QString& fileName, int first = 0, int last = -1);

}  // namespace mvdraw
