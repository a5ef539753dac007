/*
 * Writes a PDF file front to back in one pass: an object gets its number first and its position
 * when it is written, and the table at the end lists the positions. A page's operators gather in
 * memory, are compressed on a pool thread and reach the file when the next page ends or the file
 * is finished, while images go out at their first use. Fonts wait for Finish, when the glyphs used
 * are known; each becomes a font program, a descriptor, widths and a map from glyphs back to
 * characters. Pages refer to shared objects by numbers reserved at the start.
 */
#include "editor/draw/PdfWriter.h"

#include <QPageSize>
#include <QPainterPath>
#include <QRect>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

// What the document knows of one face, whatever sizes it is used in. widths and used run in step,
// one entry per glyph: FontIndex fills them from the tables, and for a face without tables
// UseGlyph lets them grow. The marks decide whose widths and characters are listed and, for
// TrueType, whose outlines are embedded.
struct TMvPdfDocument::Font {
    QRawFont raw;  // one size of the face, for its tables
    // A font without TrueType or OpenType tables (a Type 1 font) at its design size, whose
    // tables are made of its outlines when it is written.
    QRawFont outlines;
    std::map<std::string, QByteArray> madeTables;
    QByteArray name;
    int unitsPerEm = 1000;
    std::vector<int> widths;  // each glyph's advance in thousandths of the em
    std::vector<bool> used;

    QByteArray Table(const char* tag) const {
        // A made table goes before the font's own, so the code that builds a font program reads
        // both kinds of face alike. A table found in neither place comes back empty.
        const auto made = madeTables.find(tag);
        return made != madeTables.end() ? made->second : raw.fontTable(tag);
    }
};

namespace {

// Outline fonts are set to this pixel size, so one pixel of a path or an advance is one unit of
// the made font.
constexpr int OutlineUnitsPerEm = 2048;

// Font data is big-endian. A read past the end gives 0 instead of failing, which lets callers take
// fields from short or missing tables: the glyph count of an absent maxp is 0.
quint16 U16(const QByteArray& data, int at) {
    if (at < 0 || at + 2 > data.size()) {
        return 0;
    }
    const auto* p = reinterpret_cast<const uchar*>(data.constData()) + at;
    return static_cast<quint16>(p[0] << 8 | p[1]);
}

// The same bits read as two's complement: 0xFF38 is -200.
qint16 S16(const QByteArray& data, int at) {
    return static_cast<qint16>(U16(data, at));
}

quint32 U32(const QByteArray& data, int at) {
    return static_cast<quint32>(U16(data, at)) << 16 | U16(data, at + 2);
}

// Overwrites two bytes that must already be there; unlike the Append functions it is not meant to
// grow the array.
void PutU16(QByteArray& data, int at, quint16 value) {
    data[at] = static_cast<char>(value >> 8);
    data[at + 1] = static_cast<char>(value & 0xFF);
}

void PutU32(QByteArray& data, int at, quint32 value) {
    PutU16(data, at, static_cast<quint16>(value >> 16));
    PutU16(data, at + 2, static_cast<quint16>(value & 0xFFFF));
}

void AppendU16(QByteArray& data, quint16 value) {
    data.append(static_cast<char>(value >> 8));
    data.append(static_cast<char>(value & 0xFF));
}

void AppendU32(QByteArray& data, quint32 value) {
    AppendU16(data, static_cast<quint16>(value >> 16));
    AppendU16(data, static_cast<quint16>(value & 0xFFFF));
}

void AppendHex4(QByteArray& out, quint32 value) {
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.append(digits[(value >> shift) & 0xF]);
    }
}

// A zlib stream of the bytes at zlib's fastest level: qCompress's output without the length
// it puts in front.
QByteArray Deflate(const QByteArray& data) {
    QByteArray z = qCompress(data, 1);
    z.remove(0, 4);
    return z;
}

