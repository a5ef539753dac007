// RTF as the word processors make it, read by the kit and written back. The source is a hearing
// record of our own (tests/data/editor_producers/hearing.fodt): a picture, lists, footnotes, a
// table with merged cells, a table inside a cell, a journal of 64 rows over several landscape
// pages, headers and footers with page numbers, three runs of page styles, a page break, and in
// the text a line break, a hyperlink, a bookmark, a superscript, a soft hyphen, a non-breaking
// space, guillemets and a typographic apostrophe. At test time
// LibreOffice saves it as RTF and as DOCX, and AbiWord and pandoc make their RTF from that DOCX.
//
// For each producer's file two agreements of words and order (WordAgreement.h) must be at least
// 0.99:
//  - the kit's text of the file (`tavrin-tool doc text`) against LibreOffice's text export of
//    the source;
//  - LibreOffice's text export of our rewrite of the file (`tavrin-tool doc convert`) against its
//    text export of the producer's file.
//
// LibreOffice's text export has no headers, footers or footnote texts; the kit's text has no
// headers and footers either, but it holds each footnote's text, after its mark, at the end of
// the note's section. So in the first comparison the source's notes are added at the end of
// LibreOffice's text, and the kit's lines that are those notes are moved to its end: a note
// lost, changed or out of order still counts. In the second comparison the lines that are the
// source's notes are left out of both texts, which LibreOffice's text export cannot show either
// way. A producer program that is not installed fails the test (scripts/packages.txt).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>

#include "WordAgreement.h"
#include "support/ToolRunner.h"

using namespace wordagreement;

namespace {

const QString Source = QStringLiteral(TAVRIN_TEST_DATA "/editor_producers/hearing.fodt");
constexpr double Required = 0.99;

QString ReadUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // LibreOffice starts its UTF-8 text with a byte order mark.
    return QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF));
}

// The footnotes of the source, each as its mark followed by its text.
QList<QStringList> SourceNotes() {
    QFile file(Source);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QStringList> notes;
    QString note;
    int depth = 0;  // inside a note when above 0
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"note") {
            ++depth;
        } else if (xml.isEndElement() && xml.name() == u"note" && --depth == 0) {
            notes << Words(note);
            note.clear();
        } else if (depth > 0 && xml.isStartElement() &&
                   (xml.name() == u"note-body" || xml.name() == u"p")) {
            note += u' ';
        } else if (depth > 0 && xml.isCharacters()) {
            note += xml.text();
        }
    }
    return notes;
}

// The words of `text` without its lines that are one of `notes`; those lines' words in `found`,
// in their order.
QStringList WithoutNotes(const QString& text, const QList<QStringList>& notes,
                         QStringList* found = nullptr) {
    QStringList words;
    for (const QString& line : text.split(u'\n')) {
        const QStringList lineWords = Words(line);
        if (notes.contains(lineWords)) {
            if (found) {
                *found << lineWords;
            }
        } else {
            words << lineWords;
        }
    }
    return words;
}

ToolRun RunOk(const QString& program, const QStringList& args,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    ToolRun run = RunProgram(program, args, environment);
    EXPECT_EQ(run.exitCode, 0) << program.toStdString() << ' ' << args.join(u' ').toStdString()
                               << '\n'
                               << run.err.toStdString();
    return run;
}

