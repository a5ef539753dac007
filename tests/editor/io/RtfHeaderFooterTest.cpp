// Headers, footers, page-number fields and section breaks: read into the section, written back
// and read again the same.

#include <gtest/gtest.h>

#include <QBuffer>

#include "RtfTestSupport.h"
#include "editor/io/RtfWriter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/PageField.h"
#include "editor/model/operations/DocumentIo.h"

using namespace rtftest;

namespace {

QByteArray Written(const TMvTextStorage& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TMvRTFWriter writer(buffer, document);
    writer.WriteHeader();
    writer.WriteBody();
    return bytes;
}

// A header's or footer's paragraphs joined by "|", a page field as [PAGE] or [NUMPAGES].
QString TextOf(const TMvTextStorage* text) {
    if (!text) {
        return QStringLiteral("<none>");
    }
    QString shown = MainText(*text);
    for (int i = 0; i < text->ObjectCount(); ++i) {
        if (auto* field = dynamic_cast<TMvPageFieldObject*>(text->Objects(i))) {
            shown.replace(shown.indexOf(QChar(0xFFFC)), 1,
                          u'[' + QString::fromLatin1(field->Instruction()) + u']');
        }
    }
    return shown;
}

QString Kinds(const TMvSection& section) {
    QStringList kinds;
    for (int k = 0; k < HeaderFooterKindCount; ++k) {
        kinds << TextOf(section.HeaderFooter(static_cast<TMvHeaderFooterKind>(k)));
    }
    return kinds.join(u',');
}

TEST(RtfHeaderFooter, LibreOfficeHeaderFooterAndSections) {
    const auto document = Read(Fixture(QStringLiteral("libreoffice_headers.rtf")));
    ASSERT_EQ(document->SectionCount(), 2);
    const TMvSection& first = *document->Sections(0);
    EXPECT_EQ(TextOf(first.HeaderFooter(hfHeader)), u"Протокол судового засідання");
    EXPECT_EQ(TextOf(first.HeaderFooter(hfFooter)), u"Сторінка [PAGE] з [NUMPAGES]");
    const TMvTextStorage& footer = *first.HeaderFooter(hfFooter);
    EXPECT_EQ(footer.Paragraphs(0)->Style()->Alignment(), paRight);
    auto* page = dynamic_cast<TMvPageFieldObject*>(footer.Objects(0));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Result(), u"3");
    EXPECT_EQ(first.HeaderY(), 567);
    EXPECT_EQ(first.FooterY(), 567);
    EXPECT_EQ(first.LeftMargin(), 1417);
    // The header's text is not in the main text, and the second section goes on the page.
    EXPECT_TRUE(MainText(*document).startsWith(u"Перший розділ, абзац 1.|"));
    EXPECT_TRUE(document->Sections(1)->Continuous());
    EXPECT_EQ(document->Sections(1)->First()->Index(), 60);
}

struct HeaderCase {
    const char* rtf;
    const char16_t* kinds;  // header, left, right, first, footer, left, right, first
    const char16_t* text;
};

class RtfHeaderFooterKinds : public testing::TestWithParam<HeaderCase> {};

// Each case read, then written and read again: the same headers and footers each time.
TEST_P(RtfHeaderFooterKinds, ReadAndWrittenBack) {
    const auto document = Read(GetParam().rtf);
    const TMvSection& last = *document->Sections(document->SectionCount() - 1);
    EXPECT_EQ(Kinds(last), QString::fromUtf16(GetParam().kinds));
    EXPECT_EQ(MainText(*document), QString::fromUtf16(GetParam().text));
    const auto again = Read(Written(*document));
    ASSERT_EQ(again->SectionCount(), document->SectionCount());
    EXPECT_EQ(Kinds(*again->Sections(again->SectionCount() - 1)), Kinds(last));
    EXPECT_EQ(MainText(*again), MainText(*document));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfHeaderFooterKinds,
    testing::Values(
        HeaderCase{R"({\rtf1 {\header\pard Head\par}{\footer\pard Page {\field{\*\fldinst)"
                   R"( PAGE \\* MERGEFORMAT}{\fldrslt 12}}\par}\pard Body\par})",
                   u"Head,<none>,<none>,<none>,Page [PAGE],<none>,<none>,<none>", u"Body"},
        HeaderCase{R"({\rtf1\titlepg{\headerf\pard First\par}{\headerl\pard L\par})"
                   R"({\headerr\pard R\par}{\footerf\pard}Body})",
                   u"<none>,L,R,First,<none>,<none>,<none>,<none>", u"Body"},
        // A header with two paragraphs and a table, in the second section.
        HeaderCase{R"({\rtf1 One\sect\sectd{\header\pard A\par B\par)"
                   R"(\trowd\cellx2000\pard\intbl C\cell\row\pard\par}Two})",
                   u"A|B|<table>|,<none>,<none>,<none>,<none>,<none>,<none>,<none>", u"One|Two"},
        // A number in the text, and a field of another kind: its result stays text.
        HeaderCase{R"({\rtf1 p. {\field{\*\fldinst {\b NUMPAGES}}{\fldrslt {\b 4}}} of)"
                   R"( {\field{\*\fldinst DATE}{\fldrslt 1.1.2027}}})",
                   u"<none>,<none>,<none>,<none>,<none>,<none>,<none>,<none>",
                   u"p. \uFFFC of 1.1.2027"}));

