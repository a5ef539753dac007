#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The disc's autorun file starts the disc's reader with the disc as its program folder, from
// wherever it is called and whatever the disc's folder is named.
TEST(ReaderAutorun, StartsTheDiscsReaderWithTheDiscAsItsFolder) {
    QTemporaryDir root;
    const QString disc = root.filePath(QStringLiteral("диск 'архіву' \"1\""));
    ASSERT_TRUE(QDir().mkpath(disc));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/src/archive/install/autorun.sh"),
                            disc + QStringLiteral("/autorun.sh")));
    QFile reader(disc + QStringLiteral("/TavrinR"));
    ASSERT_TRUE(reader.open(QIODevice::WriteOnly));
    reader.write("#!/bin/sh\nprintf '%s|%s|%s' \"$TAVRIN_EXE_DIR\" \"$PWD\" \"$*\"\n");
    reader.close();
    reader.setPermissions(reader.permissions() | QFile::ExeOwner);

    QProcess process;
    process.setWorkingDirectory(root.path());
    process.start(QStringLiteral("sh"),
                  {disc + QStringLiteral("/autorun.sh"), QStringLiteral("a b")});
    ASSERT_TRUE(process.waitForFinished(10'000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              disc + u'|' + disc + QStringLiteral("|a b"));
}

}  // namespace
