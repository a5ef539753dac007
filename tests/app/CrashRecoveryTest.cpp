// A hearing survives a crash of the program: a recording killed with SIGKILL is found again
// through "Минуле засідання", its temporary copy is taken, the interrupted recording is
// recovered from the session folder, and every journal entry the window showed is there and
// plays at its place: killed after autosaves and rollovers, in the first seconds of a new
// hearing before any autosave, and right after an entry.
#include <QAction>
#include <QProcess>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "AppFixture.h"
#include "session/RecordingRecovery.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAction.h"

namespace {

// Given to the child as the new session's case number and looked up in the open dialog later, so
// both sides must use this one value.
const QString kCaseNumber = QStringLiteral("13/2024");

// A recording killed: its autosave settings, the child's arguments after the case number
// (ROLLOVER-MS KILL-MS [ENTRY-MS...], a phonogram lasting ROLLOVER-MS) and what the recovered
// session holds.
struct TCrash {
    const char* name;
    QStringList machineValues;
    QStringList childArguments;
    int entries;  // with the start and end markers
    int phonogramsAtLeast;
};

const QString kAutosaveOff = QStringLiteral("\"AutoSaveDocuments\"=dword:00000000");
const QString kAutosaveOn = QStringLiteral("\"AutoSaveDocuments\"=dword:00000001");
const QString kMaxDurationOneMinute = QStringLiteral("\"udMaxDuration\"=dword:00000001");

const TCrash kCrashes[] = {
    // Phonograms of 2 s, autosaved every second, one entry in each of the first three.
    {"AfterAutosavesAndRollovers",
     {kAutosaveOn, QStringLiteral("\"AutoSaveDocumentsDuration\"=dword:00000001")},
     {QStringLiteral("2000"), QStringLiteral("0")},
     5,
     3},
    // Without autosave, 3 s into a new hearing with two entries.
    {"InTheFirstSecondsOfANewHearing",
     {kAutosaveOff},
     {QStringLiteral("60000"), QStringLiteral("3000"), QStringLiteral("1000"),
      QStringLiteral("2000")},
     4,
     1},
    // Autosaved at 15 s, phonograms of 8 s, killed at 20 s just after the third entry.
    {"RightAfterAnEntry",
     {kAutosaveOn, QStringLiteral("\"AutoSaveDocumentsDuration\"=dword:0000000f")},
     {QStringLiteral("8000"), QStringLiteral("20000"), QStringLiteral("5000"),
      QStringLiteral("12000"), QStringLiteral("20000")},
     5,
     3},
};

class CrashRecovery : public apptest::AppTest, public ::testing::WithParamInterface<TCrash> {
protected:
    // The session's phonograms and journal, for a failure's message.
    static std::string Describe(const TMeeting& m) {
        QString text;
        for (int i = 0; i < m.PhonogramCount(); ++i) {
            text += QStringLiteral("\nphonogram %1 %2 ms")
                        .arg(m.Phonograms(i).FileName)
                        .arg(m.Phonograms(i).Duration);
        }
        for (int i = 0; i < m.LabelCount(); ++i) {
            text += QStringLiteral("\nentry %1 %2 @ %3 ms")
                        .arg(m.Labels(i).Action, m.Labels(i).PhonogramFile)
                        .arg(m.Labels(i).Offset);
        }
        return text.toStdString();
    }

