/*
 * Reads a picture's pixel size straight from its PNG or JPEG header, without decoding the image,
 * and turns it into a size in twips. The natural size comes from the goal size or that header,
 * scaling and limiting follow, and both measuring and drawing the character use the result.
 * Nothing computed here is stored, so a change of bytes, goal or scale shows at the next call.
 */
#include "editor/model/document/PictureObject.h"

#include <algorithm>

#include "editor/model/styles/FontDevice.h"

namespace {

// The caller checks that both bytes exist. The casts keep bytes from 0x80 up from turning negative
// where char is signed: 0x01 0x90 gives 400.
int BigEndian16(const QByteArray& data, qsizetype at) {
    return (static_cast<quint8>(data[at]) << 8) | static_cast<quint8>(data[at + 1]);
}

// 64 bits wide, since four bytes can give up to 4294967295, more than an int holds.
qint64 BigEndian32(const QByteArray& data, qsizetype at) {
    return (qint64(BigEndian16(data, at)) << 16) | BigEndian16(data, at + 2);
}

// The image header chunk follows the eight-byte signature: its length, "IHDR", then the width
// and the height as 32-bit numbers.
QSize PngSize(const QByteArray& data) {
    // 24 bytes reach just to the end of the height: 8 + 4 + 4 + 4 + 4.
    if (data.size() < 24 || !data.startsWith("\x89PNG\r\n\x1a\n") || data.mid(12, 4) != "IHDR") {
        return {};
    }
    const qint64 width = BigEndian32(data, 16);
    const qint64 height = BigEndian32(data, 20);
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) {
        return {};
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// The frame header (a start-of-frame segment, C0 ... CF but for C4, C8 and CC) holds the
// height and the width after its length and sample precision.
QSize JpegSize(const QByteArray& data) {
    if (data.size() < 4 || static_cast<quint8>(data[0]) != 0xFF ||
        static_cast<quint8>(data[1]) != 0xD8) {
        return {};
    }
    qsizetype at = 2;
    // Four bytes cover a marker and its length, so the reads below stay within the data.
    while (at + 4 <= data.size()) {
        if (static_cast<quint8>(data[at]) != 0xFF) {
            return {};
        }
        const int marker = static_cast<quint8>(data[at + 1]);
        if (marker == 0xFF) {
            ++at;  // a fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;  // markers without a segment
            continue;
        }
        const int length = BigEndian16(data, at + 2);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > data.size()) {
                return {};
            }
            const int height = BigEndian16(data, at + 5);
            const int width = BigEndian16(data, at + 7);
            return width > 0 && height > 0 ? QSize(width, height) : QSize();
        }
        // The length counts its own two bytes, so a smaller one is damaged.
        if (length < 2) {
            return {};
        }
        at += 2 + length;
    }
    return {};
}

// Multiplies in 64 bits before dividing: 1500 at 50 percent gives 750. The lower bound also turns
// the -1 pixel of an invalid QSize into a shown size of 0.
int Scaled(int natural, int percent) {
    return static_cast<int>(
        std::clamp<qint64>(qint64(natural) * percent / 100, 0, mvpicture::MaxSide));
}

}  // namespace

namespace mvpicture {

const TMvEnumInfo& PictureFormatType() {
    static const TMvEnumInfo type{"TMvPictureFormat", {"pfPng", "pfJpeg"}};
    return type;
}

QSize PixelSize(const QByteArray& data, TMvPictureFormat format) {
    return format == pfJpeg ? JpegSize(data) : PngSize(data);
}

}  // namespace mvpicture

void TMvPictureObject::SetData(const QByteArray& data) {
    FData = data;
    FDrawingCache.reset();
}

void TMvPictureObject::SetFormat(TMvPictureFormat format) {
    // Any value other than pfJpeg is kept as pfPng.
    FFormat = format == pfJpeg ? pfJpeg : pfPng;
    FDrawingCache.reset();
}

int TMvPictureObject::NaturalWidth() const {
    // Each side falls back on its own: a goal width alone leaves the height to the header. A goal
    // is returned unlimited here; Scaled limits it.
    if (FGoalWidth > 0) {
        return FGoalWidth;
    }
    const QSize pixels = mvpicture::PixelSize(FData, FFormat);
    // 100 pixels give 1500 twips; 3000 would give 45000 and are cut to 31680.
    return static_cast<int>(
        std::min<qint64>(qint64(pixels.width()) * mvpicture::TwipsPerPixel, mvpicture::MaxSide));
}

int TMvPictureObject::NaturalHeight() const {
    if (FGoalHeight > 0) {
        return FGoalHeight;
    }
    const QSize pixels = mvpicture::PixelSize(FData, FFormat);
    return static_cast<int>(
        std::min<qint64>(qint64(pixels.height()) * mvpicture::TwipsPerPixel, mvpicture::MaxSide));
}

int TMvPictureObject::Width() const {
    return Scaled(NaturalWidth(), FScaleX);
}

int TMvPictureObject::Height() const {
    return Scaled(NaturalHeight(), FScaleY);
}

void TMvPictureObject::MeasureCharAt(IMvFontDevice&, const TMvPosition&, TMvCharMeasure& measure) {
    // Taken before ascent and height are overwritten. With height 300, ascent 240 and a picture
    // 1000 high, the descent 60 is kept and the height becomes 1060.
    const int descent = std::max(measure.height - measure.ascent, 0);
    measure.width = Width();
    measure.ascent = std::max(measure.ascent, Height());
    measure.height = std::max(measure.height, measure.ascent + descent);
}

void TMvPictureObject::DrawCharAt(IMvCanvas& canvas, const TMvPosition&, int baseline, int,
                                  int width, const TMvRect& rect) {
    canvas.DrawPicture(TMvRect{rect.left, baseline - Height(), rect.left + width, baseline}, *this);
}

void TMvPictureObject::AssignContents(const TMvTextObject& source) {
    if (const auto* picture = dynamic_cast<const TMvPictureObject*>(&source)) {
        // Set directly, because the setters would empty the cache. CloneUnplaced calls this after
        // assigning the properties, whose SetFormat would otherwise drop the copied image.
        FData = picture->FData;
        FFormat = picture->FFormat;
        FDrawingCache = picture->FDrawingCache;
    }
}

const TMvPropertyList& TMvPictureObject::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvPictureObject>(&TMvTextObject::Properties(), [](auto& p) {
            using O = TMvPictureObject;
            p.Enum("Format", mvpicture::PictureFormatType(), &O::Format, &O::SetFormat, pfPng);
            p.Integer("GoalWidth", &O::GoalWidth, &O::SetGoalWidth, 0);
            p.Integer("GoalHeight", &O::GoalHeight, &O::SetGoalHeight, 0);
            p.Integer("ScaleX", &O::ScaleX, &O::SetScaleX, 100);
            p.Integer("ScaleY", &O::ScaleY, &O::SetScaleY, 100);
        });
    return list;
}

void TMvPictureObject::DefineProperties(TMvFiler& filer) {
    TMvTextObject::DefineProperties(filer);
    filer.DefineProperty(
        "Data", [this](TMvReader& r) { SetData(r.ReadBinary()); },
        [this](TMvWriter& w) { w.WriteBinary(FData); }, !FData.isEmpty());
}
