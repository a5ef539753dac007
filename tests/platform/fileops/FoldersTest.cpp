/*
 * Runs the folder helpers against a real temporary folder that the fixture makes anew for each
 * test, with one regular file in it as the obstacle. MakePath answers with an empty string or a
 * reason, and Create raises that reason as an EError. NearestExisting, CanWrite and NameMax are
 * also asked about paths that do not exist yet.
 */
#include "platform/fileops/Folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Error.h"

namespace {

class Folders : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running. The file closes at the end of SetUp
    // and stays behind empty.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        QFile file(Path("file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString Path(const QString& relative) const { return FDir.filePath(relative); }

    QTemporaryDir FDir;
};

TEST_F(Folders, MakePathMakesMissingParentsAndNamesTheReasonOfAFailure) {
    EXPECT_EQ(folders::MakePath(Path("a/b/c")), QString());
    EXPECT_TRUE(QFileInfo(Path("a/b/c")).isDir());
    EXPECT_EQ(folders::MakePath(Path("a/b/c")), QString());  // already there

    struct Case {
        const char* name;
        QString folder;
        QString reason;
    };
    // The long name is 300 letters of two UTF-8 bytes each, 600 bytes in one path component.
    const Case cases[] = {
        {"a file in the way", Path("file/sub"), QStringLiteral("частина шляху не є текою")},
        {"a file in its place", Path("file"), QStringLiteral("частина шляху не є текою")},
        {"a name beyond the file system's limit", Path(QString(300, u'я')),
         QStringLiteral("File name too long")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folders::MakePath(c.folder), c.reason) << c.name;
    }
}

TEST_F(Folders, CreateRaisesTheFailureWithTheFolderAndTheReason) {
    const QString folder = Path("file/sub");
    try {
        folders::Create(folder);
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Не вдалося створити теку «%1»: частина шляху не є текою").arg(folder));
    }
    try {
        // The second argument replaces the lead of the message, while the reason after the colon
        // stays as MakePath words it.
        folders::Create(folder, QStringLiteral("Не удалось создать каталог"));
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Не удалось создать каталог «%1»: частина шляху не є текою")
                      .arg(folder));
    }
}

TEST_F(Folders, NearestExistingWalksUpToAFolderOrFileThatIsThere) {
    // Two steps up: "missing/deeper" and "missing" are both absent, so the temporary folder itself
    // is the answer.
    EXPECT_EQ(folders::NearestExisting(Path("missing/deeper")), FDir.path());
    EXPECT_EQ(folders::NearestExisting(Path("file/sub")), Path("file"));
    EXPECT_EQ(folders::NearestExisting(FDir.path() + QStringLiteral("/")), FDir.path());
}

TEST_F(Folders, CanWriteWhereAFolderCanBeMadeAndNotBelowAFile) {
    ASSERT_TRUE(QDir().mkpath(Path("exists")));
    EXPECT_TRUE(folders::CanWrite(Path("exists")));
    EXPECT_TRUE(folders::CanWrite(Path("missing/deeper")));
    // Not even an administrator makes a folder below a regular file.
    EXPECT_FALSE(folders::CanWrite(Path("file")));
    EXPECT_FALSE(folders::CanWrite(Path("file/sub")));
}

TEST_F(Folders, AReadOnlyFolderCannotBeWrittenNorMadeInto) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "an administrator writes into any folder of a writable file system";
    }
    ASSERT_TRUE(QDir().mkpath(Path("locked")));
    // Read and search stay allowed, so lookups inside still work and only the missing write
    // permission can cause the refusals.
    ASSERT_TRUE(QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(folders::CanWrite(Path("locked")));
    EXPECT_FALSE(folders::CanWrite(Path("locked/Documents")));
    EXPECT_EQ(folders::MakePath(Path("locked/Documents")), QStringLiteral("Permission denied"));
    // Entries can be deleted only from a writable folder, so the permission returns before the
    // temporary folder is removed.
    QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Folders, NameMaxOfAFolderNotMadeYetIsThatOfItsFileSystem) {
    const int limit = folders::NameMax(FDir.path());
    EXPECT_GT(limit, 0);
    EXPECT_EQ(folders::NameMax(Path("missing/deeper")), limit);
    // The limit is the file system's: a name of that many bytes can be made, one more cannot.
    EXPECT_EQ(folders::MakePath(Path(QString(limit, u'a'))), QString());
    // One "a" is one byte, so with a limit of 255 the name of 255 passes and that of 256 fails.
    EXPECT_EQ(folders::MakePath(Path(QString(limit + 1, u'a'))),
              QStringLiteral("File name too long"));
}

}  // namespace
