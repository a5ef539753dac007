/*
 * Lets a QPainter write PDF pages: the device hands out its engine, QPainter calls the engine, and
 * the engine appends operators to the content buffer of the document the device owns. Coordinates
 * are mapped through the painter's transform before they are written, so they stand in page twips.
 * The engine remembers the clip, colours and line style already in the stream to leave out
 * repeats; closing a clip or starting a page clears the remembered colours and line style. Glyph
 * runs and JPEG bytes reach it through pointers set around a single painter call. A page is begun
 * before anything is drawn, and Finish comes last.
 */
#include "editor/draw/PdfPaintDevice.h"

#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>
#include <QTextLayout>
#include <cmath>
#include <utility>

// Turns QPainter's calls into PDF operators on the document's page: fills and strokes in the
// pen's and brush's colours, clips as saved graphics states, images as XObjects and text as
// glyph indexes of embedded fonts.
class TMvPdfPaintEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter pass its calls on as they are instead of emulating some
    // of them, so transforming and clipping are done here.
    explicit TMvPdfPaintEngine(TMvPdfDocument& document)
        : QPaintEngine(QPaintEngine::AllFeatures), FDocument(document) {}

    bool begin(QPaintDevice*) override { return true; }
    // Runs at the end of a painter and again at each page change, so it may come twice in a row;
    // the second time no clip is open and nothing is written.
    bool end() override {
        CloseClip();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    // A new page's content starts from PDF's initial graphics state.
    void PageStarted() {
        // Writes no Q: the buffer is already the new page's, and end() closed the old page's clip
        // before the document changed pages.
        FClipOpen = false;
        ForgetColours();
    }

    void updateState(const QPaintEngineState& state) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override {
        drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;

    // The glyph run QPainter is about to hand over as a text item without its glyphs.
    const QGlyphRun* FPendingRun = nullptr;
    // The JPEG bytes of the image QPainter is about to hand over.
    const QByteArray* FPendingJpeg = nullptr;

private:
    void DrawGlyphs(const QRawFont& raw, const quint32* glyphs, const QPointF* positions,
                    int count);
    void ForgetColours() {
        // Values an ordinary pen or brush does not have, so the next SetFill or SetStroke sees a
        // difference and writes its own. Needed wherever the PDF state changes behind these
        // fields.
        FFill = QColor();
        FStroke = QColor();
        FLineWidth = -1;
        FCap = -1;
        FJoin = -1;
        FDashed = true;  // written before the first dashed or solid line
    }
    void SetFill(const QColor& colour);
    void SetStroke();
    void Point(const QPointF& p);
    void AddPath(const QPainterPath& path);
    // Fills, strokes or both with the pen and brush of the state.
    void Paint(bool closed, bool evenOdd);
    void CloseClip();
    void Clip(const QPainterPath& path);
    QByteArray& Out() { return FDocument.Content(); }

    TMvPdfDocument& FDocument;
    QPen FPen;
    QBrush FBrush;
    QTransform FTransform;
    // True while a q for clipping is open on the page. Further clips narrow that same saved state,
    // so one Q undoes them together.
    bool FClipOpen = false;
    QColor FFill;
    QColor FStroke;
    double FLineWidth = -1;
    int FCap = -1;
    int FJoin = -1;
    bool FDashed = true;
};

namespace {

// A colour's components to four decimals, so that each of the 256 levels comes back.
void AppendColour(QByteArray& out, const QColor& c) {
    // Half-bright 128 of 255 is 0.50196, which becomes 5020 and is written as 0.5020; the padding
    // keeps small values right, 39 being 0.0039 and not 0.39.
    for (const float component : {c.redF(), c.greenF(), c.blueF()}) {
        const int n = static_cast<int>(std::lround(component * 10000.0));
        if (n >= 10000) {
            out.append("1 ");
        } else {
            out.append("0." + QByteArray::number(n).rightJustified(4, '0') + ' ');
        }
    }
    out.chop(1);
}

}  // namespace

void TMvPdfPaintEngine::updateState(const QPaintEngineState& state) {
    const DirtyFlags flags = state.state();
    // The transform is taken first because the clip below is mapped with it; a state change may
    // bring both at once.
    if (flags & DirtyTransform) {
        FTransform = state.transform();
    }
    if (flags & DirtyPen) {
        FPen = state.pen();
    }
    if (flags & DirtyBrush) {
        FBrush = state.brush();
    }
    if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
        const Qt::ClipOperation operation = state.clipOperation();
        // PDF can narrow a clip but not widen it. Removing or replacing one therefore means going
        // back to the state saved before it; an intersecting clip skips this and is added to the
        // open one.
        if (!state.isClipEnabled() || operation == Qt::NoClip || operation == Qt::ReplaceClip) {
            CloseClip();
        }
        if (state.isClipEnabled() && operation != Qt::NoClip) {
            if (flags & DirtyClipPath) {
                Clip(FTransform.map(state.clipPath()));
            } else if (flags & DirtyClipRegion) {
                QPainterPath path;
                path.addRegion(state.clipRegion());
                Clip(FTransform.map(path));
            }
        }
    }
}

