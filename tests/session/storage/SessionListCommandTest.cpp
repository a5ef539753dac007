// tavrin-tool session name / session list, run as the program.

#include <gtest/gtest.h>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "StorageFixture.h"
#include "session/Util.h"
#include "support/ToolRunner.h"

namespace {

using storage::Day;

// The tool with the dates as the expected texts write them.
ToolRun RunWithDates(const QStringList& args) {
    return RunTool(args, EnvironmentWith(QStringLiteral("TAVRIN_SHORT_DATE_FORMAT"),
                                         QStringLiteral("dd.MM.yyyy")));
}

class SessionListCommand : public storage::StorageTest {
protected:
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
    for (int day : {1, 3, 2}) {
        const QString number = QStringLiteral("%1/2005").arg(day);
        storage::WriteSession(TUtil::SessionFileName(FDir.path(), number, Day(2005, 3, day)),
                              number, Day(2005, 3, day), QStringLiteral("опис\r\nдругий рядок"));
    }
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
    ASSERT_TRUE(QDir().mkpath(unsaved.FolderPath()));
    unsaved.SaveTemp();

    const ToolRun json = RunWithDates(
        {QStringLiteral("session"), QStringLiteral("list"), FDir.path(), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray rows = json.Json().object().value(u"sessions").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value(u"caseNumber").toString(), QStringLiteral("2"));
    EXPECT_TRUE(rows[0].toObject().value(u"unsaved").toBool());
    EXPECT_FALSE(rows[1].toObject().value(u"unsaved").toBool());
    const ToolRun text =
        RunWithDates({QStringLiteral("session"), QStringLiteral("list"), FDir.path()});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.split(u'\n').first().endsWith(u"\tunsaved")) << text.out.toStdString();
}

TEST_F(SessionListCommand, EmptyFolderListsNothingAndAnUnreadableFileIsAnError) {
    const ToolRun empty = RunWithDates(
        {QStringLiteral("session"), QStringLiteral("list"), FDir.path(), QStringLiteral("--json")});
    ASSERT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(CaseNumbers(empty.out).isEmpty());

    QFile bad(Path(QStringLiteral("bad.tvr")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("garbage");
    bad.close();
    const ToolRun broken =
        RunWithDates({QStringLiteral("session"), QStringLiteral("list"), FDir.path()});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains(u"Невідомий формат файла протоколу"));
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
    for (const auto& c : cases) {
        const ToolRun run =
            RunWithDates(QStringList{QStringLiteral("session"), QStringLiteral("name")} + c.args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, QString::fromUtf8(c.out));
    }
    const ToolRun bad =
        RunWithDates({QStringLiteral("session"), QStringLiteral("name"), QStringLiteral("--case"),
                      QStringLiteral("1"), QStringLiteral("--date"), QStringLiteral("14.03.2005")});
    EXPECT_EQ(bad.exitCode, 2);
}

}  // namespace
