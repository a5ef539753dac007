#pragma once

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <memory>

#include "editor/draw/PdfWriter.h"

class TMvPdfPaintEngine;

// A paint device whose pages are a PDF file's, in twips (1440 dots per inch): what a QPainter
// draws on it the PDF document gets as operators, the page drawer's text as one text object
// per glyph run with its glyphs' own positions.
class TMvPdfDevice : public QPaintDevice {
public:
    explicit TMvPdfDevice(QIODevice& out);
    ~TMvPdfDevice() override;

    // Starts a page of a paper size in twips; the first before a painter begins on the device.
    void BeginPage(const QSizeF& twips);
    // Ends the file; false when it could not be written.
    bool Finish();

    QPaintEngine* paintEngine() const override;

    // Draws a glyph run at its own positions: on this device as PDF text of its glyphs, on
    // any other as QPainter draws it.
    static void DrawGlyphRun(QPainter& painter, const QGlyphRun& run);

    // Draws a picture's image into a rectangle: on this device a JPEG's own bytes (jpeg, when
    // the picture is one) go into the file as they are, on any other QPainter draws the image.
    static void DrawImage(QPainter& painter, const QRectF& target, const QImage& image,
                          const QByteArray& jpeg);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    TMvPdfDocument FDocument;
    std::unique_ptr<TMvPdfPaintEngine> FEngine;
    QSizeF FPageSize;
};
