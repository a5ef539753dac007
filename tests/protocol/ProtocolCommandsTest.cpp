// tavrin-tool protocol: a session written from its JSON form and its protocol document beside
// it give the filled protocol as text, RTF and PDF; a session without a protocol document and
// a wrong use say so.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "editor/model/Printers.h"
#include "support/ToolRunner.h"

namespace {

// hearing1.json written as S.tvr in a new folder, the criminal case's template beside it as
// S.rtf (as saving the session puts it there).
struct SampleSession {
    QTemporaryDir dir;
    QString session = dir.filePath(QStringLiteral("S.tvr"));
    SampleSession(bool withProtocol = true) {
        const ToolRun write = RunTool({"session", "write",
                                       QStringLiteral(TAVRIN_PROTOCOL_DATA "/hearing1.json"),
                                       session});
        EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
        if (withProtocol) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon1.rtf"),
                                    dir.filePath(QStringLiteral("S.rtf"))));
        }
    }
};

// The pieces appear in the text in this order.
void ExpectInOrder(const QString& text, const QStringList& pieces) {
    qsizetype at = 0;
    for (const QString& piece : pieces) {
        const qsizetype found = text.indexOf(piece, at);
        ASSERT_GE(found, 0) << piece.toStdString() << " missing or out of order in\n"
                            << text.toStdString();
        at = found + piece.size();
    }
}

const QStringList HearingPieces = {
    "757/10234/26-к", "21.12.2026", "№ 3", "CD-2026-0101", "Савченка Дениса Петровича",
    "Ковальчук Олена Петрівна", "Мельник Андрій Іванович", "Бондаренко Ірина Василівна",
    "Кравець Степан Миколайович", "Лисенко Марія Олегівна", "Прокурор", "Гончаренко",
    "10:00:05", "Відкриття судового засідання", "10:32:05", "Допит свідка",
    "11:52:00", "Закриття судового засідання"};

TEST(ProtocolCommand, TextHoldsTheHeaderCourtAndEveryEntryInOrder) {
    SampleSession sample;
    const ToolRun run = RunTool({"protocol", sample.session, "--text"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ExpectInOrder(run.out, HearingPieces);
}

TEST(ProtocolCommand, PdfReadBackHoldsTheSameWords) {
    SampleSession sample;
    const QString pdf = sample.dir.filePath(QStringLiteral("P.pdf"));
    const ToolRun run = RunTool({"protocol", sample.session, "--pdf", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30'000));
    ExpectInOrder(QString::fromUtf8(pdftotext.readAllStandardOutput()), HearingPieces);
}

TEST(ProtocolCommand, RtfIsTheFilledTextWithoutFields) {
    SampleSession sample;
    const QString rtf = sample.dir.filePath(QStringLiteral("P.rtf"));
    const ToolRun run = RunTool({"protocol", sample.session, "--rtf", rtf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    EXPECT_FALSE(bytes.contains("\\mvobj"));
    // Read back, it holds the same words in the same order.
    const ToolRun back = RunTool({"doc", "text", rtf});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    ExpectInOrder(back.out, HearingPieces);
}

TEST(ProtocolCommand, TemplateOptionAndMissingDocument) {
    SampleSession sample(false);
    const ToolRun missing = RunTool({"protocol", sample.session, "--text"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains("No such file or directory")) << missing.err.toStdString();
    const ToolRun fromTemplate =
        RunTool({"protocol", sample.session, "--text", "--template",
                 QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon1.rtf")});
    ASSERT_EQ(fromTemplate.exitCode, 0) << fromTemplate.err.toStdString();
    ExpectInOrder(fromTemplate.out, HearingPieces);
}

TEST(ProtocolCommand, OneOutputMustBeGiven) {
    SampleSession sample;
    for (const QStringList& options :
         {QStringList{}, QStringList{"--text", "--rtf", "x.rtf"}}) {
        const ToolRun run = RunTool(QStringList{"protocol", sample.session} + options);
        EXPECT_EQ(run.exitCode, 2) << options.join(u' ').toStdString();
    }
}

}  // namespace