quint32 TableChecksum(const QByteArray& table) {
    quint32 sum = 0;
    // The length is rounded up to whole words and the missing bytes count as zeros, so 5 bytes
    // make 2 words and padding does not change the sum. The sum wraps at 32 bits, as the format
    // wants.
    const int words = (static_cast<int>(table.size()) + 3) / 4;
    for (int i = 0; i < words; ++i) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b) {
            const int at = i * 4 + b;
            word = word << 8 | (at < table.size() ? static_cast<uchar>(table[at]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// The glyphs a composite glyph is made of.
void AddComponents(const QByteArray& glyph, std::vector<quint32>& out) {
    // A glyph starts with its contour count and box, 10 bytes; a negative count marks a composite.
    // Simple glyphs and empty ones, such as a space, have no parts.
    if (glyph.size() < 10 || S16(glyph, 0) >= 0) {
        return;
    }
    int at = 10;
    for (;;) {
        const quint16 flags = U16(glyph, at);
        out.push_back(U16(glyph, at + 2));
        // Steps over the flags, the part's index and two arguments to the scale, which takes 2, 4
        // or 8 bytes or is absent. With flags 0x0021 (word arguments, more parts) at offset 10,
        // the index is at 12 and the next part at 10 + 4 + 4 = 18.
        at += 4 + ((flags & 0x0001) ? 4 : 2);
        if (flags & 0x0008) {
            at += 2;
        } else if (flags & 0x0040) {
            at += 4;
        } else if (flags & 0x0080) {
            at += 8;
        }
        // The check on the length ends the walk in a truncated glyph whose last flags promise
        // another part.
        if (!(flags & 0x0020) || at >= glyph.size()) {
            return;
        }
    }
}

struct SfntTable {
    const char* tag;
    QByteArray data;
};

// A font file of tables given in the order of their tags, with its directory and checksums.
QByteArray SfntFile(quint32 version, const std::vector<SfntTable>& tables) {
    const int count = static_cast<int>(tables.size());
    int power = 1;
    int log = 0;
    // The directory's header wants the largest power of two not above the count, for a binary
    // search. For 13 tables power is 8 and log 3, which gives 128, 3 and 208 - 128 = 80.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray font;
    AppendU32(font, version);
    AppendU16(font, static_cast<quint16>(count));
    AppendU16(font, static_cast<quint16>(power * 16));
    AppendU16(font, static_cast<quint16>(log));
    AppendU16(font, static_cast<quint16>(count * 16 - power * 16));
    // The first table follows the header of 12 bytes and 16 bytes of directory per table. Offsets
    // advance by sizes rounded up to 4, matching the padding added below, while the directory
    // keeps the unpadded size.
    quint32 offset = 12 + 16 * count;
    int headOffset = 0;
    for (const SfntTable& t : tables) {
        // Exactly four characters are copied, which is why shorter tags are spelled with a
        // trailing blank, as in "cvt ".
        font.append(t.tag, 4);
        AppendU32(font, TableChecksum(t.data));
        AppendU32(font, offset);
        AppendU32(font, static_cast<quint32>(t.data.size()));
        if (std::string_view(t.tag) == "head") {
            headOffset = static_cast<int>(offset);
        }
        offset += (static_cast<quint32>(t.data.size()) + 3) & ~3u;
    }
    for (const SfntTable& t : tables) {
        font.append(t.data);
        while (font.size() % 4) {
            font.append('\0');
        }
    }
    // Comes last because the sum covers the directory and the tables as they finally stand. The
    // result goes into the field at offset 8 of head.
    if (headOffset > 0) {
        PutU32(font, headOffset + 8, 0xB1B0AFBA - TableChecksum(font));
    }
    return font;
}

// A TrueType program of the font's tables in which the glyphs not used are empty: the glyph
// indexes stay as they are, so the page's character codes need no mapping.
QByteArray TrueTypeProgram(const TMvPdfDocument::Font& raw, std::vector<bool> used) {
    QByteArray head = raw.Table("head");
    const QByteArray loca = raw.Table("loca");
    const QByteArray glyf = raw.Table("glyf");
    const int glyphCount = static_cast<int>(used.size());
    // Nothing can be cut down without these tables, and the result is then empty. 54 bytes is the
    // full length of head, which the accesses at offset 50 rely on.
    if (head.size() < 54 || glyf.isEmpty() || loca.isEmpty()) {
        return {};
    }
    const bool longOffsets = S16(head, 50) != 0;
    auto glyphRange = [&](int g) {
        // The short form of loca stores offsets halved: a stored 150 means byte 300. A glyph's end
        // is the next glyph's start.
        const quint32 from = longOffsets ? U32(loca, g * 4) : 2u * U16(loca, g * 2);
        const quint32 to = longOffsets ? U32(loca, g * 4 + 4) : 2u * U16(loca, g * 2 + 2);
        const quint32 size = static_cast<quint32>(glyf.size());
        // Clamping to the table, and the end to the start, turns a broken entry into an empty
        // glyph instead of a read outside glyf.
        return std::pair<quint32, quint32>(std::min(from, size), std::clamp(to, from, size));
    };
    // Glyph 0 is the one shown for missing characters, and a font has to have it even if the text
    // never uses it.
    used[0] = true;
    // Composite glyphs bring their parts, which may be composite themselves.
    std::vector<quint32> pending;
    for (int g = 0; g < glyphCount; ++g) {
        if (used[static_cast<size_t>(g)]) {
            pending.push_back(static_cast<quint32>(g));
        }
    }
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        const auto [from, to] = glyphRange(static_cast<int>(g));
        std::vector<quint32> parts;
        AddComponents(glyf.mid(from, to - from), parts);
        for (quint32 part : parts) {
            // A part is marked before it is queued, so it enters the list once, and parts that
            // refer to each other in a circle cannot keep the loop going.
            if (part < used.size() && !used[part]) {
                used[part] = true;
                pending.push_back(part);
            }
        }
    }
    QByteArray newGlyf;
    QByteArray newLoca;
    newLoca.reserve((glyphCount + 1) * 4);
    for (int g = 0; g < glyphCount; ++g) {
        // An unused glyph keeps its entry but adds no bytes, so its start equals the next one's.
        // With glyph 0 of 20 bytes, glyph 1 unused and glyph 2 of 30 bytes padded to 32, the
        // offsets are 0, 20, 20 and 52.
        AppendU32(newLoca, static_cast<quint32>(newGlyf.size()));
        if (used[static_cast<size_t>(g)]) {
            const auto [from, to] = glyphRange(g);
            newGlyf.append(glyf.constData() + from, to - from);
            while (newGlyf.size() % 4) {
                newGlyf.append('\0');
            }
        }
    }
    AppendU32(newLoca, static_cast<quint32>(newGlyf.size()));
    PutU16(head, 50, 1);  // long offsets
    PutU32(head, 8, 0);   // the whole file's checksum, set below
    // The glyph names are left out: a reader of the PDF finds glyphs by index.
    QByteArray post = raw.Table("post").left(32);
    if (post.size() == 32) {
        PutU32(post, 0, 0x00030000);
    }
    std::vector<SfntTable> tables;
    // In the order of their tags, as a font's directory lists them.
    for (const char* tag : {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca",
                            "maxp", "name", "post", "prep"}) {
        const std::string_view t(tag);
        QByteArray data = t == "glyf"   ? newGlyf
                          : t == "loca" ? newLoca
                          : t == "head" ? head
                          : t == "post" ? post
                                        : raw.Table(tag);
        // Tables the face does not have, often the hinting ones, are left out of the directory.
        if (!data.isEmpty()) {
            tables.push_back({tag, std::move(data)});
        }
    }
    return SfntFile(0x00010000, tables);
}

// An OpenType program of the font's CFF outlines and the tables a reader of them needs, whole.
QByteArray OpenTypeProgram(const TMvPdfDocument::Font& raw) {
    // The marks of used glyphs play no part here: the outlines are copied without being taken
    // apart.
    std::vector<SfntTable> tables;
    for (const char* tag :
         {"CFF ", "OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"}) {
        QByteArray data = raw.Table(tag);
        if (!data.isEmpty()) {
            tables.push_back({tag, std::move(data)});
        }
    }
    return SfntFile(0x4F54544F, tables);  // 'OTTO'
}

// A glyph's outline as a TrueType glyph: each cubic curve of the path becomes two quadratic
// ones, which at the design size are within a unit of it for a letter's curves.
QByteArray TrueTypeGlyph(const QPainterPath& path, QRect& box) {
    struct Point {
        int x, y;
        bool on;
    };
    std::vector<Point> points;
    std::vector<int> ends;
    // Qt's y runs downwards and a font's upwards, hence the minus. Coordinates are rounded to
    // whole font units.
    auto add = [&](QPointF p, bool on) {
        points.push_back(
            {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(-p.y())), on});
    };
    auto close = [&] {
        // Ends the contour begun after the last recorded end. A TrueType contour closes by itself,
        // so a last point that repeats the first is dropped; a contour without points is not
        // recorded, which makes the call before the first MoveTo harmless.
        const int start = ends.empty() ? 0 : ends.back() + 1;
        const int count = static_cast<int>(points.size()) - start;
        if (count >= 2 && points.back().on && points.back().x == points[start].x &&
            points.back().y == points[start].y) {
            points.pop_back();
        }
        if (static_cast<int>(points.size()) - start > 0) {
            ends.push_back(static_cast<int>(points.size()) - 1);
        }
    };
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            close();
            add(e, true);
        } else if (e.type == QPainterPath::LineToElement) {
            add(e, true);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            // The path does not repeat where a curve starts, so last carries the end of the
            // element before.
            const QPointF p0 = last;
            const QPointF p1 = e;
            const QPointF p2 = path.elementAt(i + 1);
            const QPointF p3 = path.elementAt(i + 2);
            // Halved at t = 1/2; each half's quadratic control point from its cubic one's.
            const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, c = (p2 + p3) / 2;
            const QPointF ab = (a + b) / 2, bc = (b + c) / 2, mid = (ab + bc) / 2;
            // Along x, a cubic of 0, 40, 80, 100 has its middle at 57.5, and the control points
            // come to 30.625 and 84.375. Rounded, the contour gets 31 off the curve, 58 on, 84 off
            // and 100 on.
            add((3 * (a + ab) - p0 - mid) / 4, false);
            add(mid, true);
            add((3 * (bc + c) - mid - p3) / 4, false);
            add(p3, true);
            last = p3;
            i += 2;
            continue;
        }
        last = e;
    }
    close();
    if (points.empty()) {
        return {};
    }
    int xMin = points[0].x, xMax = xMin, yMin = points[0].y, yMax = yMin;
    for (const Point& p : points) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    // Built from two corners, a QRect includes both, so right() and bottom() give back the
    // greatest coordinates without a correction by one.
    box = box.united(QRect(QPoint(xMin, yMin), QPoint(xMax, yMax)));
    QByteArray glyph;
    AppendU16(glyph, static_cast<quint16>(ends.size()));
    for (int v : {xMin, yMin, xMax, yMax}) {
        AppendU16(glyph, static_cast<quint16>(v));
    }
    for (int end : ends) {
        AppendU16(glyph, static_cast<quint16>(end));
    }
    AppendU16(glyph, 0);  // no instructions
    // With only the on-curve bit set, every coordinate is stored as a full 16-bit difference from
    // the point before. That takes more room than packed coordinates but needs no choice of form
    // per point.
    for (const Point& p : points) {
        glyph.append(p.on ? '\x01' : '\x00');
    }
    int x = 0;
    for (const Point& p : points) {
        AppendU16(glyph, static_cast<quint16>(p.x - x));
        x = p.x;
    }
    int y = 0;
    for (const Point& p : points) {
        AppendU16(glyph, static_cast<quint16>(p.y - y));
        y = p.y;
    }
    // Keeps the start of the next glyph, and so the offsets in loca, at a multiple of 4.
    while (glyph.size() % 4) {
        glyph.append('\0');
    }
    return glyph;
}

