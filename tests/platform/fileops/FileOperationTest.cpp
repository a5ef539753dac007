/*
 * Runs TFileOperation on real files in a temporary folder, with an observer that plays the user. A
 * test adds its pairs of paths, calls Execute, then compares three things: the files on disk, what
 * the observer was asked or told, and the progress totals. Listings include hidden names, so a
 * temporary copy left behind fails the comparison.
 */
#include "platform/fileops/FileOperation.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <deque>

namespace {

// Records what the operation reported and answers from a script.
class TScriptedObserver : public TFileOpObserver {
public:
    // Taken from the front, one for each question. There must be at least as many answers as
    // questions, because front() on an empty deque is undefined.
    std::deque<TOverwriteAnswer> Answers;
    QStringList Asked;
    QStringList Errors;
    TFileOpProgress Total;
    TFileOpProgress Last;
    int Begun = 0;
    int Ended = 0;
    int CancelAfterPolls = -1;  // -1: never

    void Begin(TFileOpKind, const TFileOpProgress& total) override {
        ++Begun;
        Total = total;
    }
    void Progress(const TFileOpProgress& progress) override { Last = progress; }
    // Counts down and says yes exactly once: with 2 the first two polls return false, the third
    // returns true and leaves -1, and later polls return false again. The operation therefore has
    // to act on that single yes.
    bool CancelRequested() override { return CancelAfterPolls >= 0 && CancelAfterPolls-- == 0; }
    TOverwriteAnswer AskOverwrite(const QString& destination) override {
        Asked << destination;
        TOverwriteAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ShowError(const QString& message) override { Errors << message; }
    void End() override { ++Ended; }
};

void WriteFile(const QString& path, const QByteArray& bytes) {
    // Creates the parent folders, so tests can name nested paths directly.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // The marker keeps a missing file from looking like an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The names of everything in a folder, hidden ones too (temporary copies would show here).
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class FileOperation : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.path() + u'/' + name; }
};

// Names a shell would pass through untouched: spaces, quotes, Cyrillic letters.
const QString kOddName = QStringLiteral("Справа №5 \"дивна\" 'назва' $HOME;*.wav");

TEST_F(FileOperation, CopiesFilesAndFolderTreesWithTheirBytesModesAndTimes) {
    const QString source = Path(QStringLiteral("src dir"));
    // The 17 bytes past a whole number of mebibytes make a block-by-block copy end in a partial
    // block.
    WriteFile(source + u'/' + kOddName, QByteArray(3 * 1024 * 1024 + 17, 'a'));
    WriteFile(source + QStringLiteral("/.hidden"), "h");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    WriteFile(source + QStringLiteral("/вкладена/глибше/b.bin"), QByteArray("\0\1\2", 3));
    QDir().mkpath(source + QStringLiteral("/порожня"));
    const QString program = Path(QStringLiteral("TavrinR"));
    WriteFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadOther | QFile::ExeOther);
    // A month back, so a copy stamped with the current time cannot pass for one that kept the
    // time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }

    const QString target = Path(QStringLiteral("Диск 1"));
    TFileOperation op(TFileOpKind::Copy);
    op.Add(program, target + QStringLiteral("/TavrinR"));
    // The destination is the full new name, not a folder to copy into: "src dir" arrives as
    // "Справа.dir". The target folder itself does not exist yet.
    op.Add(source, target + QStringLiteral("/Справа.dir"));
    TScriptedObserver observer;
    ASSERT_TRUE(op.Execute(observer));

