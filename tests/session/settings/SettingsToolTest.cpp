// tavrin-tool settings set: a per-computer value written with the options dialog's checks, the
// other stored values kept, a refused value writing nothing.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/ToolRunner.h"

namespace {

// Runs the tool against hive files in a temporary folder named through the environment. Nothing is
// kept between runs except what a run wrote there, so a Set followed by Shown checks the stored
// hive and not the memory of one process.
class SettingsTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        // The file object is local, so it is closed when SetUp returns and its bytes are on disk
        // before a test starts the tool.
        QFile hive(MachineHive());
        ASSERT_TRUE(hive.open(QIODevice::WriteOnly));
        hive.write("Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin]\n"
                   "\"RoomNo\"=\"12-а\"\n");
        FEnvironment = EnvironmentWith(QStringLiteral("TAVRIN_MACHINE_HIVE"), MachineHive());
        // The user hive is only named here; the fixture writes no file at that path.
        FEnvironment.insert(QStringLiteral("TAVRIN_USER_HIVE"), FDir.filePath("user.reg"));
        FEnvironment.insert(QStringLiteral("TAVRIN_EXE_DIR"), FDir.path());
    }

    QString MachineHive() const { return FDir.filePath(QStringLiteral("machine.reg")); }

    // Returns the run without checking it, since one test needs exit code 0 and the other a
    // refusal.
    ToolRun Set(const QString& name, const QString& value) {
        return RunTool({"settings", "set", name, value, "--templates",
                        QStringLiteral(TAVRIN_TEMPLATES_DIR)},
                       FEnvironment);
    }

    // A value as "settings show --json" lists it, with its origin.
    QJsonObject Shown(const QString& name) {
        const ToolRun show = RunTool({"settings", "show", "--json"}, FEnvironment);
        for (const QJsonValue& value : show.Json()[QStringLiteral("values")].toArray()) {
            if (value[QStringLiteral("name")] == name) {
                return value.toObject();
            }
        }
        // A name that is not listed gives an empty object, whose members are undefined and equal
        // no expected value, so the comparison fails.
        return {};
    }

    QTemporaryDir FDir;
    QProcessEnvironment FEnvironment;
};

TEST_F(SettingsTool, AValueIsWrittenAsTheDialogWouldStoreItAndTheOthersAreKept) {
    struct Case {
        const char* name;
        const char* text;
        // The JSON type counts as well as the value: true does not equal 1, and QString() stands
        // for an empty string, not for null.
        QJsonValue stored;
    };
    const Case cases[] = {
        {"CourtName", "  Деснянський   районний суд\tміста Чернігова ",
         QStringLiteral("Деснянський районний суд міста Чернігова")},
        {"CourtCity", "м. Чернігів", QStringLiteral("м. Чернігів")},
        {"CourtAddress", "", QString()},
        {"SystemCopyCd", "так", true},
        {"AutoSaveDocumentsDuration", "120", 120},
        {"MinFreeSpace", "10000", 10000},
        {"CourtTrialType", "4", 4},
        {"CdDir", "", QString()},
        {"DocumentsDir", "/srv/court/Документи", QStringLiteral("/srv/court/Документи")},
    };
    // The cases share one hive, so each write after the first meets the values stored before it.
    // In CourtName the outer spaces go, and the run of three spaces and the tab each become one
    // space.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Set(QString::fromUtf8(c.name), QString::fromUtf8(c.text));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject shown = Shown(QString::fromUtf8(c.name));
        EXPECT_EQ(shown[QStringLiteral("value")], c.stored);
        // An empty CdDir or CourtAddress could also be a default; the origin shows that the empty
        // text was really written.
        EXPECT_EQ(shown[QStringLiteral("origin")], QStringLiteral("stored"));
    }
    EXPECT_EQ(Shown(QStringLiteral("RoomNo"))[QStringLiteral("value")], QStringLiteral("12-а"));
}

TEST_F(SettingsTool, AValueTheDialogCouldNotGiveIsRefusedAndNothingIsWritten) {
    QFile hive(MachineHive());
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    const QByteArray before = hive.readAll();
    // Closed so that the same object can be opened again after the runs and read from the start.
    hive.close();
    struct Case {
        const char* name;
        QString text;
        const char* message;
    };
    const Case cases[] = {
        {"MinFreeSpace", "50", "від 100 до 10000"},
        {"MaxStoragePeriod", "много", "від 1 до 100"},
        {"AutoSaveDocumentsDuration", "30", "15, 25, 60, 120, 300 або 600"},
        {"CourtTrialType", "5", "від 0 до 4"},  // the default catalogue has five types
        {"CourtTrialType", "-1", "від 0 до 4"},  // "none" is never stored
        {"DocumentsDir", "Documents", "повним шляхом"},
        {"SystemCopyCd", "maybe", "true або false"},
        {"RoomNo", "5\n6", "одним рядком"},
        {"CourtName", QString(300, u'с'), "довше за 250"},
        {"pLeft", "5", "Немає налаштування комп'ютера «pLeft»"},  // a per-user value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Set(QString::fromUtf8(c.name), c.text);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    // One comparison covers all ten refusals: a write by any of them that changed the file would
    // show here.
    EXPECT_EQ(hive.readAll(), before);
}

}  // namespace