TEST(RtfHeaderFooter, PageFieldKeepsTheResultsFormatting) {
    const auto document = Read(R"({\rtf1 {\field{\*\fldinst PAGE}{\fldrslt {\b\fs32 5}}} x})");
    ASSERT_EQ(document->ObjectCount(), 1);
    const TMvCharStyle* style = StyleOf(*document, u"\uFFFC");
    EXPECT_TRUE(style->Bold());
    EXPECT_EQ(style->Height(), 16);
    const QByteArray rtf = Written(*document).replace("\r\n", "");
    EXPECT_TRUE(rtf.contains(R"({\field{\*\fldinst PAGE}{\fldrslt {\f0\fs32\b 5}}})"))
        << rtf.data();
}

TEST(RtfHeaderFooter, SectionBreaksReadAndWritten) {
    const auto document =
        Read(R"({\rtf1 a\sect\sectd\sbknone\headery400\footery300 b\sect\sectd c})");
    ASSERT_EQ(document->SectionCount(), 3);
    EXPECT_FALSE(document->Sections(0)->Continuous());
    EXPECT_TRUE(document->Sections(1)->Continuous());
    EXPECT_EQ(document->Sections(1)->HeaderY(), 400);
    EXPECT_EQ(document->Sections(1)->FooterY(), 300);
    // \sectd starts a section as a new page, with the margins' texts at their defaults.
    EXPECT_FALSE(document->Sections(2)->Continuous());
    EXPECT_EQ(document->Sections(2)->HeaderY(), 720);
    const auto again = Read(Written(*document));
    ASSERT_EQ(again->SectionCount(), 3);
    EXPECT_TRUE(again->Sections(1)->Continuous());
    EXPECT_FALSE(again->Sections(2)->Continuous());
    EXPECT_EQ(again->Sections(1)->HeaderY(), 400);
    EXPECT_EQ(again->Sections(1)->FooterY(), 300);
}

// A file without paper and margins keeps A4 with the court's margins and is written without
// them; what a file gives is written again.
TEST(RtfHeaderFooter, PaperAndMarginsWrittenOnlyWhereGiven) {
    TMvTextStorage fresh;
    const auto none = Read(R"({\rtf1 x})");
    const TMvSection& section = *none->Sections(0);
    EXPECT_EQ(section.PaperWidth(), 11906);
    EXPECT_EQ(section.PaperHeight(), 16838);
    EXPECT_EQ(section.LeftMargin(), fresh.Sections(0)->LeftMargin());
    EXPECT_EQ(section.TopMargin(), fresh.Sections(0)->TopMargin());
    // Also read as a file is, through the document's own load around the filter.
    TMvTextStorage loaded;
    QBuffer file;
    file.setData(R"({\rtf1 x})");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    mvdocio::LoadFromStream(loaded, file, &TMvRTFFilter::Class());
    for (const QByteArray& bare : {Written(*none), Written(loaded)}) {
        for (const char* word : {"\\paperw", "\\paperh", "\\margl", "\\margt", "\\psz"}) {
            EXPECT_FALSE(bare.contains(word)) << word;
        }
    }
    const QByteArray some = Written(*Read(R"({\rtf1\paperw12240\paperh15840\margl1800 x})"));
    EXPECT_TRUE(some.contains("\\paperw12240"));
    EXPECT_TRUE(some.contains("\\paperh15840"));
    EXPECT_TRUE(some.contains("\\margl1800"));
    EXPECT_FALSE(some.contains("\\margr"));
    // A document made here gives its whole page setup.
    EXPECT_TRUE(Written(fresh).contains("\\paperw11906"));
}

// The native format keeps a section's headers and footers, their fields and its breaks.
TEST(RtfHeaderFooter, NativeFormatKeepsThem) {
    const auto document = Read(Fixture(QStringLiteral("libreoffice_headers.rtf")));
    TMvTextStorage again;
    mvnative::Load(again, mvnative::Save(*document));
    ASSERT_EQ(again.SectionCount(), 2);
    EXPECT_EQ(Kinds(*again.Sections(0)), Kinds(*document->Sections(0)));
    EXPECT_EQ(TextOf(again.Sections(0)->HeaderFooter(hfFooter)), u"Сторінка [PAGE] з [NUMPAGES]");
    EXPECT_TRUE(again.Sections(1)->Continuous());
    EXPECT_EQ(again.Sections(0)->HeaderY(), 567);
    // A document without them writes nothing new.
    TMvTextStorage plain;
    EXPECT_FALSE(mvnative::Save(plain).contains("HeadersFooters"));
}

// A blank template and a copy of the filled text, saved through copies of the document, keep
// the headers and footers too.
TEST(RtfHeaderFooter, SavedCopiesKeepThem) {
    const auto document = Read(Fixture(QStringLiteral("libreoffice_headers.rtf")));
    for (mvdocio::TMvSaveMode mode : {mvdocio::smEmptyFields, mvdocio::smCopy}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        mvdocio::SaveToStream(*document, buffer, &TMvRTFFilter::Class(), mode);
        const auto again = Read(bytes);
        EXPECT_EQ(Kinds(*again->Sections(0)), Kinds(*document->Sections(0))) << mode;
        EXPECT_TRUE(again->Sections(1)->Continuous()) << mode;
    }
}

}  // namespace