// The tables of a TrueType font made of the outlines of the glyphs used.
void MakeTrueTypeTables(TMvPdfDocument::Font& font) {
    const QRawFont& raw = font.outlines;
    // At least one glyph, so that the made tables are not empty.
    const int count = std::max<int>(static_cast<int>(font.used.size()), 1);
    QByteArray glyf;
    QByteArray loca;
    QByteArray hmtx;
    QRect box;
    int widest = 0;
    for (int g = 0; g < count; ++g) {
        AppendU32(loca, static_cast<quint32>(glyf.size()));
        const quint32 index = static_cast<quint32>(g);
        const int advance =
            static_cast<int>(std::lround(raw.advancesForGlyphIndexes({index}).value(0).x()));
        widest = std::max(widest, advance);
        QRect glyphBox;
        // A glyph that was not used still gets its loca and hmtx entries, only without an outline,
        // so the indexes written on the pages stay right.
        if (g < static_cast<int>(font.used.size()) && font.used[index]) {
            glyf.append(TrueTypeGlyph(raw.pathForGlyph(index), glyphBox));
            box = box.united(glyphBox);
        }
        AppendU16(hmtx, static_cast<quint16>(advance));
        AppendU16(hmtx, static_cast<quint16>(glyphBox.isNull() ? 0 : glyphBox.left()));
    }
    // One entry more than there are glyphs: the end of the last one.
    AppendU32(loca, static_cast<quint32>(glyf.size()));
    QByteArray head;
    AppendU32(head, 0x00010000);
    AppendU32(head, 0x00010000);  // revision
    AppendU32(head, 0);           // checksum of the file, set when it is put together
    AppendU32(head, 0x5F0F3CF5);
    AppendU16(head, 0x0001);  // baseline at y = 0
    AppendU16(head, OutlineUnitsPerEm);
    head.append(16, '\0');  // created, modified
    // In font coordinates y runs upwards, so top() holds the lowest and bottom() the highest
    // value: the order is least x, least y, greatest x, greatest y.
    for (int v : {box.left(), box.top(), box.right(), box.bottom()}) {
        AppendU16(head, static_cast<quint16>(v));
    }
    AppendU16(head, 0);  // style
    AppendU16(head, 8);  // smallest readable size
    AppendU16(head, 2);  // direction hint
    AppendU16(head, 1);  // long offsets
    AppendU16(head, 0);
    QByteArray hhea(36, '\0');
    PutU32(hhea, 0, 0x00010000);
    PutU16(hhea, 4, static_cast<quint16>(std::lround(raw.ascent())));
    // Qt gives the descent as a positive distance, hhea wants it below the baseline and so
    // negative.
    PutU16(hhea, 6, static_cast<quint16>(-std::lround(raw.descent())));
    PutU16(hhea, 10, static_cast<quint16>(widest));
    PutU16(hhea, 16, static_cast<quint16>(box.right()));
    PutU16(hhea, 18, 1);  // upright caret
    // hmtx has a full entry for each glyph, so the number of metrics equals the number of glyphs.
    PutU16(hhea, 34, static_cast<quint16>(count));
    QByteArray maxp;
    AppendU32(maxp, 0x00010000);
    AppendU16(maxp, static_cast<quint16>(count));
    maxp.append(26, '\0');
    PutU16(maxp, 14, 2);  // zones
    QByteArray post;
    AppendU32(post, 0x00030000);
    post.append(28, '\0');
    // From here on Table() returns these, and TrueTypeProgram can treat the face like one that
    // came with TrueType tables.
    font.madeTables = {{"glyf", glyf}, {"loca", loca}, {"hmtx", hmtx}, {"head", head},
                       {"hhea", hhea}, {"maxp", maxp}, {"post", post}};
}

}  // namespace

