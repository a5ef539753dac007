// A hearing survives a crash of the program: a recording killed after an autosave is found
// again through "Минуле засідання", its temporary copy is taken, the interrupted recording is
// recovered from the session folder, and every journal entry plays at its place.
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

const QString kCaseNumber = QStringLiteral("13/2024");

class CrashRecovery : public apptest::AppTest {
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

    // Runs the recording child until it has autosaved its entries, then kills it (SIGKILL).
    void RecordAndKill() {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QStringLiteral(TAVRIN_CRASH_CHILD), {kCaseNumber, QStringLiteral("2000")});
        ASSERT_TRUE(child.waitForStarted(30'000));
        QByteArray out;
        const bool autosaved = QTest::qWaitFor(
            [&] {
                out += child.readAllStandardOutput();
                return out.contains("autosaved") || child.state() == QProcess::NotRunning;
            },
            90'000);
        const bool running = child.state() == QProcess::Running;
        child.kill();
        child.waitForFinished(30'000);
        ASSERT_TRUE(autosaved && running) << "the child ended before it autosaved: "
                                          << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    // Double-clicks a journal row and waits for the sound to pass the entry's track position.
    void PlaysAtItsPlace(TMainForm& form, int row) {
        SCOPED_TRACE(row);
        const TMeeting& m = *form.Meeting();
        const qint32 position = m.LabelPosition(row);
        const TTimeLabel& entry = m.Labels(row);
        const auto place = m.PositionToPhonogram(position);
        ASSERT_TRUE(place) << Describe(m);
        EXPECT_EQ(place->FileName, entry.PhonogramFile);
        EXPECT_EQ(place->Offset, entry.Offset);
        if (entry.IsEndLabel()) {
            return;  // the end of the sound: nothing plays after it
        }

        testsupport::TMessageBoxAnswer missing(QMessageBox::Ok, 20'000);
        form.acStop->trigger();
        const QRect cell = form.lvLog->visualItemRect(form.lvLog->item(row, 0));
        QTest::mouseClick(form.lvLog->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(form.lvLog->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.tbPlay->value() >= position + 100; }, 20'000))
            << "playback did not reach " << position;
        EXPECT_LE(form.tbPlay->value(), position + 2500);
        EXPECT_FALSE(missing.Shown().Shown) << missing.Shown().Text.toStdString();
        form.acStop->trigger();
    }
};

TEST_F(CrashRecovery, AKilledRecordingIsFoundRecoveredAndPlaysEveryEntry) {
    WriteMachineHive({QStringLiteral("\"AutoSaveDocuments\"=dword:00000001"),
                      QStringLiteral("\"AutoSaveDocumentsDuration\"=dword:00000001")},
                     {QStringLiteral("\"udMaxDuration\"=dword:00000001")});
    RecordAndKill();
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
            const TMeeting& m = *form.Meeting();
            EXPECT_FALSE(m.Locked);
            EXPECT_TRUE(m.Modified());
            ASSERT_GE(m.PhonogramCount(), 3);
            ASSERT_EQ(m.LabelCount(), 5);
            EXPECT_TRUE(m.Labels(0).IsStartLabel());
            EXPECT_TRUE(m.Labels(4).IsEndLabel());
            for (int row = 0; row < m.LabelCount(); ++row) {
                PlaysAtItsPlace(form, row);
            }
            checked = true;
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

}  // namespace
