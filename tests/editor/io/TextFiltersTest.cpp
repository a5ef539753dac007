// The plain-text filters: loading by detection or by a named filter (line ends, NUL bytes, the
// four encodings, a big-endian UTF-16 file), saving (paragraphs separated by the line end, the
// code page's substitute), round trips, the registry for "txt", and the clipboard's text.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QMimeData>
#include <QTemporaryDir>

#include "RtfTestSupport.h"
#include "editor/io/RtfFilter.h"
#include "editor/io/TextFilters.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/operations/Clipboard.h"
#include "editor/model/operations/DocumentIo.h"
#include "platform/text/CodePage.h"

namespace {

using rtftest::MainText;

// The sample has quotation marks and letters such as ґ, ї and Є, which are in Windows-1251 but
// beyond ASCII, so a text read in the wrong encoding does not come out the same.
const QString Ukrainian = QStringLiteral("Суддя Іваненко: «ґанок, їжак, Єва»");

class TextFilters : public ::testing::Test {
protected:
    // Runs once before the first of these tests. Detection, the choice by extension and the
    // dialog's list depend on what is registered, and the list is expected to have the native and
    // RTF formats too.
    static void SetUpTestSuite() {
        mvnative::Register();
        mvrtf::Register();
        mvtext::Register();
    }
};

// The mark is two bytes taken as they stand, so the caller must pass the one that fits bigEndian.
// For ж (U+0436) the bytes are 04 36 in big-endian order and 36 04 otherwise.
QByteArray Utf16(const char* mark, QStringView text, bool bigEndian) {
    QByteArray bytes(mark, 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Loads the bytes with the filter, or with the detected one, whose name it gives.
std::unique_ptr<TMvTextStorage> Load(QByteArray bytes, const TMvFilterClass* filter,
                                     QString* detected = nullptr) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Detection runs on the same open buffer that is then loaded, so bytes it used up would show
    // as text missing from the document. The load does not use the name; with a null filter it
    // detects for itself.
    if (detected) {
        *detected = mvdocio::DetectFilter(buffer).name;
    }
    auto document = std::make_unique<TMvTextStorage>();
    mvdocio::LoadFromStream(*document, buffer, filter);
    return document;
}

QByteArray Save(TMvTextStorage& document, const TMvFilterClass& filter) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mvdocio::SaveToStream(document, buffer, &filter);
    return bytes;
}

std::unique_ptr<TMvTextStorage> Document(const QString& text) {
    auto document = std::make_unique<TMvTextStorage>();
    document->InsertText(TMvPosition(document->Paragraphs(0), 0), text);
    return document;
}

TEST_F(TextFilters, LoadingByDetection) {
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* filter;
        QString paragraphs;  // joined by "|"
    };
    // Line ends are CR LF or LF, and one at the end leaves an empty last paragraph. A CR without
    // LF and NULs are dropped: the eight bytes a, NUL, b, CR, LF, NUL, c, NUL give ab and c, and
    // need their length given because a C string would stop at the first NUL. C3 opens a two-byte
    // UTF-8 character but 28 cannot continue it, so the text is taken as Windows-1251, where C3 is
    // Г. Half a UTF-16 unit at the end is ignored.
    const Case cases[] = {
        {"two lines", "a\r\nb", "TMvAnsiTextFilter", QStringLiteral("a|b")},
        {"a trailing CR LF", "a\r\nb\r\n", "TMvAnsiTextFilter", QStringLiteral("a|b|")},
        {"Linux line ends", "a\nb\n", "TMvAnsiTextFilter", QStringLiteral("a|b|")},
        {"NUL bytes", QByteArray("a\0b\r\n\0c\0", 8), "TMvAnsiTextFilter", QStringLiteral("ab|c")},
        {"a CR alone", "a\rb\r", "TMvAnsiTextFilter", QStringLiteral("ab")},
        {"empty", "", "TMvAnsiTextFilter", QString()},
        {"Windows-1251", codepage::ToAnsi(Ukrainian) + "\r\nx", "TMvAnsiTextFilter",
         Ukrainian + QStringLiteral("|x")},
        {"UTF-8 Ukrainian", (Ukrainian + QStringLiteral("\nx")).toUtf8(), "TMvUtf8TextFilter",
         Ukrainian + QStringLiteral("|x")},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF"
         "abc",
         "TMvUtf8TextFilter", QStringLiteral("abc")},
        {"not valid UTF-8", "\xC3\x28", "TMvAnsiTextFilter", QStringLiteral("Г(")},
        {"UTF-16", Utf16("\xFF\xFE", Ukrainian + QStringLiteral("\r\nb"), false),
         "TMvUnicodeTextFilter", Ukrainian + QStringLiteral("|b")},
        {"UTF-16 big-endian", Utf16("\xFE\xFF", Ukrainian + QStringLiteral("\nb"), true),
         "TMvUnicodeTextFilter", Ukrainian + QStringLiteral("|b")},
        {"UTF-16 zero units and an odd byte",
         Utf16("\xFF\xFE", QStringView(u"a\0b\r\n", 5), false) + "c", "TMvUnicodeTextFilter",
         QStringLiteral("ab|")},
    };
    for (const Case& c : cases) {
        QString detected;
        const auto document = Load(c.bytes, nullptr, &detected);
        EXPECT_EQ(detected, QLatin1String(c.filter)) << c.what;
        EXPECT_EQ(MainText(*document), c.paragraphs) << c.what;
        EXPECT_EQ(document->SectionCount(), 1) << c.what;
        // A loaded plain text gets a fixed-width default font, unlike pasted text, which
        // ClipboardText checks.
        EXPECT_EQ(document->DefaultCharStyle()->FontName(), QStringLiteral("Courier New"))
            << c.what;
    }
}