TMvPdfDocument::TMvPdfDocument(QIODevice& out) : FOut(out) {
    // The reservation saves regrowing the buffer while a page is drawn.
    FContent.reserve(64 * 1024);
    // The second line is a comment of bytes above 127, the customary sign that tells transfer
    // programs the file is binary.
    Write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    // These three calls must come first and in this order, because other code writes the numbers
    // 1, 2 and 3 out literally. The objects themselves are written by Finish, when their contents
    // are known.
    NewObject();  // 1: the catalogue
    NewObject();  // 2: the page tree
    NewObject();  // 3: the resources every page shares
}

TMvPdfDocument::~TMvPdfDocument() {
    // A document given up before Finish may still have a page being compressed; its task is waited
    // for here.
    if (FCompressed.valid()) {
        FCompressed.wait();
    }
}

int TMvPdfDocument::NewObject() {
    // Numbers count from 1, and the offset stays -1 until StartObject fills it in. A number taken
    // here has to be written before Finish lists the offsets.
    FOffsets.push_back(-1);
    return static_cast<int>(FOffsets.size());
}

void TMvPdfDocument::StartObject(int number) {
    FOffsets[static_cast<size_t>(number - 1)] = FPosition;
    Write(QByteArray::number(number) + " 0 obj\n");
}

