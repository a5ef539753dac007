// One writer per session, seen from the windows: two programs on one session, a program that
// died holding one, and a second hearing of the same case on the same day.
#include <QAction>
#include <QListWidget>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include "AppFixture.h"
#include "session/SessionLock.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAction.h"
#include "support/TestFiles.h"

namespace {

using apptest::Day;

// Checks that one program at a time may write a session, with a real second process as the other
// side. StartHolder() runs the child program, which opens the session, reports "holding" and keeps
// it until its standard input ends or it is killed. The first two tests load the same session into
// this process's main window and compare the process id in the lock with the child's or their own.
// The third needs no child: it goes through the dialogs for a case and date that already have a
// file.
class SessionLockWindows : public apptest::AppTest {
protected:
    void TearDown() override {
        // A test that stopped early may leave the child running; it is ended and waited for before
        // the base class tears down.
        if (FHolder.state() != QProcess::NotRunning) {
            FHolder.kill();
            FHolder.waitForFinished(30'000);
        }
        apptest::AppTest::TearDown();
    }

    // A saved session of three entries with sound in its folder.
    QString WriteRecorded() {
        const QString path = WriteSession(QStringLiteral("5"), Day(2005, 3, 5), 3);
        testfiles::Write(path.chopped(4) + QStringLiteral(".dir/01-a.wav"), QByteArray(100, 'w'));
        return path;
    }

    // Another program opens the session in its main window and holds it.
    void StartHolder(const QString& path) {
        FHolder.setProcessChannelMode(QProcess::SeparateChannels);
        FHolder.start(QStringLiteral(TAVRIN_HOLDER_CHILD), {path});
        // An ASSERT here returns only from this function, so callers must check HasFatalFailure()
        // before they go on.
        ASSERT_TRUE(FHolder.waitForStarted(30'000));
        QByteArray out;
        // Output is gathered across reads, because "holding" may arrive in pieces. A child that
        // exits also ends the wait, so a failed start shows at once and not after 60 s; that is
        // why the state is checked again below.
        const bool holding = QTest::qWaitFor(
            [&] {
                out += FHolder.readAllStandardOutput();
                return out.contains("holding") || FHolder.state() == QProcess::NotRunning;
            },
            60'000);
        ASSERT_TRUE(holding && FHolder.state() == QProcess::Running)
            << FHolder.readAllStandardError().toStdString();
    }

    static qint64 LockPid(const QString& path) {
        const auto holder = TSessionLock::HolderOf(path);
        // 0 stands for no holder; a running child never has that process id.
        return holder ? holder->Pid : 0;
    }

    // The actions that write the session, each enabled or not.
    std::vector<bool> WritingActions() {
        Main().UpdateActions();
        std::vector<bool> enabled;
        // Callers compare the result with a vector of 5, so a change to this list changes them
        // too. acRecord is left out: a session of 2005 cannot be recorded into whoever holds it,
        // so it would not turn true with the others.
        for (QAction* action : {Main().acAdd, Main().acActorList, Main().acProperty,
                                Main().acLock, Main().acSaveCd}) {
            enabled.push_back(action->isEnabled());
        }
        return enabled;
    }

    QProcess FHolder;
};

TEST_F(SessionLockWindows, TheSecondProgramOnASessionOnlyReadsItUntilTheFirstCloses) {
    const QString path = WriteRecorded();
    const QByteArray saved = testfiles::Read(path);
    StartHolder(path);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(LockPid(path), FHolder.processId());

    MakeWindows();
    {
        testsupport::TMessageBoxAnswer reason(QMessageBox::Ok);
        auto meeting = TUtil::LoadSession(path);
        // Set on the object in memory only. The file stays unlocked, which the reload further down
        // depends on to find the actions enabled.
        meeting->Locked = true;
        Main().LoadMeeting(std::move(meeting));
        ASSERT_TRUE(reason.Shown().Shown);
        EXPECT_EQ(reason.Shown().Caption, QStringLiteral("Попередження"));
        EXPECT_TRUE(reason.Shown().Text.contains(
            QStringLiteral("відкрите для запису іншою програмою: комп'ютер «%1», процес %2")
                .arg(QSysInfo::machineHostName())
                .arg(FHolder.processId())))
            << reason.Shown().Text.toStdString();
        EXPECT_EQ(reason.Shown().Text, Main().ReadOnlyReason());
    }
    EXPECT_TRUE(Main().windowTitle().endsWith(QStringLiteral(" (лише для читання)")));
    EXPECT_EQ(WritingActions(), std::vector<bool>(5, false));
    EXPECT_FALSE(Main().acRecord->isEnabled());
    EXPECT_TRUE(Main().acOpen->isEnabled() && Main().acPreview->isEnabled());
    ASSERT_EQ(Main().lvLog->rowCount(), 3);

    // An edit tried all the same is refused with the reason.
    Main().show();
    ASSERT_GT(Main().lbAction->count(), 0);
    Main().lvLog->selectRow(1);
    {
        testsupport::TMessageBoxAnswer refused(QMessageBox::Ok);
        const QRect line = Main().lbAction->visualItemRect(Main().lbAction->item(0));
        // The click goes to the viewport because visualItemRect() gives viewport coordinates.
        QTest::mouseClick(Main().lbAction->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          line.center());
        ASSERT_TRUE(refused.Shown().Shown);
        EXPECT_EQ(refused.Shown().Text, Main().ReadOnlyReason());
    }
    EXPECT_EQ(Main().Meeting()->Labels(1).Action, QStringLiteral("Дія 1"));
    EXPECT_FALSE(Main().Meeting()->Modified());
    EXPECT_EQ(LockPid(path), FHolder.processId());

    // The first program closes its session: the second one may now work on it.
    FHolder.closeWriteChannel();
    ASSERT_TRUE(FHolder.waitForFinished(60'000));
    EXPECT_EQ(FHolder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FHolder.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(TSessionLock::LockFileOf(path)));
    {
        testsupport::TMessageBoxAnswer none(QMessageBox::Ok, 500);
        Main().LoadMeeting(TUtil::LoadSession(path));
        EXPECT_FALSE(none.Shown().Shown) << none.Shown().Text.toStdString();
    }
    EXPECT_TRUE(Main().ReadOnlyReason().isEmpty());
    EXPECT_EQ(WritingActions(), std::vector<bool>(5, true));
    EXPECT_EQ(LockPid(path), QCoreApplication::applicationPid());
    // The bytes are those from before the child started: neither holding the session nor handing
    // it over rewrites the file.
    EXPECT_EQ(testfiles::Read(path), saved);

    // Closing the window gives the session up.
    EXPECT_TRUE(Main().close());
    EXPECT_FALSE(QFile::exists(TSessionLock::LockFileOf(path)));
}

TEST_F(SessionLockWindows, ALockLeftByAProgramThatDiedIsTakenOverAfterTheQuestion) {
    const QString path = WriteRecorded();
    StartHolder(path);
    if (HasFatalFailure()) {
        return;
    }
    // Kept before the kill, as processId() returns 0 once the process has ended.
    const qint64 dead = FHolder.processId();
    FHolder.kill();
    // On Unix a killed child keeps its process id until its parent collects it, so the wait is
    // needed before the holder can count as gone.
    ASSERT_TRUE(FHolder.waitForFinished(30'000));
    ASSERT_EQ(LockPid(path), dead);  // a killed program gives nothing up

    MakeWindows();
    testsupport::TMessageBoxAnswer question(QMessageBox::Yes);
    Main().LoadMeeting(TUtil::LoadSession(path));
    ASSERT_TRUE(question.Shown().Shown);
    EXPECT_EQ(question.Shown().Caption, QStringLiteral("Запит"));
    EXPECT_TRUE(question.Shown().Text.contains(
        QStringLiteral("заблоковане програмою, яка вже не працює: комп'ютер «%1», процес %2")
            .arg(QSysInfo::machineHostName())
            .arg(dead)))
        << question.Shown().Text.toStdString();
    EXPECT_TRUE(Main().ReadOnlyReason().isEmpty());
    EXPECT_EQ(WritingActions(), std::vector<bool>(5, true));
    EXPECT_EQ(LockPid(path), QCoreApplication::applicationPid());
}

// The same case heard twice on one day: Enter on the name question keeps the first hearing and
// names the second one with a number; both are saved side by side.
TEST_F(SessionLockWindows, TheSameCaseTwiceOnOneDayKeepsBothHearings) {
    const QString first = TUtil::SessionFileName(Docs, QStringLiteral("5"), Day(2005, 3, 5));
    // The rename gives the file the name the program builds for case 5 on that date, so that the
    // new hearing collides with it.
    ASSERT_TRUE(QFile::rename(WriteSession(QStringLiteral("5"), Day(2005, 3, 5), 3), first));
    const QString sound = first.chopped(4) + QStringLiteral(".dir/01-a.wav");
    testfiles::Write(sound, QByteArray(100, 'w'));
    const QByteArray firstBytes = testfiles::Read(first);

    MakeWindows();
    Start().show();
    Settle();
    // All three answers are in place before btnNew is clicked: the click leads through the new
    // session's form, the name question and the main window, and the checks after it do not wait.
    testsupport::TModalAction fill(QStringLiteral("NewFrm"), [](QWidget& w) {
        auto& form = static_cast<TNewFrm&>(w);
        form.edNumDela->setText(QStringLiteral("5"));
        form.dtpDate->setDate(QDate(2005, 3, 5));
        form.btnOk->click();
    });
    testsupport::TMessageBoxAnswer name(QMessageBox::No);
    QString current;
    testsupport::TModalAction inMain(QStringLiteral("MainForm"), [&](QWidget& w) {
        auto& form = static_cast<TMainForm&>(w);
        // Read here because the callback closes the window before the test body goes on.
        current = form.Meeting()->FileName;
        // Tells the second hearing from the first when the files are loaded again.
        form.Meeting()->CaseDescription = QStringLiteral("Друге засідання");
        form.Meeting()->SetModified(true);
        form.acSave->trigger();
        form.close();
    });
    Start().btnNew->click();
    ASSERT_TRUE(fill.Done());
    ASSERT_TRUE(name.Shown().Shown);
    EXPECT_TRUE(name.Shown().Text.startsWith(
        QStringLiteral("Засідання з таким ім'ям існує. Перезаписати?")));
    EXPECT_EQ(name.Shown().DefaultButton, QMessageBox::No);
    ASSERT_TRUE(inMain.Done());

    // The number goes before the extension: x.tvr gives x_2.tvr.
    const QString second = first.chopped(4) + QStringLiteral("_2.tvr");
    EXPECT_EQ(current, second);
    EXPECT_EQ(testfiles::Read(first), firstBytes);
    EXPECT_TRUE(QFile::exists(sound));
    EXPECT_EQ(TUtil::LoadSession(first)->LabelCount(), 3);
    const auto hearing = TUtil::LoadSession(second);
    EXPECT_EQ(hearing->CaseNumber, QStringLiteral("5"));
    EXPECT_EQ(hearing->CaseDescription, QStringLiteral("Друге засідання"));

    // Both are there to open.
    Last().FillFolder(Docs);
    EXPECT_EQ(Last().lvProtocols->topLevelItemCount(), 2);
}

}  // namespace
