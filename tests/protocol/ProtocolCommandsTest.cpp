// tavrin-tool protocol: a session written from its JSON form and its protocol document beside
// it give the filled protocol as text, RTF and PDF; a session without a protocol document takes
// its trial type's template; a damaged document is read with a warning; a wrong use says so.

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

TEST(ProtocolCommand, WithoutItsDocumentTheTrialTypesTemplateIsUsed) {
    SampleSession sample(false);
    const ToolRun fromCatalogue = RunTool({"protocol", sample.session, "--text", "--templates",
                                           QStringLiteral(TAVRIN_TEMPLATES_DIR)});
    ASSERT_EQ(fromCatalogue.exitCode, 0) << fromCatalogue.err.toStdString();
    ExpectInOrder(fromCatalogue.out, HearingPieces);
    const ToolRun fromTemplate =
        RunTool({"protocol", sample.session, "--text", "--template",
                 QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon1.rtf")});
    ASSERT_EQ(fromTemplate.exitCode, 0) << fromTemplate.err.toStdString();
    ExpectInOrder(fromTemplate.out, HearingPieces);
    // A catalogue without the trial type: the message names the missing document.
    const ToolRun missing =
        RunTool({"protocol", sample.session, "--text", "--templates", sample.dir.filePath("none")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Документ протоколу «%1» не існує.")
                                         .arg(sample.dir.filePath(QStringLiteral("S.rtf")))))
        << missing.err.toStdString();
}

// The catalogue's template with 40 bytes changed, the same ones each run, and cut short.
TEST(ProtocolCommand, DamagedDocumentIsReadWithAWarningNamingIt) {
    QFile original(QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon1.rtf"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray sound = original.readAll();
    QByteArray changed = sound;
    for (int i = 0; i < 40; ++i) {
        changed[300 + i * 193] = 'Z';
    }
    SampleSession sample;
    struct Case {
        QByteArray bytes;
        bool damaged;
    };
    const Case cases[] = {{sound, false}, {changed, true}, {sound.left(sound.size() / 2), true}};
    for (const Case& c : cases) {
        const QString protocol = sample.dir.filePath(QStringLiteral("S.rtf"));
        QFile file(protocol);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const QString warning =
            QStringLiteral("Попередження: Документ «%1» пошкоджений").arg(protocol);
        for (const QStringList& args : {QStringList{"doc", "text", protocol},
                                        QStringList{"protocol", sample.session, "--text"}}) {
            const ToolRun run = RunTool(args);
            EXPECT_EQ(run.exitCode, c.damaged ? 1 : 0) << args.join(u' ').toStdString();
            EXPECT_EQ(run.err.contains(warning), c.damaged) << run.err.toStdString();
            // What could be read is given all the same.
            EXPECT_GT(run.out.count(u'\n'), 10) << args.join(u' ').toStdString();
        }
    }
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