void TMvPdfDocument::Write(const QByteArray& bytes) {
    // A failed write is only remembered, so drawing goes on undisturbed and Finish reports it.
    // FPosition advances regardless and has to match the bytes handed over, as the offsets of the
    // objects come from it.
    if (FOut.write(bytes) != bytes.size()) {
        FFailed = true;
    }
    FPosition += bytes.size();
}

void TMvPdfDocument::WriteStream(int number, const QByteArray& dictionary, const QByteArray& data) {
    StartObject(number);
    // The length counts the data alone; the line break before endstream is not part of it.
    Write("<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
    Write(data);
    Write("\nendstream\nendobj\n");
}

char* TMvPdfDocument::WriteNumber(char* out, double value) {
    // Works on whole hundredths, so the output has no exponent and does not depend on a locale.
    // 12.5 becomes 1250 and is written as 12.5, -0.05 as -0.05, and -0.004 rounds to 0 and gets no
    // sign. No terminating zero is written; the caller gets the position after the last character.
    long long n = std::llround(value * 100.0);
    if (n < 0) {
        *out++ = '-';
        n = -n;
    }
    char digits[24];
    int length = 0;
    long long whole = n / 100;
    do {
        digits[length++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (length > 0) {
        *out++ = digits[--length];
    }
    const int fraction = static_cast<int>(n % 100);
    if (fraction != 0) {
        *out++ = '.';
        *out++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            *out++ = static_cast<char>('0' + fraction % 10);
        }
    }
    return out;
}

void TMvPdfDocument::AppendNumber(QByteArray& out, double value) {
    // Room enough for the longest result of 21 characters: a sign, 17 digits, the point and two
    // decimals.
    char buffer[32];
    out.append(buffer, WriteNumber(buffer, value) - buffer);
}

void TMvPdfDocument::BeginPage(const QSizeF& twips) {
    EndPage();
    // The media box in whole points, as a page size of that many inches has them.
    const QSize points = QPageSize(QSizeF(twips.width() / 1440.0, twips.height() / 1440.0),
                                   QPageSize::Inch, QString(), QPageSize::ExactMatch)
                             .sizePoints();
    FPageSize = QSizeF(points);
    FPageOpen = true;
    FContent.clear();
    // Twips from the top left corner.
    FContent.append("0.05 0 0 -0.05 0 ");
    // A twip is 0.05 points, and y is turned over from the page's height. On a page 842 points
    // high, y = 0 lands at 842 and y = 16840 at 842 - 16840 * 0.05 = 0.
    AppendNumber(FContent, FPageSize.height());
    FContent.append(" cm\n");
}

void TMvPdfDocument::EndPage() {
    // BeginPage and Finish both come here, and the flag keeps the call before the first page from
    // writing an empty one.
    if (!FPageOpen) {
        return;
    }
    FPageOpen = false;
    // The page before must be written first, because FCompressed holds only one. This keeps the
    // pages in order and waits if that page's compression is not yet done.
    WriteCompressedPage();
    // The page is compressed on another thread while the next one is drawn.
    auto done = std::make_shared<std::promise<QByteArray>>();
    FCompressed = done->get_future();
    // Kept apart because the next BeginPage changes FPageSize before this page is written.
    FCompressedSize = FPageSize;
    // The task owns its bytes and shares the promise through a pointer: the pool's function object
    // has to be copyable, which a promise is not.
    QThreadPool::globalInstance()->start(
        [done, content = std::move(FContent)] { done->set_value(Deflate(content)); });
    FContent = QByteArray();
    FContent.reserve(64 * 1024);
}

int TMvPdfDocument::JpegIndex(const QImage& image, const QByteArray& jpeg) {
    // The key stands for the image's data, shared by copies of a QImage, so a picture drawn many
    // times is stored once. It is searched before the bytes are looked at.
    const qint64 key = image.cacheKey();
    for (size_t i = 0; i < FImages.size(); ++i) {
        if (FImages[i].key == key) {
            return static_cast<int>(i);
        }
    }
    // The frame header (SOF0 ... SOF15 but DHT, JPG and DAC) names the components.
    int components = 0;
    // Starts after the two bytes of the start marker and goes from segment to segment. A segment
    // at 2 with a length of 16 leads to 2 + 2 + 16 = 20, since the length counts itself but not
    // the marker. In a frame header the component count is the tenth byte.
    for (int at = 2; at + 9 < jpeg.size();) {
        if (static_cast<uchar>(jpeg[at]) != 0xFF) {
            break;
        }
        const uchar marker = static_cast<uchar>(jpeg[at + 1]);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            components = static_cast<uchar>(jpeg[at + 9]);
            break;
        }
        at += 2 + U16(jpeg, at + 2);
    }
    // Four components, or a header that was not found, fall back to embedding the decoded pixels,
    // for which the colour space is known.
    if (components != 1 && components != 3) {
        return ImageIndex(image);
    }
    const int object = NewObject();
    WriteStream(object,
                "/Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) +
                    " /Height " + QByteArray::number(image.height()) + " /ColorSpace " +
                    (components == 1 ? "/DeviceGray" : "/DeviceRGB") +
                    " /BitsPerComponent 8 /Filter /DCTDecode",
                jpeg);
    FImages.push_back({key, object});
    return static_cast<int>(FImages.size()) - 1;
}

void TMvPdfDocument::WriteCompressedPage() {
    if (!FCompressed.valid()) {
        return;
    }
    const int contents = NewObject();
    // Blocks until the pool thread is done, and leaves the future invalid, so a second call finds
    // nothing to write.
    WriteStream(contents, "/Filter /FlateDecode", FCompressed.get());
    const int page = NewObject();
    StartObject(page);
    QByteArray dictionary = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendNumber(dictionary, FCompressedSize.width());
    dictionary.append(' ');
    AppendNumber(dictionary, FCompressedSize.height());
    dictionary.append("] /Resources 3 0 R /Contents " + QByteArray::number(contents) +
                      " 0 R >>\nendobj\n");
    Write(dictionary);
    FPages.push_back(page);
}

int TMvPdfDocument::FontIndex(const QRawFont& raw) {
    // The quick way for a font seen before in this very size; the comparison further down has to
    // fetch tables and names.
    for (const auto& [known, index] : FFontCache) {
        if (known == raw) {
            return index;
        }
    }
    // Another size of a face already used is the same font of the document.
    int index = -1;
    for (size_t i = 0; i < FFonts.size(); ++i) {
        // PDF scales a font where it is used, so sizes can share one entry. The head table tells
        // apart different files that carry the same names; for faces without one, the names,
        // weight and style have to do.
        const QRawFont& other = FFonts[i]->raw;
        if (other.familyName() == raw.familyName() && other.styleName() == raw.styleName() &&
            other.weight() == raw.weight() && other.style() == raw.style() &&
            other.fontTable("head") == raw.fontTable("head")) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        auto font = std::make_unique<Font>();
        font->raw = raw;
        const QByteArray head = raw.fontTable("head");
        const QByteArray hhea = raw.fontTable("hhea");
        const QByteArray hmtx = raw.fontTable("hmtx");
        const int glyphCount = U16(raw.fontTable("maxp"), 4);
        font->unitsPerEm = std::max<int>(U16(head, 18), 1);
        // Such a face usually reports no glyph count either, so its widths and marks start out
        // empty and UseGlyph adds to them.
        if (head.isEmpty()) {
            font->outlines = raw;
            font->outlines.setPixelSize(OutlineUnitsPerEm);
            font->unitsPerEm = OutlineUnitsPerEm;
        }
        const int metrics = U16(hhea, 34);
        font->widths.resize(static_cast<size_t>(glyphCount));
        int advance = 0;
        for (int g = 0; g < glyphCount; ++g) {
            // hmtx may hold fewer advances than there are glyphs, and the rest repeat the last
            // one: with 3 metrics, glyph 7 has the advance of glyph 2. An advance of 1139 in an em
            // of 2048 becomes 556.
            if (g < metrics) {
                advance = U16(hmtx, g * 4);
            }
            font->widths[static_cast<size_t>(g)] =
                static_cast<int>(std::lround(advance * 1000.0 / font->unitsPerEm));
        }
        font->used.assign(static_cast<size_t>(glyphCount), false);
        // A subset's name: six capitals of its number, then the face without spaces.
        QByteArray tag = "AAAAAA";
        // Counts in base 26 with the last letter lowest: font 0 is AAAAAA, font 27 AAAABB. Fonts
        // whose cleaned names coincide still differ by it.
        for (int i = 5, n = static_cast<int>(FFonts.size()); i >= 0 && n > 0; --i, n /= 26) {
            tag[i] = static_cast<char>('A' + n % 26);
        }
        QByteArray face = (raw.familyName() + u'-' + raw.styleName()).toLatin1();
        face.replace(' ', "");
        for (char& c : face) {
            // Characters that would end or break a PDF name are replaced, so the name can be
            // written after its slash without escapes.
            if (c < '!' || c > '~' || QByteArrayView("()<>[]{}/%#").contains(c)) {
                c = '_';
            }
        }
        font->name = tag + '+' + face;
        index = static_cast<int>(FFonts.size());
        FFonts.push_back(std::move(font));
    }
    // Also done when only the size is new, so the next run in it takes the quick way.
    FFontCache.emplace_back(raw, index);
    return index;
}

int TMvPdfDocument::UseGlyph(int font, quint32 glyph) {
    // Returns the advance in thousandths of the em, the same rounded number that WriteFont lists
    // for the glyph.
    Font& f = *FFonts[static_cast<size_t>(font)];
    if (glyph >= f.used.size()) {
        // A font of outlines learns its glyphs as they come.
        if (!f.outlines.isValid() || glyph > 0xFFFF) {
            return 0;
        }
        // Indexes skipped over are filled with -1, meaning not measured yet. If glyph 90 follows
        // glyph 5, then 6 to 89 stay unmeasured until they are used.
        f.used.resize(glyph + 1, false);
        f.widths.resize(glyph + 1, -1);
    }
    if (f.widths[glyph] < 0) {
        const QList<QPointF> advance = f.outlines.advancesForGlyphIndexes({glyph});
        f.widths[glyph] =
            static_cast<int>(std::lround(advance.value(0).x() * 1000.0 / OutlineUnitsPerEm));
    }
    f.used[glyph] = true;
    return f.widths[glyph];
}

int TMvPdfDocument::ImageIndex(const QImage& image) {
    const qint64 key = image.cacheKey();
    for (size_t i = 0; i < FImages.size(); ++i) {
        if (FImages[i].key == key) {
            return static_cast<int>(i);
        }
    }
    const int w = image.width();
    const int h = image.height();
    const bool alpha = image.hasAlphaChannel();
    // Both formats can be read as QRgb. ARGB32 is not premultiplied, which fits a PDF soft mask,
    // where colour and opacity are stored apart.
    const QImage rgb = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QByteArray colours;
    QByteArray opacity;
    colours.reserve(w * h * 3);
    if (alpha) {
        opacity.reserve(w * h);
    }
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            colours.append(static_cast<char>(qRed(line[x])));
            colours.append(static_cast<char>(qGreen(line[x])));
            colours.append(static_cast<char>(qBlue(line[x])));
            if (alpha) {
                opacity.append(static_cast<char>(qAlpha(line[x])));
            }
        }
    }
    const QByteArray size = "/Width " + QByteArray::number(w) + " /Height " + QByteArray::number(h);
    QByteArray mask;
    if (alpha) {
        // The opacity becomes a grey image of its own, written first so that the colour image can
        // name it as its mask.
        const int object = NewObject();
        WriteStream(object,
                    "/Type /XObject /Subtype /Image " + size +
                        " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                    Deflate(opacity));
        mask = " /SMask " + QByteArray::number(object) + " 0 R";
    }
    const int object = NewObject();
    WriteStream(object,
                "/Type /XObject /Subtype /Image " + size +
                    " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode" + mask,
                Deflate(colours));
    // The index is the number in the /Im name already used on pages, so entries must keep their
    // places. JPEG images share the list.
    FImages.push_back({key, object});
    return static_cast<int>(FImages.size()) - 1;
}

