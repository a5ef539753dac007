// What LibreOffice reads in the RTF the writer writes: footnotes at their marks, hyperlinks
// with their addresses, and every underline style as the same style.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "RtfRoundTripSupport.h"

using namespace rtftest;

namespace {

// Checks written RTF by having LibreOffice convert it and searching the result. A test passes the
// bytes from Write to Converted, which runs soffice on a temporary file and returns the flat XML,
// or an empty string when a step fails; the tests therefore assert that it is not empty before
// matching regular expressions against it. The suite shares one temporary user profile, which has
// to exist before the first conversion and is deleted after the last test.
class RtfLibreOffice : public testing::Test {
protected:
    static void SetUpTestSuite() { FProfile = new QTemporaryDir; }
    static void TearDownTestSuite() {
        delete FProfile;
        FProfile = nullptr;
    }

    // The RTF as LibreOffice converts it to its flat document format (.fodt).
    static QString Converted(const QByteArray& rtf) {
        // A new directory for each call lets the file names be fixed. It is removed on return, by
        // when the result has been read into memory.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("written.rtf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) {
            return {};
        }
        // Closing flushes the buffered bytes; otherwise soffice could open an incomplete file.
        file.close();
        QProcess soffice;
        soffice.start(
            QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + FProfile->path(),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fodt"),
             QStringLiteral("--outdir"), dir.path(), file.fileName()});
        // Waits up to five minutes. The return value is not needed: without an output file the
        // open below fails and the result is empty.
        soffice.waitForFinished(300000);
        QFile converted(dir.filePath(QStringLiteral("written.fodt")));
        if (!converted.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(converted.readAll());
    }

    static QString WithoutTags(QString xml) {
        // Each tag becomes a space, so the texts of neighbouring elements do not run together, and
        // simplified() then reduces runs of spaces to one. This also puts a space before
        // punctuation that follows a tag, hence "[note] ." in the expected body.
        static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
        return xml.replace(tag, QStringLiteral(" ")).simplified();
    }

    static QTemporaryDir* FProfile;
};

QTemporaryDir* RtfLibreOffice::FProfile = nullptr;

TEST_F(RtfLibreOffice, SeesTheFootnotesAtTheirMarksAndTheHyperlink) {
    const QString xml = Converted(Write(*Read(Fixture(QStringLiteral("notes_and_links.rtf")))));
    ASSERT_FALSE(xml.isEmpty()) << "LibreOffice did not convert the file";
    // The lazy match stops at the first closing tag, so two notes give two matches instead of one
    // long one; the option lets a note span several lines.
    static const QRegularExpression note(
        QStringLiteral(R"(<text:note [^>]*text:note-class="footnote".*?</text:note>)"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList notes;
    for (const QRegularExpressionMatch& m : note.globalMatch(xml)) {
        notes << WithoutTags(m.captured());
    }
    EXPECT_EQ(notes, QStringList({QStringLiteral("1 The first note."),
                                  QStringLiteral("2 Second note, first paragraph. Its second "
                                                 "paragraph.")}));
    // The body holds each note once, where its mark is, and no copy of its text after it.
    const qsizetype body = xml.indexOf(QStringLiteral("<office:text"));
    // Searching starts at the body, since the styles and metadata before it would add their own
    // text.
    ASSERT_GE(body, 0);
    EXPECT_EQ(WithoutTags(xml.mid(body).replace(note, QStringLiteral("[note]"))),
              QStringLiteral("Text with a note [note] and a link here. Second paragraph [note] ."));
    // The delimiter x is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    static const QRegularExpression link(
        QStringLiteral(R"x(<text:a [^>]*xlink:href="([^"]*)"[^>]*>(.*?)</text:a>)x"));
    const QRegularExpressionMatch found = link.match(xml);
    ASSERT_TRUE(found.hasMatch());
    EXPECT_EQ(found.captured(1), QStringLiteral("https://court.gov.ua/"));
    EXPECT_EQ(WithoutTags(found.captured(2)), QStringLiteral("link"));
}

TEST_F(RtfLibreOffice, ReadsEveryUnderlineStyleAsTheSameStyle) {
    // LibreOffice's underline: style / width / type / mode ("-" where it says nothing).
    struct Case {
        TMvUnderlineStyle style;
        const char* expected;
    };
    const Case cases[] = {
        {utSingle, "solid/auto/-/-"},      {utWords, "solid/auto/-/skip-white-space"},
        {utDouble, "solid/auto/double/-"}, {utDotted, "dotted/auto/-/-"},
        {utThick, "solid/bold/-/-"},       {utDash, "dash/auto/-/-"},
        {utDotDash, "dot-dash/auto/-/-"},  {utDotDotDash, "dot-dot-dash/auto/-/-"},
        {utMisspelled, "wave/auto/-/-"},
    };
    TMvTextStorage document;
    QStringList lines;
    for (const Case& c : cases) {
        // One line per case, "x u" and the number of the style, so that each underlined piece has
        // a text of its own to be found by.
        lines << QStringLiteral("x u%1").arg(c.style);
    }
    document.InsertText(TMvPosition(document.Paragraphs(0), 0), lines.join(QStringLiteral("\r\n")));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        TMvCharStyle underlined;
        underlined.SetInt(spUnderlineStyle, cases[i].style);
        // Offsets 2 to 4 hold the "uN" of "x uN", which needs the style's number to have one
        // digit. The "x " stays plain, so the underlined piece gets a span to itself.
        document.SetCharStyle(*static_cast<TMvTextParagraph*>(document.Paragraphs(i)), 2, 4,
                              underlined);
    }
    const QString xml = Converted(Write(document));
    ASSERT_FALSE(xml.isEmpty()) << "LibreOffice did not convert the file";
    // An attribute that is absent gives "-", which keeps it apart from one that is present with
    // another value.
    auto attribute = [](const QString& properties, const char* name) {
        const QRegularExpression value(
            QStringLiteral("style:text-underline-%1=\"([^\"]*)\"").arg(QLatin1String(name)));
        const QRegularExpressionMatch m = value.match(properties);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("-");
    };
    for (const Case& c : cases) {
        const QString text = QStringLiteral("u%1").arg(c.style);
        // The formatting is not in the span but in the style it names, so the name found here is
        // looked up in the second expression.
        const QRegularExpression span(
            QStringLiteral(R"x(<text:span text:style-name="([^"]+)">%1</text:span>)x").arg(text));
        const QRegularExpressionMatch used = span.match(xml);
        ASSERT_TRUE(used.hasMatch()) << text.toStdString();
        const QRegularExpression style(
            QStringLiteral(R"(<style:style style:name="%1"[^>]*>(.*?)</style:style>)")
                .arg(used.captured(1)),
            QRegularExpression::DotMatchesEverythingOption);
        // If the style is not found the string is empty and the result is "-/-/-/-", which equals
        // none of the expected values.
        const QString properties = style.match(xml).captured(1);
        EXPECT_EQ(QStringList({attribute(properties, "style"), attribute(properties, "width"),
                               attribute(properties, "type"), attribute(properties, "mode")})
                      .join(u'/')
                      .toStdString(),
                  c.expected)
            << text.toStdString();
    }
}

}  // namespace