// UTF-8 is judged on the whole file, not on its first bytes.
TEST_F(TextFilters, Utf8FarIntoAFileIsDetected) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3 << 20 is 3145728 bytes of ASCII before the first Ukrainian letter. If only the start were
    // looked at, the file would pass for ANSI text, as plain ASCII does in the cases above, and
    // the second paragraph would have wrong letters.
    file.write(QByteArray(3 << 20, 'a') + "\n" + Ukrainian.toUtf8());
    file.close();
    TMvTextStorage document;
    mvdocio::LoadFromFile(document, path);
    ASSERT_EQ(document.MainCount(), 2);
    EXPECT_EQ(rtftest::Chars(document, 1), Ukrainian);
}

TEST_F(TextFilters, SavingSeparatesParagraphsAndSubstitutes) {
    struct Case {
        const TMvFilterClass& filter;
        QString text;
        QByteArray bytes;
    };
    // A line end stands only between paragraphs: a and CR LF make two paragraphs, the second
    // empty, and get one line end. It is CR LF in ANSI and UTF-16 and a bare LF in UTF-8. The ANSI
    // page has Є at AA but no 中, hence the question mark. UTF-16 is 2 bytes of mark and 4 units,
    // 10 bytes, with the length given because of the NULs. In the last case U+001F and U+FFFC
    // vanish and U+001E becomes a hyphen.
    const Case cases[] = {
        {TMvAnsiTextFilter::Class(), QStringLiteral("a\r\nb"), "a\r\nb"},
        {TMvAnsiTextFilter::Class(), QStringLiteral("a\r\n"), "a\r\n"},
        {TMvAnsiTextFilter::Class(), QStringLiteral("Є中"), "\xAA?"},
        {TMvOEMTextFilter::Class(), QStringLiteral("Єа"), "\xF2\xA0"},
        {TMvUnicodeTextFilter::Class(), QStringLiteral("a\r\nЄ"),
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0\x04\x04",
                    10)},
        {TMvUtf8TextFilter::Class(), QStringLiteral("a\r\nЄ"), "a\n\xD0\x84"},
        // The editor's own marks do not go into text; a line break is a line end.
        {TMvUtf8TextFilter::Class(), QStringLiteral("a\u001Fb\u001Ec\vd\uFFFC"), "ab-c\nd"},
    };
    for (const Case& c : cases) {
        const auto document = Document(c.text);
        EXPECT_EQ(Save(*document, c.filter), c.bytes) << c.filter.name.toStdString();
    }
}

TEST_F(TextFilters, ATableGivesARowALine) {
    TMvTextStorage document;
    document.InsertText(TMvPosition(document.Paragraphs(0), 0), QStringLiteral("before"));
    TMvTableParagraph* table =
        document.InsertTable(TMvPosition(document.Paragraphs(0), 6), 2, 0, 2);
    auto cellText = [&](int row, int column, const QString& text) {
        document.InsertText(TMvPosition(table->CellAt(row, column)->First(), 0), text);
    };
    cellText(0, 0, QStringLiteral("a"));
    cellText(0, 1, QStringLiteral("b\r\nc"));
    cellText(1, 1, QStringLiteral("d"));
    // Cells are separated by a tab and a row ends with LF. The two paragraphs of a cell are joined
    // with a space, since a line end would look like a new row; the empty first cell of the second
    // row still gives its tab.
    EXPECT_EQ(Save(document, TMvUtf8TextFilter::Class()), "before\na\tb c\n\td\n");
}