    EXPECT_TRUE(observer.Errors.isEmpty());
    EXPECT_EQ(ReadFile(target + QStringLiteral("/Справа.dir/") + kOddName),
              QByteArray(3 * 1024 * 1024 + 17, 'a'));
    EXPECT_EQ(ReadFile(target + QStringLiteral("/Справа.dir/.hidden")), "h");
    EXPECT_EQ(ReadFile(target + QStringLiteral("/Справа.dir/вкладена/глибше/b.bin")),
              QByteArray("\0\1\2", 3));
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Справа.dir/порожня")).isDir());
    const QFileInfo copied(target + QStringLiteral("/TavrinR"));
    EXPECT_TRUE(copied.isExecutable());
    // Compared in whole seconds, because file systems differ in how finely they store times.
    EXPECT_EQ(copied.lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_EQ(Entries(target),
              QStringList({QStringLiteral("TavrinR"), QStringLiteral("Справа.dir")}));

    EXPECT_EQ(observer.Begun, 1);
    EXPECT_EQ(observer.Ended, 1);
    // The program, the oddly named file, .hidden and b.bin. Folders are not counted, not even the
    // empty one.
    EXPECT_EQ(observer.Total.FilesTotal, 4);
    // The small terms are "h", the three bytes of b.bin and the ten bytes of the program's text,
    // 3145759 bytes in all.
    EXPECT_EQ(observer.Total.BytesTotal, 3 * 1024 * 1024 + 17 + 1 + 3 + 10);
    // The last report must reach the totals announced in Begin, so progress ends at exactly full.
    EXPECT_EQ(observer.Last.FilesDone, 4);
    EXPECT_EQ(observer.Last.BytesDone, observer.Total.BytesTotal);
}

// Two files are copied over two older ones; firstAfter and secondAfter are the contents left in
// disc/a and disc/b. The name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct OverwriteCase {
    const char* name;
    std::vector<TOverwriteAnswer> answers;
    bool confirm;
    bool succeeds;
    int questions;
    const char* firstAfter;
    const char* secondAfter;
};

class FileOperationOverwrite : public FileOperation,
                               public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(FileOperationOverwrite, AsksBeforeReplacingAndKeepsWhatTheAnswerKeeps) {
    const OverwriteCase& c = GetParam();
    WriteFile(Path("new/a"), "new a");
    WriteFile(Path("new/b"), "new b");
    WriteFile(Path("disc/a"), "old a");
    WriteFile(Path("disc/b"), "old b");
    TFileOperation op(TFileOpKind::Copy);
    op.SetConfirmOverwrite(c.confirm);
    op.Add(Path("new/a"), Path("disc/a"));
    op.Add(Path("new/b"), Path("disc/b"));
    TScriptedObserver observer;
    observer.Answers.assign(c.answers.begin(), c.answers.end());

    EXPECT_EQ(op.Execute(observer), c.succeeds);
    EXPECT_EQ(observer.Asked.size(), c.questions);
    if (c.questions > 0) {
        // Questions follow the order in which the pairs were added.
        EXPECT_EQ(observer.Asked.first(), Path("disc/a"));
    }
    EXPECT_EQ(ReadFile(Path("disc/a")), c.firstAfter);
    EXPECT_EQ(ReadFile(Path("disc/b")), c.secondAfter);
    EXPECT_EQ(Entries(Path("disc")), QStringList({"a", "b"}));
    EXPECT_TRUE(observer.Errors.isEmpty());
}