    // Runs the recording child until it is ready to be killed, then kills it (SIGKILL).
    void RecordAndKill(const QStringList& arguments) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(TAVRIN_CRASH_CHILD), QStringList{kCaseNumber} + arguments);
        ASSERT_TRUE(child.waitForStarted(30'000));
        QByteArray out;
        const bool ready = QTest::qWaitFor(
            [&] {
                out += child.readAllStandardOutput();
                return out.contains("ready") || child.state() == QProcess::NotRunning;
            },
            120'000);
        const bool running = child.state() == QProcess::Running;
        child.kill();
        child.waitForFinished(30'000);
        ASSERT_TRUE(ready && running) << "the child ended before it was killed: "
                                      << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    // The recovered session: every entry made before the kill, between the recording's
    // markers, each playing at its place.
    void HoldsEveryEntryAndPlaysIt(TMainForm& form, const TCrash& crash) {
        const TMeeting& m = *form.Meeting();
        EXPECT_FALSE(m.Locked);
        EXPECT_TRUE(m.Modified());
        ASSERT_GE(m.PhonogramCount(), crash.phonogramsAtLeast) << Describe(m);
        ASSERT_EQ(m.LabelCount(), crash.entries) << Describe(m);
        EXPECT_TRUE(m.Labels(0).IsStartLabel());
        EXPECT_TRUE(m.Labels(crash.entries - 1).IsEndLabel());
        for (int row = 0; row < m.LabelCount(); ++row) {
            PlaysAtItsPlace(form, row);
        }
    }

    // Double-clicks a journal row and waits for the sound to pass the entry's track position.
    void PlaysAtItsPlace(TMainForm& form, int row) {
        SCOPED_TRACE(row);
        const TMeeting& m = *form.Meeting();
        // A position counts along the sound of the whole session, an offset within one phonogram.
        // Turning the entry's position back into a phonogram must give the entry's own file and
        // offset.
        const qint32 position = m.LabelPosition(row);
        const TTimeLabel& entry = m.Labels(row);
        const auto place = m.PositionToPhonogram(position);
        ASSERT_TRUE(place) << Describe(m);
        EXPECT_EQ(place->FileName, entry.PhonogramFile);
        EXPECT_EQ(place->Offset, entry.Offset);
        if (entry.IsEndLabel()) {
            return;  // the end of the sound: nothing plays after it
        }

        // Set up before playback starts, so that a message box would be answered and not block the
        // test; the check below demands that none was shown.
        testsupport::TMessageBoxAnswer missing(QMessageBox::Ok, 20'000);
        form.acStop->trigger();
        // The rectangle is in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the table.
        const QRect cell = form.lvLog->visualItemRect(form.lvLog->item(row, 0));
        QTest::mouseClick(form.lvLog->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(form.lvLog->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // Passing the position by 100 ms shows that the sound runs and that the slider was not
        // merely set there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.tbPlay->value() >= position + 100; }, 20'000))
            << "playback did not reach " << position;
        // Catches playback that began too far on: for an entry at 4300 the slider must stop
        // between 4400 and 6800.
        EXPECT_LE(form.tbPlay->value(), position + 2500);
        EXPECT_FALSE(missing.Shown().Shown) << missing.Shown().Text.toStdString();
        form.acStop->trigger();
    }
};

TEST_P(CrashRecovery, AKilledRecordingIsFoundRecoveredAndPlaysEveryEntry) {
    const TCrash& crash = GetParam();
    WriteMachineHive(crash.machineValues, {kMaxDurationOneMinute});
    RecordAndKill(crash.childArguments);
    if (HasFatalFailure()) {
        return;
    }

    MakeWindows();
    Start().show();
    Settle();
    bool listed = false;
    testsupport::TModalAction open(QStringLiteral("LastFrm"), [&](QWidget& w) {
        auto& form = static_cast<TLastFrm&>(w);
        const QList<QTreeWidgetItem*> rows =
            form.lvProtocols->findItems(kCaseNumber, Qt::MatchExactly, 0);
        listed = rows.size() == 1;
        if (!listed) {
            form.reject();
            return;
        }
        form.lvProtocols->setCurrentItem(rows.first());
        form.btnOk->click();
    });
    // The killed program's lock is taken over, the temporary copy is taken, and the user told
    // of the recovered recording.
    testsupport::TMessageBoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    bool checked = false;
    testsupport::TModalAction inMain(
        QStringLiteral("MainForm"),
        [&](QWidget& w) {
            auto& form = static_cast<TMainForm&>(w);
            HoldsEveryEntryAndPlaysIt(form, crash);
            checked = !HasFailure();
            // Closed whatever the checks found, so that a failure does not hang the test.
            form.Meeting()->SetModified(false);
            form.close();
        },
        30'000);
    Start().btnLast->click();
    ASSERT_TRUE(open.Done());
    ASSERT_TRUE(listed) << "the session is not in the open dialog";
    ASSERT_EQ(answers.Shown().size(), 3u);
    EXPECT_TRUE(answers.Shown()[0].Text.contains(QStringLiteral("програмою, яка вже не працює")))
        << answers.Shown()[0].Text.toStdString();
    EXPECT_EQ(answers.Shown()[1].Text,
              QStringLiteral("Засідання має тимчасовий незбережений файл. Відкрити?"));
    EXPECT_EQ(answers.Shown()[2].Text, recordingrecovery::RecoveredNotice);
    ASSERT_TRUE(inMain.Done());
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Killed, CrashRecovery, ::testing::ValuesIn(kCrashes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