void TMvPdfPaintEngine::CloseClip() {
    if (FClipOpen) {
        // Q brings back the colours and line style from before the q, whatever was set inside the
        // clip, so the remembered ones no longer hold.
        Out().append("Q\n");
        FClipOpen = false;
        ForgetColours();
    }
}

void TMvPdfPaintEngine::Clip(const QPainterPath& path) {
    if (!FClipOpen) {
        // The remembered colours stay valid here, since q saves the graphics state without
        // changing it.
        Out().append("q\n");
        FClipOpen = true;
    }
    AddPath(path);
    // W takes the path as a clip once the next painting operator ends it; n is the one that paints
    // nothing.
    Out().append(path.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n");
}

void TMvPdfPaintEngine::SetFill(const QColor& colour) {
    if (colour == FFill) {
        return;
    }
    FFill = colour;
    AppendColour(Out(), colour);
    Out().append(" rg\n");
}

// Path points are written already transformed, so the pen's width has to be scaled to match: by
// the square root of the determinant, the mean scale of the two axes. Scaling by 2 both ways gives
// a determinant of 4, and a pen of 10 is written as 20.
void TMvPdfPaintEngine::SetStroke() {
    QByteArray& out = Out();
    const QColor colour = FPen.color();
    if (colour != FStroke) {
        FStroke = colour;
        AppendColour(out, colour);
        out.append(" RG\n");
    }
    // A cosmetic pen is the thinnest line the reader can draw.
    const double width =
        FPen.isCosmetic() ? 0.0 : FPen.widthF() * std::sqrt(std::abs(FTransform.determinant()));
    if (width != FLineWidth) {
        FLineWidth = width;
        TMvPdfDocument::AppendNumber(out, width);
        out.append(" w\n");
    }
    const int cap = FPen.capStyle() == Qt::FlatCap ? 0 : FPen.capStyle() == Qt::RoundCap ? 1 : 2;
    if (cap != FCap) {
        FCap = cap;
        out.append(QByteArray::number(cap) + " J\n");
    }
    const int join = FPen.joinStyle() == Qt::RoundJoin   ? 1
                     : FPen.joinStyle() == Qt::BevelJoin ? 2
                                                         : 0;
    if (join != FJoin) {
        FJoin = join;
        out.append(QByteArray::number(join) + " j\n");
    }
    const bool dashed = FPen.style() != Qt::SolidLine;
    // A solid pen writes an empty pattern once to end earlier dashes. A dashed pen writes its
    // pattern every time, as FDashed remembers that there are dashes but not which.
    if (dashed || FDashed) {
        out.append('[');
        if (dashed) {
            // Qt gives dash lengths in pen widths, PDF wants them in units of the page: a dash of
            // 3 with a width of 20 becomes 60. The minimum of 1 keeps the dashes of a cosmetic
            // pen, whose width is 0, from shrinking to nothing.
            const double unit = std::max(width, 1.0);
            for (double d : FPen.dashPattern()) {
                TMvPdfDocument::AppendNumber(out, d * unit);
                out.append(' ');
            }
        }
        out.append("] 0 d\n");
        FDashed = dashed;
    }
}

void TMvPdfPaintEngine::Point(const QPointF& p) {
    TMvPdfDocument::AppendNumber(Out(), p.x());
    Out().append(' ');
    TMvPdfDocument::AppendNumber(Out(), p.y());
    Out().append(' ');
}

void TMvPdfPaintEngine::AddPath(const QPainterPath& path) {
    QByteArray& out = Out();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                Point(e);
                out.append("m\n");
                break;
            case QPainterPath::LineToElement:
                Point(e);
                out.append("l\n");
                break;
            case QPainterPath::CurveToElement:
                // A curve takes three elements, its two control points and its end, which c wants
                // together; i then steps over the two used here. A curve whose elements are cut
                // short is left out.
                if (i + 2 < path.elementCount()) {
                    Point(e);
                    Point(path.elementAt(i + 1));
                    Point(path.elementAt(i + 2));
                    out.append("c\n");
                    i += 2;
                }
                break;
            case QPainterPath::CurveToDataElement:
                break;
        }
    }
}