using A = TOverwriteAnswer;
// No skips one file and the operation still succeeds; Cancel makes it fail. CancelSecond shows
// that nothing is rolled back: the first file, already replaced, stays new. NotConfirmed has no
// answers, so a question asked there would find none.
INSTANTIATE_TEST_SUITE_P(
    Answers, FileOperationOverwrite,
    ::testing::Values(OverwriteCase{"Yes", {A::Yes, A::Yes}, true, true, 2, "new a", "new b"},
                      OverwriteCase{"YesToAll", {A::YesToAll}, true, true, 1, "new a", "new b"},
                      OverwriteCase{"No", {A::No, A::Yes}, true, true, 2, "old a", "new b"},
                      OverwriteCase{"Cancel", {A::Cancel}, true, false, 1, "old a", "old b"},
                      OverwriteCase{
                          "CancelSecond", {A::Yes, A::Cancel}, true, false, 2, "new a", "old b"},
                      OverwriteCase{"NotConfirmed", {}, false, true, 0, "new a", "new b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileOperation, CancelledCopyLeavesNoHalfFile) {
    // Big enough for the operation to poll for cancelling several times while it copies this one
    // file.
    WriteFile(Path("big.wav"), QByteArray(5 * 1024 * 1024, 'x'));
    WriteFile(Path("disc/big.wav"), "the older copy");
    TFileOperation op(TFileOpKind::Copy);
    op.SetConfirmOverwrite(false);
    op.Add(Path("big.wav"), Path("disc/big.wav"));
    op.Add(Path("big.wav"), Path("disc/second.wav"));
    TScriptedObserver observer;
    observer.CancelAfterPolls = 2;  // within the first file

    EXPECT_FALSE(op.Execute(observer));
    // Cancelling is the user's choice and is not reported as an error.
    EXPECT_TRUE(observer.Errors.isEmpty());
    // The older copy has to survive whole, so the new bytes must not go straight into it.
    EXPECT_EQ(ReadFile(Path("disc/big.wav")), "the older copy");
    // The second pair was never started, and no partial file is left under another name.
    EXPECT_EQ(Entries(Path("disc")), QStringList({"big.wav"}));
    EXPECT_EQ(observer.Ended, 1);
}

TEST_F(FileOperation, FailuresAreShownWithTheSystemMessage) {
    WriteFile(Path("a"), "a");
    WriteFile(Path("not a folder"), "plain file");
    struct Case {
        QString source;
        QString destination;
        const char* reason;
    };
    // A source that does not exist, a destination whose parent is a plain file, and a file copied
    // onto itself.
    const Case cases[] = {
        {Path("missing"), Path("disc/missing"), "немає такого файла або теки"},
        {Path("a"), Path("not a folder/a"), "частина шляху не є текою"},
        {Path("a"), Path("a"), "той самий файл"},
    };
    for (const Case& c : cases) {
        TFileOperation op(TFileOpKind::Copy);
        op.Add(c.source, c.destination);
        TScriptedObserver observer;
        EXPECT_FALSE(op.Execute(observer)) << c.reason;
        ASSERT_EQ(observer.Errors.size(), 1) << c.reason;
        // The message must name the source path as well as the reason.
        EXPECT_TRUE(observer.Errors.first().contains(c.source))
            << observer.Errors.first().toStdString();
        EXPECT_TRUE(observer.Errors.first().contains(QString::fromUtf8(c.reason)))
            << observer.Errors.first().toStdString();
    }
    // Copying a file onto itself must be refused before it is opened for writing, or it would end
    // up empty.
    EXPECT_EQ(ReadFile(Path("a")), "a");
    EXPECT_EQ(ReadFile(Path("not a folder")), "plain file");
}

TEST_F(FileOperation, DeletesFilesAndFoldersWithTheirContentsButNotWhatLinksPointTo) {
    WriteFile(Path("keep/outside.txt"), "outside");
    WriteFile(Path("area/") + kOddName, "1");
    WriteFile(Path("area/.hidden"), "2");
    WriteFile(Path("area/Справа.dir/01.wav"), "3");
    WriteFile(Path("area/Справа.dir/глибше/02.wav"), "4");
    // A link to a folder outside the area: following it while deleting would remove outside.txt.
    ASSERT_TRUE(QFile::link(Path("keep"), Path("area/Справа.dir/link to keep")));
    TFileOperation op(TFileOpKind::Delete);
    // Entries returns a finished list with hidden names, so .hidden is added too.
    for (const QString& name : Entries(Path("area"))) {
        op.Add(Path("area/") + name);
    }
    // Deleting something that is not there counts as done: no error, and no part in the totals.
    op.Add(Path("area/already gone"));
    TScriptedObserver observer;

    ASSERT_TRUE(op.Execute(observer));
    EXPECT_TRUE(observer.Errors.isEmpty());
    EXPECT_TRUE(Entries(Path("area")).isEmpty());
    EXPECT_EQ(ReadFile(Path("keep/outside.txt")), "outside");
    // Two files at the top, two .wav files below and the link, which counts as one item; folders
    // do not count.
    EXPECT_EQ(observer.Total.FilesTotal, 5);
    EXPECT_EQ(observer.Last.FilesDone, 5);
}

}  // namespace
