/*
 * Burns folders to image files that stand in for a disc drive, then reads the images back to
 * compare names, bytes and the executable flag. TDiscBurner takes the drive's address, reports the
 * medium through QueryMedia and writes a staged folder with StartBurn, while TProgressLog records
 * the calls it makes to its observer. Further tests cover a drive that cannot be reached, the
 * environment variables that choose the program and the burn folder, and a program that hangs.
 * Those variables belong to the whole process, so each test that sets one unsets it afterwards.
 */
#include "platform/disc/DiscBurner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DiscImage.h"

namespace {

class TProgressLog : public TBurnObserver {
public:
    std::vector<double> Percents;
    int Started = 0;
    // Empty until BurnFinished is called, which keeps "not reported" apart from "reported as
    // failed".
    std::optional<bool> Finished;

    void BurnStarted(const QString&) override { ++Started; }
    void BurnProgress(double percent) override { Percents.push_back(percent); }
    void BurnFinished(bool succeeded) override { Finished = succeeded; }
};

// Creates missing parent folders first, so a test can name a nested path or a stage folder it has
// just removed.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Names a shell would split or expand.
const QString kOddFolder = QStringLiteral("Справа №7 \"Іванов\" 'та' інші *?.dir");

class DiscBurner : public ::testing::Test {
protected:
    // The folder's own name has spaces and Cyrillic letters, so every path handed to the burner
    // has them too.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/диск з пробілами XXXXXX")};
    QString Path(const QString& name) const { return dir.path() + u'/' + name; }
    QString Image() const { return Path(QStringLiteral("образ 'диска'.iso")); }
};

TEST_F(DiscBurner, BurnsAFolderToAPseudoDriveAndAddsSessionsLater) {
    const QString stage = Path(QStringLiteral("stage"));
    // The literal is in two parts because a hex escape takes every hex digit that follows: written
    // together, the E of ELF would become part of \x7f.
    WriteFile(stage + QStringLiteral("/TavrinR"),
              "\x7f"
              "ELF reader");
    // The executable flag is set here so that its survival on the disc can be checked after the
    // image is read back.
    QFile::setPermissions(stage + QStringLiteral("/TavrinR"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFile(stage + u'/' + kOddFolder + QStringLiteral("/10-00-00.wav"), QByteArray(70000, 's'));
    const TDiscBurner burner(QStringLiteral("stdio:") + Image());
    ASSERT_TRUE(burner.Equipped());

    const auto blank = burner.QueryMedia();
    ASSERT_TRUE(blank.has_value());
    EXPECT_TRUE(blank->Present);
    EXPECT_TRUE(blank->Writable);
    // The image file does not exist yet, but counts as a blank disc with the full capacity of a
    // CD.
    EXPECT_EQ(blank->FreeBlocks, TDiscBurner::kCdBlocks);

    TProgressLog log;
    const TBurnResult burned = burner.StartBurn(stage, log);
    ASSERT_TRUE(burned.Succeeded()) << burned.Message.toStdString();
    EXPECT_EQ(log.Started, 1);
    EXPECT_EQ(log.Finished, true);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(log.Percents.empty());
    EXPECT_EQ(log.Percents.back(), 100.0);

    const auto written = burner.QueryMedia();
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->Writable);
    // The division gives the whole blocks filled by the recording. Strictly less must be free,
    // since the other file and the file system's own records take blocks as well.
    EXPECT_LT(written->FreeBlocks, TDiscBurner::kCdBlocks - 70000 / TDiscMedia::kBlockSize);

    // A second session keeps the first one's files.
    QDir(stage).removeRecursively();
    // The stage now holds only this file, so the earlier ones can appear in the image only if the
    // first session was kept.
    WriteFile(stage + QStringLiteral("/друга.tvr"), "second");
    ASSERT_TRUE(burner.StartBurn(stage, log).Succeeded());

    const QString out = Path(QStringLiteral("read back"));
    ASSERT_EQ(discimage::Extract(Image(), out), 0);
    const auto files = discimage::Files(out);
    // The paths start below the stage folder, whose contents become the root of the disc. QMap
    // sorts keys by character code, hence Latin first, then the capital Cyrillic letter, then the
    // small one.
    EXPECT_EQ(files.keys(),
              QStringList({QStringLiteral("TavrinR"), kOddFolder + QStringLiteral("/10-00-00.wav"),
                           QStringLiteral("друга.tvr")}));
    EXPECT_EQ(files.value(kOddFolder + QStringLiteral("/10-00-00.wav")), QByteArray(70000, 's'));
    EXPECT_EQ(files.value(QStringLiteral("друга.tvr")), "second");
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/TavrinR")).isExecutable());
}

TEST_F(DiscBurner, UnreachableDriveHasNoMediaAndFailsToBurn) {
    const TDiscBurner burner(QStringLiteral("stdio:") +
                             Path(QStringLiteral("no such folder/a.iso")));
    // An unreachable drive gives no value at all, unlike an empty drive, which would be a medium
    // that is not present.
    EXPECT_EQ(burner.QueryMedia(), std::nullopt);
    WriteFile(Path(QStringLiteral("stage/a")), "a");
    TProgressLog log;
    const TBurnResult result = burner.StartBurn(Path(QStringLiteral("stage")), log);
    EXPECT_EQ(result.ExitCode, 5);
    EXPECT_TRUE(result.Message.contains(QStringLiteral("Cannot acquire drive")))
        << result.Message.toStdString();
    EXPECT_EQ(log.Finished, false);
    // The failed burn must not create the missing folder either.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("no such folder"))));
}

TEST_F(DiscBurner, IsEquippedOnlyWithADriveAndTheProgram) {
    EXPECT_FALSE(TDiscBurner().Equipped());
    EXPECT_TRUE(TDiscBurner(QStringLiteral("/dev/sr0")).Equipped());
    // Points to a program that does not exist, so the drive that was accepted a line earlier is no
    // longer enough.
    qputenv("TAVRIN_XORRISO", Path(QStringLiteral("no-xorriso")).toUtf8());
    EXPECT_FALSE(TDiscBurner(QStringLiteral("/dev/sr0")).Equipped());
    qunsetenv("TAVRIN_XORRISO");
}

TEST(DiscBurnArea, IsTheUsersDataFolderUnlessTheEnvironmentNamesOne) {
    qunsetenv("TAVRIN_BURN_AREA");
    EXPECT_TRUE(TDiscBurner::BurnArea().endsWith(QStringLiteral("/tavrin/burn")));
    qputenv("TAVRIN_BURN_AREA", "/tmp/тека запису/");
    // The slash at the end of the variable is dropped, so callers can append "/name" to the
    // result.
    EXPECT_EQ(TDiscBurner::BurnArea(), QStringLiteral("/tmp/тека запису"));
    qunsetenv("TAVRIN_BURN_AREA");
}

}  // namespace

#include "core/Error.h"
#include "platform/disc/Xorriso.h"

namespace {

TEST(XorrisoRun, StopsAProgramThatHangs) {
    qputenv("TAVRIN_XORRISO", TAVRIN_TEST_DATA "/archive/hanging-xorriso.sh");
    // The hanging script must end in an EError instead of blocking the caller. EXPECT_THROW lets
    // the test go on after a failure, so the variable is still unset.
    EXPECT_THROW(xorriso::Run({QStringLiteral("-toc")}, nullptr, nullptr, 300), EError);
    qunsetenv("TAVRIN_XORRISO");
}

}  // namespace