int TMvPdfDocument::WriteFont(Font& font) {
    const QRawFont& raw = font.raw;
    const double toThousandths = 1000.0 / font.unitsPerEm;
    auto scaled = [&](int v) { return QByteArray::number(std::lround(v * toThousandths)); };
    const QByteArray head = font.Table("head");
    const QByteArray hhea = font.Table("hhea");
    const QByteArray os2 = font.Table("OS/2");
    const QByteArray post = font.Table("post");

    // TrueType outlines go as FontFile2, a few glyphs of them; CFF outlines as an OpenType
    // FontFile3, whole.
    if (font.outlines.isValid()) {
        MakeTrueTypeTables(font);
    }
    const int program = NewObject();
    // The presence of glyf decides between the two kinds of program, and the subtype and file key
    // below follow the same choice.
    const bool trueType = !font.Table("glyf").isEmpty();
    const QByteArray file = trueType ? TrueTypeProgram(font, font.used) : OpenTypeProgram(font);
    WriteStream(program,
                (trueType ? "/Length1 " + QByteArray::number(file.size()) : "/Subtype /OpenType") +
                    " /Filter /FlateDecode",
                Deflate(file));

    const int descriptor = NewObject();
    StartObject(descriptor);
    const int ascent = S16(hhea, 4);
    const int descent = S16(hhea, 6);
    // The height of capitals exists in OS/2 from version 2 on, in bytes 88 and 89; otherwise the
    // ascent stands in for it.
    const int capHeight = os2.size() >= 90 && U16(os2, 0) >= 2 ? S16(os2, 88) : ascent;
    // A fixed-point number with 16 bits of fraction: 0xFFF40000 is -12 degrees.
    const double italicAngle = static_cast<qint32>(U32(post, 4)) / 65536.0;
    const bool fixedPitch = U32(post, 12) != 0;
    QByteArray angle;
    AppendNumber(angle, italicAngle);
    // The flags add up: 32 for a font of ordinary letters, 1 for fixed pitch and 64 for italic, so
    // a fixed-pitch italic has 97.
    Write("<< /Type /FontDescriptor /FontName /" + font.name + " /Flags " +
          QByteArray::number(32 | (fixedPitch ? 1 : 0) | (italicAngle != 0 ? 64 : 0)) +
          " /FontBBox [" + scaled(S16(head, 36)) + ' ' + scaled(S16(head, 38)) + ' ' +
          scaled(S16(head, 40)) + ' ' + scaled(S16(head, 42)) + "] /ItalicAngle " + angle +
          " /Ascent " + scaled(ascent) + " /Descent " + scaled(descent) + " /CapHeight " +
          scaled(capHeight) + " /StemV 80 " + (trueType ? "/FontFile2 " : "/FontFile3 ") +
          QByteArray::number(program) + " 0 R >>\nendobj\n");

    // The widths of the glyphs used, consecutive glyphs in one array.
    QByteArray widths = "[";
    const int glyphCount = static_cast<int>(font.used.size());
    for (int g = 0; g < glyphCount;) {
        if (!font.used[static_cast<size_t>(g)]) {
            ++g;
            continue;
        }
        // A run is its first glyph's index and then the widths: glyphs 3, 4 and 68 give [3 [250
        // 333 ] 68 [556 ] ] if those are their widths. The inner loop moves g past the run.
        widths.append(QByteArray::number(g) + " [");
        for (; g < glyphCount && font.used[static_cast<size_t>(g)]; ++g) {
            widths.append(QByteArray::number(font.widths[static_cast<size_t>(g)]) + ' ');
        }
        widths.append("] ");
    }
    widths.append(']');
    const int cidFont = NewObject();
    StartObject(cidFont);
    Write("<< /Type /Font /Subtype " + QByteArray(trueType ? "/CIDFontType2" : "/CIDFontType0") +
          " /BaseFont /" + font.name +
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
          " /FontDescriptor " +
          QByteArray::number(descriptor) + " 0 R" + (trueType ? " /CIDToGIDMap /Identity" : "") +
          " /W " + widths + " >>\nendobj\n");

    // Each glyph reads back as the lowest character the font draws with it.
    std::vector<char16_t> characters;
    characters.reserve(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Surrogates are no characters on their own. Without them each code unit asks for one
        // glyph, so glyphs[i] belongs to characters[i].
        if (c < 0xD800 || c > 0xDFFF) {
            characters.push_back(static_cast<char16_t>(c));
        }
    }
    std::vector<quint32> glyphs(characters.size());
    int found = static_cast<int>(glyphs.size());
    raw.glyphIndexesForChars(reinterpret_cast<const QChar*>(characters.data()),
                             static_cast<int>(characters.size()), glyphs.data(), &found);
    std::vector<char16_t> reading(static_cast<size_t>(glyphCount), 0);
    std::vector<bool> read(static_cast<size_t>(glyphCount), false);
    for (size_t i = 0; i < characters.size() && i < static_cast<size_t>(found); ++i) {
        const quint32 g = glyphs[i];
        // Characters are tried in rising order and the first one keeps the glyph. If a space and a
        // no-break space share a glyph, it reads back as U+0020. Index 0 means the font lacks the
        // character.
        if (g != 0 && g < font.used.size() && font.used[g] && !read[g]) {
            read[g] = true;
            reading[g] = characters[i];
        }
    }
    QByteArray entries;
    int entryCount = 0;
    QByteArray cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A block may hold at most 100 entries and states their number in front, so they are collected
    // first: 250 glyphs make blocks of 100, 100 and 50. With no entries nothing is written.
    auto flush = [&] {
        if (entryCount > 0) {
            cmap.append(QByteArray::number(entryCount) + " beginbfchar\n" + entries +
                        "endbfchar\n");
        }
        entries.clear();
        entryCount = 0;
    };
    for (int g = 0; g < glyphCount; ++g) {
        if (!read[static_cast<size_t>(g)]) {
            continue;
        }
        entries.append('<');
        AppendHex4(entries, static_cast<quint32>(g));
        entries.append("> <");
        AppendHex4(entries, reading[static_cast<size_t>(g)]);
        entries.append(">\n");
        if (++entryCount == 100) {
            flush();
        }
    }
    flush();
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    const int toUnicode = NewObject();
    WriteStream(toUnicode, "/Filter /FlateDecode", Deflate(cmap));

    const int type0 = NewObject();
    StartObject(type0);
    // Identity-H takes each two-byte code as the glyph's number in the font, which is what the
    // page's text strings contain.
    Write("<< /Type /Font /Subtype /Type0 /BaseFont /" + font.name +
          " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cidFont) +
          " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>\nendobj\n");
    return type0;
}