// Saved and loaded again (by detection) a text keeps its paragraphs; a text saved in the OEM
// code page reads as other letters in the ANSI one.
TEST_F(TextFilters, RoundTrips) {
    const QString text = Ukrainian + QStringLiteral("\r\n\r\nкінець\r\n");
    // Four paragraphs: the empty one in the middle and the one after the last line end have to
    // survive too.
    const QString paragraphs = Ukrainian + QStringLiteral("||кінець|");
    const QString russian = QStringLiteral("Суд Єва ї\r\nсекретар");
    struct Case {
        const TMvFilterClass& filter;
        QString text;
        const char* detected;
    };
    const Case cases[] = {
        {TMvUtf8TextFilter::Class(), text, "TMvUtf8TextFilter"},
        {TMvUnicodeTextFilter::Class(), text, "TMvUnicodeTextFilter"},
        {TMvAnsiTextFilter::Class(), text, "TMvAnsiTextFilter"},
    };
    for (const Case& c : cases) {
        const auto document = Document(c.text);
        QString detected;
        const auto back = Load(Save(*document, c.filter), nullptr, &detected);
        EXPECT_EQ(detected, QLatin1String(c.detected));
        EXPECT_EQ(MainText(*back), paragraphs) << c.detected;
    }
    const QByteArray oem = Save(*Document(russian), TMvOEMTextFilter::Class());
    EXPECT_EQ(MainText(*Load(oem, &TMvOEMTextFilter::Class())),
              QStringLiteral("Суд Єва ї|секретар"));
    const QString asAnsi = MainText(*Load(oem, &TMvAnsiTextFilter::Class()));
    EXPECT_NE(asAnsi, QStringLiteral("Суд Єва ї|секретар"));
    // The ANSI filter reads OEM bytes as the letters that the code page's own conversion gives,
    // with line ends turned into the bar that MainText puts between paragraphs.
    EXPECT_EQ(asAnsi, codepage::FromAnsi(oem).replace(QStringLiteral("\r\n"), QStringLiteral("|")));
}

TEST_F(TextFilters, UTF8IsTheFirstFilterForTxt) {
    EXPECT_EQ(mvfilters::FilterForExtension(QStringLiteral("txt"))->name, "TMvUtf8TextFilter");
    const QString dialog = mvfilters::GetFilterString(false).filter;
    EXPECT_TRUE(dialog.startsWith(QStringLiteral("All supported files (*.mvd;*.rtf;*.txt)|")))
        << dialog.toStdString();
    for (const char* entry : {"UTF-8 text (*.txt)|*.txt", "Unicode text (*.txt)|*.txt",
                              "Plain text (*.txt)|*.txt", "MS-DOS text (*.txt)|*.txt"}) {
        EXPECT_TRUE(dialog.contains(QLatin1String(entry))) << entry << dialog.toStdString();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // No filter is passed, so the extension decides. The file equals the bare UTF-8 bytes, so no
    // mark is written in front.
    mvdocio::SaveToFile(*Document(Ukrainian), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Ukrainian.toUtf8());
}

// Copying puts UTF-8 text beside the native data and RTF; pasting prefers the native data to
// the text whatever the data's own order, and pasted text keeps the document's fonts.
TEST_F(TextFilters, ClipboardText) {
    const auto source = Document(QStringLiteral("Суд\r\nкінець"));
    TMvSelection all;
    // 6 is the length of the second paragraph, so the whole document is selected.
    all.Set(source->Paragraphs(0), 0, source->Paragraphs(1), 6);
    const std::unique_ptr<QMimeData> copied = mvclipboard::CopyToMimeData(*source, all);
    EXPECT_EQ(copied->data(QString::fromLatin1(mvclipboard::PlainTextUtf8Type)),
              QStringLiteral("Суд\nкінець").toUtf8());
    EXPECT_EQ(copied->text(), QStringLiteral("Суд\nкінець"));
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("text/rtf")));

    // The text differs from the native data and is set first, so the result shows which of the two
    // was pasted.
    QMimeData textFirst;
    textFirst.setData(QString::fromLatin1(mvclipboard::PlainTextUtf8Type), "other");
    textFirst.setData(QString::fromLatin1(mvclipboard::NativeType),
                      copied->data(QString::fromLatin1(mvclipboard::NativeType)));
    TMvTextStorage target;
    mvclipboard::PasteFromMimeData(target, TMvPosition(target.Paragraphs(0), 0), textFirst);
    EXPECT_EQ(MainText(target), QStringLiteral("Суд|кінець"));

    QMimeData onlyText;
    onlyText.setData(QString::fromLatin1(mvclipboard::PlainTextUtf8Type), "a\nb");
    TMvTextStorage plain;
    mvclipboard::PasteFromMimeData(plain, TMvPosition(plain.Paragraphs(0), 0), onlyText);
    EXPECT_EQ(MainText(plain), QStringLiteral("a|b"));
    EXPECT_NE(rtftest::StyleOf(plain, u"b")->FontName(), QStringLiteral("Courier New"));

    // Plain text without a charset, as an X11 program's UTF8_STRING arrives, has the same lines.
    QMimeData bare;
    // The length of 7 keeps the bytes after the NUL. The CR alone and the NUL are dropped, and CR
    // LF parts the paragraphs, as when a file is loaded.
    bare.setData(QString::fromLatin1(mvclipboard::PlainTextType), QByteArray("a\rb\0\r\nc", 7));
    TMvTextStorage fromBare;
    mvclipboard::PasteFromMimeData(fromBare, TMvPosition(fromBare.Paragraphs(0), 0), bare);
    EXPECT_EQ(MainText(fromBare), QStringLiteral("ab|c"));
}

}  // namespace
