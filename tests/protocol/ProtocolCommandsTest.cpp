// tavrin-tool protocol: a session written from its JSON form and its protocol document beside
// it give the filled protocol as text, RTF and PDF; a session without a protocol document takes
// its trial type's template; a damaged document is read with a warning; a wrong use says so.
// A file the tool's document commands or protocol cannot open is named in a Ukrainian message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "editor/model/Printers.h"
#include "support/ToolRunner.h"

namespace {

// The computer's court, in a per-computer hive of the test's own that every tool run reads.
const QString Court = QStringLiteral("Деснянський районний суд міста Чернігова");
const QString City = QStringLiteral("м. Чернігів");
QTemporaryDir settingsDir;
const bool courtSet = [] {
    const QString hive = settingsDir.filePath(QStringLiteral("machine.reg"));
    QFile file(hive);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin]\n"
                              "\"CourtName\"=\"%1\"\n\"CourtCity\"=\"%2\"\n")
                   .arg(Court, City)
                   .toUtf8());
    return qputenv("TAVRIN_MACHINE_HIVE", hive.toUtf8());
}();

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
    Court, "757/10234/26-к", "21.12.2026", "№ 3", City, "CD-2026-0101", "Савченка Дениса Петровича",
    "Ковальчук Олена Петрівна", "Мельник Андрій Іванович", "Бондаренко Ірина Василівна",
    "Кравець Степан Миколайович", "Лисенко Марія Олегівна", "Прокурор", "Гончаренко",
    "10:00:05", "Відкриття судового засідання", "10:32:05", "Допит свідка",
    "11:52:00", "Закриття судового засідання"};

TEST(ProtocolCommand, TextHoldsTheHeaderCourtAndEveryEntryInOrder) {
    ASSERT_TRUE(courtSet);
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

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPages(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.waitForFinished(30'000));
    static const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    const int count =
        pagesLine.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1).toInt();
    QStringList pages;
    for (int page = 1; page <= count; ++page) {
        QProcess text;
        const QString n = QString::number(page);
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                    pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30'000));
        pages << QString::fromUtf8(text.readAllStandardOutput());
    }
    return pages;
}

// A session of hearing1 with 150 journal entries, every fifth with a note.
QString LongSession(const QTemporaryDir& dir) {
    QFile source(QStringLiteral(TAVRIN_PROTOCOL_DATA "/hearing1.json"));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    QJsonObject hearing = QJsonDocument::fromJson(source.readAll()).object();
    QJsonArray labels;
    for (int i = 0; i < 150; ++i) {
        const int s = 10 * 3600 + i * 40;
        const QString time = QStringLiteral("%1:%2:%3.000")
                                 .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(s % 60, 2, 10, QLatin1Char('0'));
        labels.append(QJsonObject{
            {"time", QJsonObject{{"text", time}}},
            {"action", QStringLiteral("Запис %1: пояснення учасника щодо обставин справи").arg(i)},
            {"actor", QStringLiteral("Гончаренко Віктор Сергійович")},
            {"comment", i % 5 == 0 ? QStringLiteral("Примітка %1").arg(i) : QString()}});
    }
    hearing[QStringLiteral("labels")] = labels;
    const QString json = dir.filePath(QStringLiteral("long.json"));
    QFile out(json);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(hearing).toJson());
    out.close();
    const QString session = dir.filePath(QStringLiteral("L.tvr"));
    const ToolRun write = RunTool({"session", "write", json, session});
    EXPECT_EQ(write.exitCode, 0) << write.err.toStdString();
    EXPECT_TRUE(QFile::copy(QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon1.rtf"),
                            dir.filePath(QStringLiteral("L.rtf"))));
    return session;
}

// Whether every page after the first that holds journal entries shows the column heads
// before its first entry.
void ExpectHeadsOnEveryPage(const QStringList& pages, const char* source) {
    static const QRegularExpression entry(QStringLiteral("\\b1\\d:\\d\\d:\\d\\d\\b"));
    for (int page = 1; page < pages.size(); ++page) {
        const qsizetype first = pages[page].indexOf(entry);
        if (first < 0) {
            continue;
        }
        const qsizetype heads = pages[page].indexOf(QStringLiteral("Час"));
        EXPECT_TRUE(heads >= 0 && heads < first) << source << " page " << page + 1 << ":\n"
                                                 << pages[page].left(300).toStdString();
    }
}