class RtfProducers : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        for (const char* name : {"soffice", "abiword", "pandoc"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            ASSERT_FALSE(path.isEmpty()) << name << " is not installed (scripts/packages.txt)";
            FPrograms[QString::fromLatin1(name)] = path;
        }
        // The producers' settings stay in the test's folder.
        FEnvironment.insert(QStringLiteral("HOME"), FDir.filePath(QStringLiteral("home")));
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    // LibreOffice converts `inputs` to `format` into the test's folder, with a profile of its own.
    void Soffice(const QString& format, const QStringList& inputs) {
        RunOk(FPrograms[QStringLiteral("soffice")],
              QStringList{
                  QStringLiteral("-env:UserInstallation=file://") + Path(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                  QStringLiteral("--outdir"), FDir.path()} +
                  inputs,
              FEnvironment);
    }

    void Produce(const QString& program, const QStringList& args) {
        RunOk(FPrograms[program], args, FEnvironment);
    }

    QTemporaryDir FDir;
    QProcessEnvironment FEnvironment = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> FPrograms;
};

TEST_F(RtfProducers, WordsAgreeWithTheSourceAndWithLibreOfficeReadingOurRewrite) {
    const QString hearing = Path(QStringLiteral("hearing.fodt"));
    ASSERT_TRUE(QFile::copy(Source, hearing));
    const QList<QStringList> notes = SourceNotes();
    ASSERT_EQ(notes.size(), 3);

    const QString text = QStringLiteral("txt:Text (encoded):UTF8");
    Soffice(text, {hearing});
    Soffice(QStringLiteral("docx"), {hearing});
    Soffice(QStringLiteral("rtf"), {hearing});
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("hearing.rtf")),
                              Path(QStringLiteral("libreoffice.rtf"))));
    const QString docx = Path(QStringLiteral("hearing.docx"));
    Produce(QStringLiteral("abiword"), {QStringLiteral("--to=rtf"), QStringLiteral("-o"),
                                        Path(QStringLiteral("abiword.rtf")), docx});
    Produce(
        QStringLiteral("pandoc"),
        {QStringLiteral("-f"), QStringLiteral("docx"), QStringLiteral("-t"), QStringLiteral("rtf"),
         QStringLiteral("-s"), QStringLiteral("-o"), Path(QStringLiteral("pandoc.rtf")), docx});

    // What of the source each producer carries into its RTF, as the control words for it: the
    // text of the rest must still come through (pandoc has no sections, headers or merged cells,
    // and writes list numbers as text).
    const QStringList all = {QStringLiteral("pict"),   QStringLiteral("footnote"),
                             QStringLiteral("header"), QStringLiteral("footer"),
                             QStringLiteral("itap2"),  QStringLiteral("clvmgf"),
                             QStringLiteral("sect"),   QStringLiteral("listtext")};
    const QHash<QString, QStringList> carried = {
        {QStringLiteral("libreoffice"), all},
        {QStringLiteral("abiword"), all},
        {QStringLiteral("pandoc"),
         {QStringLiteral("pict"), QStringLiteral("footnote"), QStringLiteral("trowd")}}};
    const QStringList producers = {QStringLiteral("libreoffice"), QStringLiteral("abiword"),
                                   QStringLiteral("pandoc")};
    QHash<QString, QString> ourText;
    QStringList toText;
    for (const QString& producer : producers) {
        const QString rtf = Path(producer + QStringLiteral(".rtf"));
        QFile file(rtf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << producer.toStdString() << " made no RTF";
        const QString written = QString::fromLatin1(file.readAll());
        for (const QString& word : carried[producer]) {
            EXPECT_TRUE(written.contains(
                QRegularExpression(QStringLiteral("\\\\") + word + QStringLiteral("(?![a-z])"))))
                << producer.toStdString() << " wrote no \\" << word.toStdString();
        }
        ourText[producer] =
            RunOk(QStringLiteral(TAVRIN_TOOL), {QStringLiteral("doc"), QStringLiteral("text"), rtf})
                .out;
        const QString rewritten = Path(producer + QStringLiteral(".ours.rtf"));
        RunOk(QStringLiteral(TAVRIN_TOOL),
              {QStringLiteral("doc"), QStringLiteral("convert"), rtf, rewritten});
        toText << rtf << rewritten;
    }
    Soffice(text, toText);

    QStringList source = Words(ReadUtf8(Path(QStringLiteral("hearing.txt"))));
    ASSERT_GT(source.size(), 900);
    for (const QStringList& note : notes) {
        source << note;
    }

    std::printf("%-12s %28s %34s\n", "producer", "our text / source's text",
                "LibreOffice: our rewrite / file");
    for (const QString& producer : producers) {
        SCOPED_TRACE(producer.toStdString());
        QStringList ourNotes;
        QStringList ours = WithoutNotes(ourText[producer], notes, &ourNotes);
        ours << ourNotes;
        const QStringList original =
            WithoutNotes(ReadUtf8(Path(producer + QStringLiteral(".txt"))), notes);
        const QStringList rewritten =
            WithoutNotes(ReadUtf8(Path(producer + QStringLiteral(".ours.txt"))), notes);
        ASSERT_FALSE(original.isEmpty()) << "LibreOffice gave no text of the producer's file";

        const double read = Agreement(source, ours);
        const double written = Agreement(original, rewritten);
        std::printf("%-12s %28.4f %34.4f\n", producer.toUtf8().constData(), read, written);
        EXPECT_GE(read, Required) << "our text of the file against the source's:\n"
                                  << Differences(source, ours).toStdString();
        EXPECT_GE(written, Required) << "LibreOffice's text of our rewrite against the file's:\n"
                                     << Differences(original, rewritten).toStdString();
    }
}

}  // namespace
