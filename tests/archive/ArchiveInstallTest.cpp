/*
 * Installs the built programs into a temporary prefix and checks that they work from there as
 * child processes. The fixture runs the CMake install step in its set-up, so each test gets its
 * own fresh tree inside the base fixture's temporary folder. One test checks the layout, the links
 * and the template catalogue; the other burns a session to an image file, extracts it and compares
 * the contents with the installed files.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include "../platform/disc/DiscImage.h"
#include "ArchiveFixture.h"
#include "archive/ArchiveMarker.h"
#include "archive/CdCopyRules.h"
#include "support/ToolRunner.h"

namespace {

using namespace archivefixture;

// The build installed into a temporary prefix, and used from there as an installed program is.
class InstalledTree : public ArchiveTest {
protected:
    QString Prefix() const { return Path(QStringLiteral("prefix")); }
    QString ProgramFolder() const { return Prefix() + QStringLiteral("/lib/tavrin"); }
    QString Command(const QString& name) const { return Prefix() + QStringLiteral("/bin/") + name; }

    void SetUp() override {
        ArchiveTest::SetUp();
        // Child processes inherit this environment, so a value left over from the caller must be
        // gone before any installed program starts.
        qunsetenv("TAVRIN_EXE_DIR");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TAVRIN_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(TAVRIN_BUILD_DIR),
                       QStringLiteral("--prefix"), Prefix(), QStringLiteral("--strip")});
        // The limit is in milliseconds: 300'000 gives the install five minutes. The exit code
        // means something only once the process has finished.
        ASSERT_TRUE(install.waitForFinished(300'000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    }
};

TEST_F(InstalledTree, HasTheLayoutTheProgramsLookFor) {
    for (const QString& program :
         {QStringLiteral("tavrin"), QStringLiteral("TavrinR"), QStringLiteral("tavrin-tool")}) {
        const QFileInfo installed(ProgramFolder() + u'/' + program);
        EXPECT_TRUE(installed.isExecutable()) << program.toStdString();
        const QFileInfo onPath(Command(program));
        EXPECT_TRUE(onPath.isSymLink()) << program.toStdString();
        // Resolving both sides follows the link to its target. A dangling link resolves to an
        // empty path, so it cannot match a program that exists.
        EXPECT_EQ(onPath.canonicalFilePath(), installed.canonicalFilePath())
            << program.toStdString();
    }
    for (const QString& file :
         {ProgramFolder() + QStringLiteral("/AUTORUN.INF"),
          ProgramFolder() + QStringLiteral("/tavrin.html"),
          Prefix() + QStringLiteral("/share/applications/tavrin.desktop"),
          Prefix() + QStringLiteral("/share/icons/hicolor/scalable/apps/tavrin.svg")}) {
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
    EXPECT_TRUE(QFileInfo(ProgramFolder() + QStringLiteral("/autorun.sh")).isExecutable());

    // Started through its link on PATH, the tool finds the catalogue beside itself.
    const ToolRun list =
        RunProgram(Command(QStringLiteral("tavrin-tool")),
                   {QStringLiteral("templates"), QStringLiteral("list"), QStringLiteral("--json")});
    // Stop here on failure, since the checks below read the JSON this run printed.
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QJsonObject catalogue = list.Json().object();
    EXPECT_EQ(QFileInfo(catalogue.value(QStringLiteral("index")).toString()).canonicalFilePath(),
              QFileInfo(ProgramFolder() + QStringLiteral("/Templates/templates.ini"))
                  .canonicalFilePath());
    EXPECT_FALSE(catalogue.value(QStringLiteral("types")).toArray().isEmpty());
}

TEST_F(InstalledTree, ArchiveCopyBurnsTheInstalledReaderAndAutorunFiles) {
    const QString session = MakeSession(Documents(), QStringLiteral("12"), true);
    const ToolRun run = RunProgram(
        Command(QStringLiteral("tavrin-tool")),
        {QStringLiteral("archive"), QStringLiteral("copy"), session, QStringLiteral("--drive"),
         QStringLiteral("stdio:") + Image(), QStringLiteral("--autorun")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString out = Path(QStringLiteral("read back"));
    // The image is unpacked into a separate folder, so the checks below see what was written to
    // the disc and not the source files.
    ASSERT_EQ(discimage::Extract(Image(), out), 0);
    const auto files = discimage::Files(out);
    for (const QString& name :
         {QStringLiteral("TavrinR"), QStringLiteral("AUTORUN.INF"), QStringLiteral("autorun.sh")}) {
        ASSERT_TRUE(files.contains(name)) << name.toStdString();
        // The base fixture puts files with these same names in ProgramDir(), with placeholder
        // contents. Comparing with ProgramFolder() shows that the installed ones were burned.
        EXPECT_EQ(files.value(name), ReadFile(ProgramFolder() + u'/' + name)) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/TavrinR")).isExecutable());
    EXPECT_EQ(files.value(QFileInfo(session).fileName()), ReadFile(session));
    EXPECT_TRUE(archivemarker::IsArchived(session));
    // Nothing may be left in the burn area after a successful copy; a folder that does not exist
    // also gives an empty list.
    EXPECT_EQ(Entries(BurnArea()), QStringList());
}

}  // namespace
