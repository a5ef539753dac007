#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QRawFont>
#include <QSizeF>
#include <future>
#include <memory>
#include <vector>

// A PDF file written page by page: each page's content stream is in twips from the page's top
// left corner with y going down; fonts are TrueType programs embedded whole but for the glyphs
// no page uses (Type0 / CIDFontType2, Identity-H, glyph indexes as character codes) with a
// ToUnicode map, so that the text reads back; pictures are image XObjects.
class TMvPdfDocument {
public:
    explicit TMvPdfDocument(QIODevice& out);
    ~TMvPdfDocument();
    TMvPdfDocument(const TMvPdfDocument&) = delete;
    TMvPdfDocument& operator=(const TMvPdfDocument&) = delete;

    // Ends the page being written, if any, and starts one of a paper size in twips.
    void BeginPage(const QSizeF& twips);
    // The page's content stream, to which drawing operators are appended.
    QByteArray& Content() { return FContent; }

    // A font of the document by its Qt font: its resource number (/F<n>), the same for every
    // size of the same face.
    int FontIndex(const QRawFont& raw);
    // A glyph's advance in thousandths of the font's size, as the font's widths give it to a
    // reader, and the note that the glyph is used (its outline is embedded).
    int UseGlyph(int font, quint32 glyph);

    // An image of the document: its resource number (/Im<n>); an image drawn again (the same
    // cache key) is written once.
    int ImageIndex(const QImage& image);
    // The same for an image decoded from a JPEG, whose own bytes are written as they are when
    // they hold one grey or three colour components (otherwise the image is, as above).
    int JpegIndex(const QImage& image, const QByteArray& jpeg);

    // Ends the last page and writes fonts, images, the page tree and the cross-reference
    // table; false when the device refused a write.
    bool Finish();

    // Appends a number with at most two decimals (PDF has no exponents).
    static void AppendNumber(QByteArray& out, double value);
    // The same into a buffer of at least 24 characters; returns the end of what it wrote.
    static char* WriteNumber(char* out, double value);

    struct Font;

private:
    int NewObject();
    void StartObject(int number);
    void Write(const QByteArray& bytes);
    void WriteStream(int number, const QByteArray& dictionary, const QByteArray& data);
    void EndPage();
    // Writes the page ended last when its compression is done.
    void WriteCompressedPage();
    // Writes the font's objects; returns its Type0 font's object.
    int WriteFont(Font& font);

    QIODevice& FOut;
    qint64 FPosition = 0;
    bool FFailed = false;
    std::vector<qint64> FOffsets;  // of object n at n - 1
    std::vector<int> FPages;       // page objects
    bool FPageOpen = false;
    QSizeF FPageSize;  // in points, as the page's media box
    QByteArray FContent;
    std::future<QByteArray> FCompressed;  // of the page ended last
    QSizeF FCompressedSize;
    std::vector<std::unique_ptr<Font>> FFonts;
    std::vector<std::pair<QRawFont, int>> FFontCache;  // each Qt font's document font
    struct Image {
        qint64 key;
        int object;
    };
    std::vector<Image> FImages;
};
