// Plain text between the tool and other programs: files that iconv wrote in Windows-1251,
// UTF-8 and UTF-16 read as the same lines; the tool's UTF-8 and UTF-16 files read by
// LibreOffice and iconv give the same lines again.

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/ToolRunner.h"

namespace {

const QString Source = QStringLiteral(
    "Протокол судового засідання\n"
    "Суддя: Іваненко Ґ. Є.\tсекретар: Їжакова\n"
    "\n"
    "«Лапки», тире — і кінець\n");

class TextPeers : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        for (const char* name : {"soffice", "iconv"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            ASSERT_FALSE(path.isEmpty()) << name << " is not installed (scripts/packages.txt)";
            FPrograms[QString::fromLatin1(name)] = path;
        }
        FEnvironment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
    }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    ToolRun Run(const QString& program, const QStringList& args) {
        ToolRun run = RunProgram(FPrograms.value(program, program), args, FEnvironment);
        EXPECT_EQ(run.exitCode, 0)
            << program.toStdString() << ' ' << args.join(u' ').toStdString() << '\n'
            << run.err.toStdString();
        return run;
    }

    void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QStringList DocText(const QString& path) {
        return Lines(
            Run(QStringLiteral(TAVRIN_TOOL), {QStringLiteral("doc"), QStringLiteral("text"), path})
                .out);
    }

    // The lines of a text, without a byte-order mark and without empty lines at its end.
    static QStringList Lines(QString text) {
        if (text.startsWith(u'\uFEFF')) {
            text.remove(0, 1);
        }
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = text.split(u'\n');
        while (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }

    QTemporaryDir FDir;
    QProcessEnvironment FEnvironment = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> FPrograms;
};

TEST_F(TextPeers, IconvFilesReadAndOurFilesReadByLibreOfficeAndIconv) {
    const QStringList expected = Lines(Source);
    const QString utf8 = Path(QStringLiteral("source.txt"));
    Write(utf8, Source.toUtf8());

    // iconv's files, detected by their contents: its UTF-16 has a byte-order mark, its
    // UTF-16BE none, which the shell puts before it. (Through a shell: QProcess would read the
    // bytes as text.)
    const struct {
        const char* name;
        const char* command;
    } made[] = {
        {"cp1251.txt", "iconv -f UTF-8 -t CP1251 source.txt > cp1251.txt"},
        {"utf16.txt", "iconv -f UTF-8 -t UTF-16 source.txt > utf16.txt"},
        {"utf16be.txt",
         "{ printf '\\376\\377'; iconv -f UTF-8 -t UTF-16BE source.txt; } > utf16be.txt"},
    };
    for (const auto& file : made) {
        Run(QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("cd '%1' && %2").arg(FDir.path(), QLatin1String(file.command))});
        EXPECT_EQ(DocText(Path(QLatin1String(file.name))), expected) << file.name;
    }
    EXPECT_EQ(DocText(utf8), expected);

    // Our UTF-8 and UTF-16 files, read back by LibreOffice (as UTF-8 text) and iconv.
    const QString ours8 = Path(QStringLiteral("ours8.txt"));
    const QString ours16 = Path(QStringLiteral("ours16.txt"));
    Run(QStringLiteral(TAVRIN_TOOL),
        {QStringLiteral("doc"), QStringLiteral("convert"), utf8, ours8});
    Run(QStringLiteral(TAVRIN_TOOL),
        {QStringLiteral("doc"), QStringLiteral("convert"), utf8, ours16,
         QStringLiteral("--encoding"), QStringLiteral("utf-16")});
    const QString out = Path(QStringLiteral("libreoffice"));
    for (const auto& [file, filter] :
         {std::pair{ours8, QStringLiteral("Text (encoded):UTF8")},
          std::pair{ours16, QStringLiteral("Text (encoded):UNICODE")}}) {
        Run(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + Path(QStringLiteral("profile")),
             QStringLiteral("--headless"), QStringLiteral("--infilter=") + filter,
             QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
             QStringLiteral("--outdir"), out, file});
        QFile converted(out + u'/' + QFileInfo(file).fileName());
        ASSERT_TRUE(converted.open(QIODevice::ReadOnly)) << converted.fileName().toStdString();
        EXPECT_EQ(Lines(QString::fromUtf8(converted.readAll())), expected) << filter.toStdString();
    }
    const ToolRun fromUtf16 =
        Run(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16"),
                                      QStringLiteral("-t"), QStringLiteral("UTF-8"), ours16});
    EXPECT_EQ(Lines(fromUtf16.out), expected);
}

}  // namespace