// A journal over several pages: each page it goes on to starts with its header row, in our PDF;
// LibreOffice lays the RTF out on about as many pages.
TEST(ProtocolCommand, ALongJournalShowsItsColumnHeadsOnEveryPage) {
    QTemporaryDir dir;
    const QString session = LongSession(dir);
    const QString pdf = dir.filePath(QStringLiteral("L.pdf"));
    const ToolRun run = RunTool({"protocol", session, "--pdf", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList pages = PdfPages(pdf);
    ASSERT_GE(pages.size(), 4);
    ExpectHeadsOnEveryPage(pages, "tavrin");
    // Every entry is there, once.
    const QString all = pages.join(QString());
    EXPECT_TRUE(all.contains(QStringLiteral("Запис 149:")));
    EXPECT_EQ(all.count(QStringLiteral("Примітка 145")), 1);

    const QString rtf = dir.filePath(QStringLiteral("L out.rtf"));
    ASSERT_EQ(RunTool({"protocol", session, "--rtf", rtf}).exitCode, 0);
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + dir.filePath("lo"),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                  QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.filePath("lo-out"), rtf});
    ASSERT_TRUE(office.waitForFinished(180'000));
    const QStringList theirs = PdfPages(dir.filePath(QStringLiteral("lo-out/L out.pdf")));
    ASSERT_FALSE(theirs.isEmpty()) << "LibreOffice did not convert the protocol";
    EXPECT_LE(std::abs(theirs.size() - pages.size()), 1) << theirs.size() << " " << pages.size();
    EXPECT_TRUE(theirs.join(QString()).contains(QStringLiteral("Запис 149:")));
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
    EXPECT_TRUE(missing.err.contains(
        QStringLiteral("Не вдалося відкрити документ протоколу «%1»: немає такого "
                       "файла або теки")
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

// Every command that reads a document, and protocol for its session and its template, on a file
// that is not there, a folder and a file without read permission: the tool's one message line
// is the Ukrainian wording of the file error with the file's name, and nothing is written.
TEST(ToolFileErrors, AFileThatCannotBeOpenedIsNamedInUkrainian) {
    SampleSession sample(false);
    const QDir dir(sample.dir.path());
    const QString folder = dir.filePath(QStringLiteral("folder.rtf"));
    const QString unreadable = dir.filePath(QStringLiteral("unreadable.rtf"));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("folder.rtf")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon1.rtf"), unreadable));
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFile::WriteOwner));
    struct File {
        QString path;
        const char* reason;
    };
    std::vector<File> files = {
        {dir.filePath(QStringLiteral("missing.rtf")), "немає такого файла або теки"},
        {folder, "це тека, а не файл"}};
    // An administrator reads any file.
    if (::geteuid() != 0) {
        files.push_back({unreadable, "доступ заборонено"});
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString document = QStringLiteral("Не вдалося відкрити файл");
    const QString protocol = QStringLiteral("Не вдалося відкрити документ протоколу");
    for (const File& file : files) {
        const QString& p = file.path;
        const std::pair<QStringList, QString> commands[] = {
            {{"doc", "dump", p}, document},
            {{"doc", "text", p}, document},
            {{"doc", "fields", p}, document},
            {{"doc", "pages", p}, document},
            {{"doc", "convert", p, out + ".mvd"}, document},
            {{"doc", "fill", p, "--set", "A=1", "--out", out + ".mvd"}, document},
            {{"doc", "render", p, "--pdf", out + ".pdf"}, document},
            {{"doc", "print", p, "--to-pdf", out + ".pdf"}, document},
            {{"protocol", p, "--text"}, document},
            {{"protocol", sample.session, "--text", "--template", p}, protocol},
        };
        for (const auto& [args, lead] : commands) {
            const ToolRun run = RunTool(args);
            const QString expected = QStringLiteral("tavrin-tool: %1 «%2»: %3\n")
                                         .arg(lead, p, QString::fromUtf8(file.reason));
            EXPECT_EQ(run.exitCode, 1) << args.join(u' ').toStdString();
            EXPECT_TRUE(run.err.contains(expected)) << args.join(u' ').toStdString() << "\n"
                                                    << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << args.join(u' ').toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(out + ".mvd"));
    EXPECT_FALSE(QFile::exists(out + ".pdf"));
}

}  // namespace
