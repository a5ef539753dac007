#pragma once

#include <QByteArray>
#include <QSize>
#include <any>

#include "editor/model/document/TextObject.h"

// How a picture's bytes are encoded.
enum TMvPictureFormat : int { pfPng, pfJpeg };

namespace mvpicture {
const TMvEnumInfo& PictureFormatType();
// The width and height in pixels that the header of PNG or JPEG data gives; an empty size
// when the data is too short or damaged there.
QSize PixelSize(const QByteArray& data, TMvPictureFormat format);
// Twips per pixel of a picture that gives no size of its own: 96 pixels to the inch.
inline constexpr int TwipsPerPixel = 15;
// The largest side a picture is shown with (twips, 22 inches): its width is stored with the
// characters' widths, which hold 16 bits.
inline constexpr int MaxSide = 31680;
}  // namespace mvpicture

// A picture in the text (a court's emblem): it stands for one character of its paragraph,
// which it measures and draws itself, as wide and as high as the picture is shown. It keeps
// the picture's bytes as read, so writing gives them back unchanged; the drawing side decodes
// them once and keeps the image in the picture's drawing cache.
class TMvPictureObject : public TMvTextObject {
    TMV_CLASS(TMvPictureObject)
public:
    TMvPictureObject() = default;
    TMvPictureObject(TMvReader& reader, TMvStreamable* owner) : TMvTextObject(reader, owner) {}

    // One placeholder with nothing inside it.
    bool IsAtomic() const override { return true; }
    int GetHitFlags(const TMvPosition& position) const override {
        return hfDrawsChar | hfMeasuresChar;
    }
    // The picture's width is the character's advance; it stands on the baseline, so the line
    // is as high above the baseline as the picture and keeps the font's descent below it.
    void MeasureCharAt(IMvFontDevice& device, const TMvPosition& position,
                       TMvCharMeasure& measure) override;
    void DrawCharAt(IMvCanvas& canvas, const TMvPosition& position, int baseline, int lineHeight,
                    int width, const TMvRect& rect) override;
    // A copy gets the bytes too (they are no published property) and the decoded image.
    void AssignContents(const TMvTextObject& source) override;

    const QByteArray& Data() const { return FData; }
    void SetData(const QByteArray& data);
    TMvPictureFormat Format() const { return FFormat; }
    void SetFormat(TMvPictureFormat format);
    // The size the picture is meant to be shown at before scaling (twips); 0: not given.
    int GoalWidth() const { return FGoalWidth; }
    void SetGoalWidth(int v) { FGoalWidth = v; }
    int GoalHeight() const { return FGoalHeight; }
    void SetGoalHeight(int v) { FGoalHeight = v; }
    // Scaling in percent of the goal size.
    int ScaleX() const { return FScaleX; }
    void SetScaleX(int v) { FScaleX = v; }
    int ScaleY() const { return FScaleY; }
    void SetScaleY(int v) { FScaleY = v; }

    // The goal size, or where none is given the pixels at 96 to the inch.
    int NaturalWidth() const;
    int NaturalHeight() const;
    // The size shown (twips): the natural size scaled, within 0 ... MaxSide.
    int Width() const;
    int Height() const;

    // Where the drawing side keeps what it decoded from the bytes; emptied when they change.
    std::any& DrawingCache() const { return FDrawingCache; }

    const TMvPropertyList& Properties() const override;
    void DefineProperties(TMvFiler& filer) override;

private:
    QByteArray FData;
    TMvPictureFormat FFormat = pfPng;
    int FGoalWidth = 0;
    int FGoalHeight = 0;
    int FScaleX = 100;
    int FScaleY = 100;
    mutable std::any FDrawingCache;
};
