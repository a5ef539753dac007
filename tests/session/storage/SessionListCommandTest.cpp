// tavrin-tool session name / session list / session lock, run as the program.

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include "StorageFixture.h"
#include "session/SessionLock.h"
#include "session/Util.h"
#include "support/ToolRunner.h"

namespace {

using storage::Day;

// The tool with the dates as the expected texts write them.
ToolRun RunWithDates(const QStringList& args) {
    // The format is fixed so that the date column does not depend on the machine's locale. It does
    // not change what --date accepts: 14.03.2005 is still refused below.
    return RunTool(args, EnvironmentWith(QStringLiteral("TAVRIN_SHORT_DATE_FORMAT"),
                                         QStringLiteral("dd.MM.yyyy")));
}

class SessionListCommand : public storage::StorageTest {
protected:
    // Keeps the order of the "sessions" array, so comparing the result checks the sorting too.
    // Text that is not valid JSON also gives an empty list, so the tests check the exit code as
    // well.
    QStringList CaseNumbers(const QString& json) {
        QStringList numbers;
        for (const QJsonValue& row :
             QJsonDocument::fromJson(json.toUtf8()).object().value(u"sessions").toArray()) {
            numbers.append(row.toObject().value(u"caseNumber").toString());
        }
        return numbers;
    }
};

TEST_F(SessionListCommand, ListsNewestHearingFirst) {
    // Written as 1, 3, 2 so that the expected 3, 2, 1 is neither the order of writing nor its
    // reverse, and the file names in ascending order would give 1, 2, 3. The description has a
    // line break for the text form to fold.
    for (int day : {1, 3, 2}) {
        const QString number = QStringLiteral("%1/2005").arg(day);
        storage::WriteSession(TUtil::SessionFileName(FDir.path(), number, Day(2005, 3, day)),
                              number, Day(2005, 3, day), QStringLiteral("опис\r\nдругий рядок"));
    }
    // Its date, 9 March, is the newest, so it would head the list if files with a leading dot were
    // listed.
    storage::WriteSession(Path(QStringLiteral(".hidden.tvr")), QStringLiteral("hidden"),
                          Day(2005, 3, 9));
    const ToolRun json = RunWithDates(
        {QStringLiteral("session"), QStringLiteral("list"), FDir.path(), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_EQ(CaseNumbers(json.out),
              (QStringList{QStringLiteral("3/2005"), QStringLiteral("2/2005"),
                           QStringLiteral("1/2005")}));
    const ToolRun text =
        RunWithDates({QStringLiteral("session"), QStringLiteral("list"), FDir.path()});
    ASSERT_EQ(text.exitCode, 0);
    // Tabs part the case number, date, description and file name. The line break in the
    // description has become one space, which keeps a session on one line, and the slash of 3/2005
    // is an underscore in the file name. Only the start is compared, because two more rows follow.
    EXPECT_TRUE(text.out.startsWith(QStringLiteral(
        "3/2005\t03.03.2005\tопис другий рядок\tСправа №3_2005 вiд 03-03-2005.tvr\n")))
        << text.out.toStdString();
}

// A hearing that was never saved is listed from its temporary copy, as the open dialog lists it.
TEST_F(SessionListCommand, AHearingThereOnlyAsItsTemporaryCopyIsListedAsUnsaved) {
    storage::WriteSession(TUtil::SessionFileName(FDir.path(), QStringLiteral("1"), Day(2005, 3, 1)),
                          QStringLiteral("1"), Day(2005, 3, 1));
    TMeeting unsaved;
    unsaved.FileName = TUtil::SessionFileName(FDir.path(), QStringLiteral("2"), Day(2005, 3, 2));
    unsaved.CaseNumber = QStringLiteral("2");
    unsaved.HearingDate = Day(2005, 3, 2);
    // The temporary copy goes into the session's own folder, so that folder is made first. The
    // session file itself is not written, which is what makes the hearing unsaved.
    ASSERT_TRUE(QDir().mkpath(unsaved.FolderPath()));
    unsaved.SaveTemp();

    const ToolRun json = RunWithDates(
        {QStringLiteral("session"), QStringLiteral("list"), FDir.path(), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray rows = json.Json().object().value(u"sessions").toArray();
    ASSERT_EQ(rows.size(), 2);
    // The unsaved hearing is a day later than the saved one, so it comes first: temporary copies
    // are sorted by date among the saved sessions.
    EXPECT_EQ(rows[0].toObject().value(u"caseNumber").toString(), QStringLiteral("2"));
    EXPECT_TRUE(rows[0].toObject().value(u"unsaved").toBool());
    EXPECT_FALSE(rows[1].toObject().value(u"unsaved").toBool());
    const ToolRun text =
        RunWithDates({QStringLiteral("session"), QStringLiteral("list"), FDir.path()});
    ASSERT_EQ(text.exitCode, 0);
    // The text form marks an unsaved hearing with an extra last column. The output is split first
    // so that the check looks at the end of the row and not of the whole text.
    EXPECT_TRUE(text.out.split(u'\n').first().endsWith(u"\tunsaved")) << text.out.toStdString();
}

TEST_F(SessionListCommand, AnEmptyFolderListsNothingAndAMissingOneIsNamed) {
    const ToolRun empty = RunWithDates(
        {QStringLiteral("session"), QStringLiteral("list"), FDir.path(), QStringLiteral("--json")});
    // A folder with no sessions is a success, unlike the missing folder below, which gives exit
    // code 1 and a message with its path.
    ASSERT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(CaseNumbers(empty.out).isEmpty());
    EXPECT_TRUE(empty.Json().object().value(u"damaged").toArray().isEmpty());

    const QString missing = Path(QStringLiteral("missing"));
    const ToolRun run = RunWithDates({QStringLiteral("session"), QStringLiteral("list"), missing});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.trimmed(),
              QStringLiteral("tavrin-tool: Не вдалося відкрити теку «%1»: немає такого файла або "
                             "теки")
                  .arg(missing));
}

// Damaged files do not hide the good ones: every good session is listed, newest first, and
// each damaged file is reported with its message; the exit status says that some were.
TEST_F(SessionListCommand, ListsEveryGoodSessionAndReportsEachDamagedFile) {
    storage::WriteSession(Path(QStringLiteral("a.tvr")), QStringLiteral("1"), Day(2005, 3, 1));
    storage::WriteSession(Path(QStringLiteral("c.tvr")), QStringLiteral("3"), Day(2005, 3, 3));
    QFile whole(Path(QStringLiteral("c.tvr")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The damaged files are made from the bytes of a good one. The cut at 700 bytes does damage
    // only while the good file is longer than that; "TVR11" replaces exactly the first five bytes,
    // so everything after them keeps its offset.
    const QByteArray good = whole.readAll();
    whole.close();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } damaged[] = {
        {"cut.tvr", good.left(700),
         "Файл засідання «%1» пошкоджений: він закінчується раніше, ніж указують його записи"},
        {"foreign.tvr", QByteArray("TVR11") + good.mid(5), "Невідомий формат файла протоколу «%1»"},
        {"empty.tvr", QByteArray(), "Файл засідання «%1» порожній"},
    };
    QMap<QString, QString> expected;  // file -> message
    for (const auto& d : damaged) {
        const QString path = Path(QString::fromLatin1(d.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(d.bytes);
        file.close();
        expected.insert(path, QString::fromUtf8(d.message).arg(path));
    }
    // Written after the damaged files and dated between the other two, so the expected 3, 2, 1
    // does not follow the order of writing.
    storage::WriteSession(Path(QStringLiteral("b.tvr")), QStringLiteral("2"), Day(2005, 3, 2));

    const ToolRun json = RunWithDates(
        {QStringLiteral("session"), QStringLiteral("list"), FDir.path(), QStringLiteral("--json")});
    // The exit code is 1 although the output is complete, so a caller has to read the JSON in
    // spite of the failure status.
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(CaseNumbers(json.out), (QStringList{"3", "2", "1"}));
    QMap<QString, QString> reported;
    for (const QJsonValue& row :
         json.Json().object().value(u"damaged").toArray()) {
        reported.insert(row[u"file"].toString(), row[u"message"].toString());
    }
    // Both sides are maps keyed by the full path, so the order in which damaged files are reported
    // does not matter.
    EXPECT_EQ(reported, expected);

    const ToolRun text = RunWithDates({QStringLiteral("session"), QStringLiteral("list"), FDir.path()});
    EXPECT_EQ(text.exitCode, 1);
    QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    // Three sessions come first, then three damaged files, one line each; the indexes below rest
    // on this.
    ASSERT_EQ(lines.size(), 6) << text.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("3\t03.03.2005\t"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1\t01.03.2005\t"))) << lines[2].toStdString();
    // Both lists are sorted before the comparison, as the order of the damaged lines is left open.
    // These lines carry the bare file name, though the message inside them has the full path.
    QStringList damagedLines = lines.mid(3);
    damagedLines.sort();
    QStringList expectedLines;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        expectedLines
            << QStringLiteral("damaged\t%1\t%2").arg(QFileInfo(it.key()).fileName(), it.value());
    }
    expectedLines.sort();
    EXPECT_EQ(damagedLines, expectedLines);
}

TEST(SessionNameCommand, PrintsTheNameOrThePathInAFolder) {
    const struct {
        QStringList args;
        const char* out;
    } cases[] = {
        {{QStringLiteral("--case"), QStringLiteral("2-115/2005"), QStringLiteral("--date"),
          QStringLiteral("2005-03-14")},
         "Справа №2-115_2005 вiд 14-03-2005.tvr\n"},
        {{QStringLiteral("--case"), QStringLiteral("12/3:4"), QStringLiteral("--date"),
          QStringLiteral("2005-03-14"), QStringLiteral("--folder"), QStringLiteral("/srv/a")},
         "/srv/a/Справа №12_3_4 вiд 14-03-2005.tvr\n"},
    };
    // Slash and colon each become an underscore, so 12/3:4 gives 12_3_4, while the hyphen of 2-115
    // stays. The date is given as 2005-03-14 and written as 14-03-2005. With --folder the output
    // is the whole path; the test does not create /srv/a.
    for (const auto& c : cases) {
        const ToolRun run =
            RunWithDates(QStringList{QStringLiteral("session"), QStringLiteral("name")} + c.args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.out);
    }
    const ToolRun bad =
        RunWithDates({QStringLiteral("session"), QStringLiteral("name"), QStringLiteral("--case"),
                      QStringLiteral("1"), QStringLiteral("--date"), QStringLiteral("14.03.2005")});
    // A date in the wrong form gives 2, apart from the 1 that a folder that cannot be opened
    // gives.
    EXPECT_EQ(bad.exitCode, 2);
}

// The name a second hearing that day gets, and who holds a session, as the program sees them.
TEST_F(SessionListCommand, NamesTheNextFreeHearingAndTellsWhoHoldsASession) {
    const QString own = TUtil::SessionFileName(FDir.path(), QStringLiteral("5"), Day(2005, 3, 5));
    const QStringList name{QStringLiteral("session"), QStringLiteral("name"),
                           QStringLiteral("--case"),  QStringLiteral("5"),
                           QStringLiteral("--date"),  QStringLiteral("2005-03-05"),
                           QStringLiteral("--folder"), FDir.path(),
                           QStringLiteral("--free")};
    // No session file exists and nobody holds the name, so the first choice is free and comes
    // without a suffix.
    EXPECT_EQ(RunWithDates(name).out.trimmed(), own);
    const QStringList lock{QStringLiteral("session"), QStringLiteral("lock"), own};
    EXPECT_EQ(RunWithDates(lock).out, QStringLiteral("free\n"));

    // The lock is taken in the test's own process and kept in a local until the test ends, so both
    // runs below meet a session held by another process.
    const TSessionLock::TAttempt held = TSessionLock::Take(own);
    ASSERT_TRUE(held.Lock);
    // The session file still does not exist, so the lock alone makes the name taken. Dropping the
    // four characters of ".tvr" leaves the stem for "_2.tvr".
    EXPECT_EQ(RunWithDates(name).out.trimmed(),
              own.chopped(4) + QStringLiteral("_2.tvr"));
    const ToolRun state = RunWithDates(lock);
    // A held session is an answer and not an error, hence exit code 0; the holder's description
    // must match what the test process reads for the same path.
    EXPECT_EQ(state.exitCode, 0);
    EXPECT_EQ(state.out.trimmed(),
              QStringLiteral("held\t") + TSessionLock::HolderOf(own)->Describe());
}

}  // namespace