bool TMvPdfDocument::Finish() {
    // Hands the last page to the pool; the next line waits for it and writes it, as no further
    // page will.
    EndPage();
    WriteCompressedPage();
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
    for (size_t i = 0; i < FFonts.size(); ++i) {
        // Fonts come after the last page because the marks of their used glyphs are complete only
        // now. The names /F0, /F1 and so on are the indexes FontIndex gave out.
        const int object = WriteFont(*FFonts[i]);
        resources.append(" /F" + QByteArray::number(static_cast<int>(i)) + ' ' +
                         QByteArray::number(object) + " 0 R");
    }
    resources.append(" >> /XObject <<");
    for (size_t i = 0; i < FImages.size(); ++i) {
        resources.append(" /Im" + QByteArray::number(static_cast<int>(i)) + ' ' +
                         QByteArray::number(FImages[i].object) + " 0 R");
    }
    resources.append(" >> >>\nendobj\n");
    // The reserved objects can come this late and in any order, since readers find them through
    // the offsets.
    StartObject(3);
    Write(resources);
    StartObject(2);
    QByteArray pages = "<< /Type /Pages /Count " + QByteArray::number(FPages.size()) + " /Kids [";
    for (int page : FPages) {
        pages.append(QByteArray::number(page) + " 0 R ");
    }
    pages.append("] >>\nendobj\n");
    Write(pages);
    StartObject(1);
    Write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    // Taken before the table is written, because startxref has to point at its first byte.
    const qint64 xref = FPosition;
    QByteArray table =
        "xref\n0 " + QByteArray::number(FOffsets.size() + 1) + "\n0000000000 65535 f\r\n";
    for (qint64 offset : FOffsets) {
        // An entry must be exactly 20 bytes long, so the offset is padded to ten digits and the
        // line ends in two characters: 1234 is written as 0000001234. Entries go by object number,
        // and the extra one in the count is the free object 0.
        table.append(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n\r\n");
    }
    table.append("trailer\n<< /Size " + QByteArray::number(FOffsets.size() + 1) +
                 " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    Write(table);
    // Covers every write since the file's first line, so a failure in the middle of the pages
    // shows up here too.
    return !FFailed;
}
