// File errors as the user reads them: the file's name and the reason, in Ukrainian for the
// common system errors and the system's own text for the rest.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/files/FileError.h"

namespace {

TEST(FileError, ACodeGivesTheFilesNameAndTheReason) {
    const struct {
        int code;
        QString reason;
        bool outOfSpace;
    } cases[] = {
        {ENOENT, QStringLiteral("немає такого файла або теки"), false},
        {EACCES, QStringLiteral("доступ заборонено"), false},
        {ENOSPC, QStringLiteral("на диску немає вільного місця"), true},
        {EFBIG, QStringLiteral("файл досяг найбільшого дозволеного розміру"), true},
        {EROFS, QStringLiteral("файлова система доступна лише для читання"), false},
        {EISDIR, QStringLiteral("це тека, а не файл"), false},
        // Any other: the system's own text after the Ukrainian lead.
        {ENAMETOOLONG, qt_error_string(ENAMETOOLONG), false},
    };
    for (const auto& c : cases) {
        const EFileError error(fileerror::WriteLead, QStringLiteral("/a/S.tvr"), c.code);
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Не вдалося записати файл «/a/S.tvr»: ") + c.reason)
            << c.code;
        EXPECT_EQ(error.IsOutOfSpace(), c.outOfSpace) << c.code;
    }
}

// Qt keeps only a text for a file that failed: the common errors are still recognised in it.
TEST(FileError, AQFileThatCannotBeOpenedIsWordedLikeTheSystemsError) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const struct {
        QString path;
        int code;
        QString reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("absent")), ENOENT,
         QStringLiteral("немає такого файла або теки")},
        {dir.filePath(QStringLiteral("folder")), EISDIR, QStringLiteral("це тека, а не файл")},
    };
    for (const auto& c : cases) {
        QFile file(c.path);
        ASSERT_FALSE(file.open(QIODevice::ReadOnly));
        const EFileError error(fileerror::OpenLead, file);
        EXPECT_EQ(error.Code(), c.code);
        EXPECT_EQ(error.Path(), c.path);
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Не вдалося відкрити файл «%1»: %2").arg(c.path, c.reason));
    }
}

}  // namespace