// Ends the path the caller has appended. An open path is stroked but not filled, and with neither
// pen nor brush n drops it, or its points would become part of the next path.
void TMvPdfPaintEngine::Paint(bool closed, bool evenOdd) {
    const bool fill = closed && FBrush.style() != Qt::NoBrush;
    const bool stroke = FPen.style() != Qt::NoPen;
    if (fill) {
        SetFill(FBrush.color());
    }
    if (stroke) {
        SetStroke();
    }
    if (fill && stroke) {
        Out().append(evenOdd ? "B*\n" : "B\n");
    } else if (fill) {
        Out().append(evenOdd ? "f*\n" : "f\n");
    } else if (stroke) {
        Out().append("S\n");
    } else {
        Out().append("n\n");
    }
}

void TMvPdfPaintEngine::drawRects(const QRectF* rects, int count) {
    const bool axisAligned = FTransform.type() <= QTransform::TxScale;
    for (int i = 0; i < count; ++i) {
        // The re operator writes only rectangles with sides along the axes, so under a rotation or
        // shear the corners go out as a path.
        if (!axisAligned) {
            QPainterPath path;
            path.addRect(rects[i]);
            drawPath(path);
            continue;
        }
        const QRectF r = FTransform.mapRect(rects[i]);
        Point(r.topLeft());
        TMvPdfDocument::AppendNumber(Out(), r.width());
        Out().append(' ');
        TMvPdfDocument::AppendNumber(Out(), r.height());
        Out().append(" re\n");
        Paint(true, false);
    }
}

void TMvPdfPaintEngine::drawLines(const QLineF* lines, int count) {
    if (FPen.style() == Qt::NoPen) {
        return;
    }
    // Each line is a subpath of its own, and one S at the end strokes them together.
    for (int i = 0; i < count; ++i) {
        Point(FTransform.map(lines[i].p1()));
        Out().append("m ");
        Point(FTransform.map(lines[i].p2()));
        Out().append("l\n");
    }
    SetStroke();
    Out().append("S\n");
}

void TMvPdfPaintEngine::drawPath(const QPainterPath& path) {
    AddPath(FTransform.map(path));
    Paint(true, path.fillRule() == Qt::OddEvenFill);
}

void TMvPdfPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
    if (count < 2) {
        return;
    }
    Point(FTransform.map(points[0]));
    Out().append("m\n");
    for (int i = 1; i < count; ++i) {
        Point(FTransform.map(points[i]));
        Out().append("l\n");
    }
    const bool closed = mode != PolylineMode;
    // A fill closes its outline by itself, but a stroke draws the side from the last point to the
    // first only after h.
    if (closed) {
        Out().append("h\n");
    }
    Paint(closed, mode == OddEvenMode);
}

void TMvPdfPaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                                  Qt::ImageConversionFlags) {
    if (image.isNull()) {
        return;
    }
    // JPEG bytes can stand only for the complete picture. When a part is asked for, that part is
    // copied out and embedded as pixels.
    const bool whole = sr.toAlignedRect() == image.rect();
    const QByteArray* jpeg = std::exchange(FPendingJpeg, nullptr);
    const int index = jpeg && whole
                          ? FDocument.JpegIndex(image, *jpeg)
                          : FDocument.ImageIndex(whole ? image : image.copy(sr.toAlignedRect()));
    // PDF draws an image into a unit square with y upwards, while the page's y runs downwards,
    // hence the negative height from the bottom left corner. A target at 100, 200 of 300 by 400
    // gives 300 0 0 -400 100 600, which puts the image's top at 600 - 400 = 200.
    const QRectF target = FTransform.mapRect(r);
    QByteArray& out = Out();
    out.append("q ");
    TMvPdfDocument::AppendNumber(out, target.width());
    out.append(" 0 0 ");
    TMvPdfDocument::AppendNumber(out, -target.height());
    out.append(' ');
    Point(target.bottomLeft());
    out.append("cm /Im" + QByteArray::number(index) + " Do Q\n");
}

void TMvPdfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& item) {
    if (FPendingRun) {
        const QGlyphRun& run = *FPendingRun;
        // Taken once, so a further text item is not mistaken for this run. The point p is not
        // added, as DrawGlyphRun draws at 0, 0 and the run's positions are complete.
        FPendingRun = nullptr;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        DrawGlyphs(run.rawFont(), glyphs.constData(), positions.constData(),
                   static_cast<int>(std::min(glyphs.size(), positions.size())));
        return;
    }
    // Text QPainter lays out itself (a field's digits, a character the run's font lacks): laid
    // out again by Qt's text layout, whose glyph runs name the fonts that have the characters.
    const QString text = item.text();
    if (text.isEmpty()) {
        return;
    }
    QTextLayout layout(text, item.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return;
    }
    // QPainter's point lies on the baseline, while the layout counts from the top of its line.
    const QPointF origin = p - QPointF(0, line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        QList<QPointF> positions = run.positions();
        for (QPointF& at : positions) {
            at += origin;
        }
        DrawGlyphs(run.rawFont(), glyphs.constData(), positions.constData(),
                   static_cast<int>(std::min(glyphs.size(), positions.size())));
    }
}

void TMvPdfPaintEngine::DrawGlyphs(const QRawFont& raw, const quint32* glyphs,
                                   const QPointF* positions, int count) {
    if (count <= 0 || !raw.isValid()) {
        return;
    }
    const int font = FDocument.FontIndex(raw);
    // Positions are written transformed, so the font size is scaled like a pen's width. A size of
    // zero is turned away because the adjustments below divide by it.
    const double scale = std::sqrt(std::abs(FTransform.determinant()));
    const double size = raw.pixelSize() * scale;
    if (size <= 0) {
        return;
    }
    SetFill(FPen.color());
    QByteArray& out = Out();
    // Written through a pointer into room made for the longest a glyph can take: a line's
    // start, an adjustment and its glyph.
    const qsizetype start = out.size();
    // A glyph writes at most 27 fixed characters and two numbers of up to 21, which is 69 of its
    // 72. Anything added to the loop has to fit too, and nothing in it may append to Out(), since
    // a reallocation would leave p pointing into freed memory.
    out.resize(start + 64 + static_cast<qsizetype>(count) * 72);
    char* p = out.data() + start;
    auto put = [&p](const char* text) {
        while (*text) {
            *p++ = *text++;
        }
    };
    put("BT /F");
    p = TMvPdfDocument::WriteNumber(p, font);
    *p++ = ' ';
    p = TMvPdfDocument::WriteNumber(p, size);
    put(" Tf\n");
    // Each glyph's offset from where the one before it leaves the pen is a TJ adjustment in
    // whole thousandths of the size, left out under half a twip (a fortieth of a point); the
    // pen follows what is written, so neither the rounding nor what is left out adds up along
    // a line.
    double lineY = 0;
    double pen = 0;
    bool inLine = false;
    bool inString = false;
    for (int i = 0; i < count; ++i) {
        const QPointF at = FTransform.map(positions[i]);
        // Numbers are written to two decimals, so heights less than 0.01 apart count as one line.
        if (!inLine || std::abs(at.y() - lineY) > 0.01) {
            if (inLine) {
                put(inString ? "> ] TJ\n" : "] TJ\n");
            }
            // The -1 turns the glyphs upright again, because the page's own matrix has y running
            // downwards.
            put("1 0 0 -1 ");
            p = TMvPdfDocument::WriteNumber(p, at.x());
            *p++ = ' ';
            p = TMvPdfDocument::WriteNumber(p, at.y());
            put(" Tm [");
            lineY = at.y();
            pen = at.x();
            inLine = true;
            inString = false;
        }
        if (std::abs(pen - at.x()) >= 0.5) {
            // A positive adjustment moves left. At size 240 with the pen at 1000 and the glyph at
            // 1012 it is -50, and the pen moves on by 50 * 240 / 1000 = 12.
            const double adjustment = std::round((pen - at.x()) * 1000.0 / size);
            if (inString) {
                *p++ = '>';
                inString = false;
            }
            *p++ = ' ';
            p = TMvPdfDocument::WriteNumber(p, adjustment);
            *p++ = ' ';
            pen -= adjustment * size / 1000.0;
        }
        if (!inString) {
            *p++ = '<';
            inString = true;
        }
        static const char digits[] = "0123456789ABCDEF";
        // Codes are two bytes, written as four hex digits, and are the font's glyph indexes
        // themselves: glyph 68 is 0044.
        const quint32 g = glyphs[i];
        *p++ = digits[(g >> 12) & 0xF];
        *p++ = digits[(g >> 8) & 0xF];
        *p++ = digits[(g >> 4) & 0xF];
        *p++ = digits[g & 0xF];
        // UseGlyph marks the glyph for embedding and returns the same rounded width that the file
        // will list, so pen stays where a reader's pen is.
        pen += FDocument.UseGlyph(font, g) * size / 1000.0;
    }
    put(inString ? "> ] TJ ET\n" : "] TJ ET\n");
    out.resize(p - out.constData());
}

