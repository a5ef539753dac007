#pragma once

#include <QChar>
#include <QString>
#include <memory>

#include "editor/model/styles/Style.h"

// One realised font of a device: its metrics and the advance widths of its characters, in
// twips. A font stays usable as long as someone holds it, even after the device's cache let
// it go.
class IMvFont {
public:
    virtual ~IMvFont() = default;
    virtual const TMvFontMetrics& FontMetrics() const = 0;
    // The advance width of one UTF-16 code unit in twips.
    virtual int Width(QChar c) = 0;
};

// The one interface through which the model and layout ask for fonts and their metrics.
// Layout and drawing implement it with Qt; tests use the fixed device below.
class IMvFontDevice {
public:
    virtual ~IMvFontDevice() = default;
    // The font a character style realises to on this device.
    virtual std::shared_ptr<IMvFont> Font(const TMvCharStyle& style) = 0;
    // The font small capitals draw a style's lower-case letters in, as capitals: the style's
    // font at 3/4 of its size.
    virtual std::shared_ptr<IMvFont> SmallCapsFont(const TMvCharStyle& style) = 0;
    TMvFontMetrics Metrics(const TMvCharStyle& style) { return Font(style)->FontMetrics(); }
    // The advance width of one character in twips.
    int CharWidth(const TMvCharStyle& style, QChar c) { return Font(style)->Width(c); }
};

class TMvPictureObject;

// A rectangle in twips.
struct TMvRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Where an object draws its own characters (a field's drop button, its frame): the drawing
// primitives in twips, with colours as RGB values (0x00BBGGRR, as the styles keep them).
class IMvCanvas {
public:
    virtual ~IMvCanvas() = default;
    virtual void FillRect(const TMvRect& rect, qint32 color) = 0;
    virtual void FrameRect(const TMvRect& rect, qint32 color) = 0;
    // Text in a style's font with its left end at x on the baseline.
    virtual void DrawText(const TMvCharStyle& style, int x, int baseline, const QString& text) = 0;
    // A filled triangle pointing down inside the rectangle (the drop button's arrow).
    virtual void DrawDropArrow(const TMvRect& rect, qint32 color) = 0;
    // A picture's image stretched over the rectangle; a frame where its data cannot be decoded.
    virtual void DrawPicture(const TMvRect& rect, const TMvPictureObject& picture) = 0;
    // The number of the page being drawn (from 1) and the number of pages, which page-number
    // fields show; 0 where no page is drawn.
    virtual int PageNumber() const { return 0; }
    virtual int PageCount() const { return 0; }
};

// A deterministic device: every font has the same proportions, so results are the same on
// every machine. An em is the height in points × 20 twips; ordinary characters are half an
// em wide (bold ones a tenth more), the paragraph mark and object text delimiters have no width.
class TMvFixedFontDevice : public IMvFontDevice {
public:
    std::shared_ptr<IMvFont> Font(const TMvCharStyle& style) override;
    std::shared_ptr<IMvFont> SmallCapsFont(const TMvCharStyle& style) override;
};