TMvPdfDevice::TMvPdfDevice(QIODevice& out)
    : FDocument(out), FEngine(std::make_unique<TMvPdfPaintEngine>(FDocument)) {}

// Defined here because destroying the unique_ptr needs the complete engine class, which the header
// only declares.
TMvPdfDevice::~TMvPdfDevice() = default;

void TMvPdfDevice::BeginPage(const QSizeF& twips) {
    // The order matters: the old page's clip must be closed while its buffer is still the current
    // one, then the document switches buffers, and only then may the engine forget its state.
    FEngine->end();
    FDocument.BeginPage(twips);
    FEngine->PageStarted();
    FPageSize = twips;
}

bool TMvPdfDevice::Finish() {
    FEngine->end();
    return FDocument.Finish();
}

QPaintEngine* TMvPdfDevice::paintEngine() const {
    return FEngine.get();
}

void TMvPdfDevice::DrawGlyphRun(QPainter& painter, const QGlyphRun& run) {
    auto* pdf = dynamic_cast<TMvPdfDevice*>(painter.device());
    if (pdf) {
        // The engine borrows the caller's run for the length of the painter call. It is cleared
        // afterwards even if QPainter handed nothing over, so no later text item meets a pointer
        // to a run that is gone.
        pdf->FEngine->FPendingRun = &run;
    }
    painter.drawGlyphRun(QPointF(0, 0), run);
    if (pdf) {
        pdf->FEngine->FPendingRun = nullptr;
    }
}

void TMvPdfDevice::DrawImage(QPainter& painter, const QRectF& target, const QImage& image,
                             const QByteArray& jpeg) {
    auto* pdf = dynamic_cast<TMvPdfDevice*>(painter.device());
    if (pdf && !jpeg.isEmpty()) {
        pdf->FEngine->FPendingJpeg = &jpeg;
    }
    painter.drawImage(target, image);
    if (pdf) {
        pdf->FEngine->FPendingJpeg = nullptr;
    }
}

int TMvPdfDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        case PdmWidth:
            return static_cast<int>(std::ceil(FPageSize.width()));
        case PdmHeight:
            return static_cast<int>(std::ceil(FPageSize.height()));
        case PdmWidthMM:
            // Twips to millimetres: a width of 11906 gives 11906 * 25.4 / 1440 = 210.
            return static_cast<int>(std::lround(FPageSize.width() * 25.4 / 1440.0));
        case PdmHeightMM:
            return static_cast<int>(std::lround(FPageSize.height() * 25.4 / 1440.0));
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // At 1440 dots per inch one device pixel is one twip, so a 12 point font comes out 240
            // pixels high.
            return 1440;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
    }
}
