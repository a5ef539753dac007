// The reader edition: everything of the full edition holds except the differences tested here.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimeEdit>

#include "AppFixture.h"
#include "SoundSession.h"
#include "app/AppHelp.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAction.h"

namespace {

using apptest::Day;
using apptest::kMegabyte;

// Runs the program's windows in the edition that only opens and plays sessions, and checks what it
// hides, disables or leaves unwritten. Each test calls MakeWindows() before it touches the main
// window or the start dialog, and several then load a session of three entries through
// LoadShown(). Modal boxes and dialogs are answered by objects set up before the call that may
// bring them up. Where nothing may be written, the test compares the disk with its earlier state
// or looks for a file that must not be there.
class ReaderEdition : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against the
        // full edition.
        ASSERT_FALSE(TUtil::IsFullEdition);
        apphelp::SetHelpFile(apphelp::DefaultHelpFile);
    }

    // A session of the archive with a session folder, made current and shown.
    QString LoadShown() {
        const QString path = WriteSession(QStringLiteral("8"), Day(2005, 2, 1), 3);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns a QString. The folder is named by replacing the last four
        // characters: x.tvr gives x.dir.
        EXPECT_TRUE(QDir().mkpath(path.chopped(4) + QStringLiteral(".dir")));
        Main().LoadMeeting(TUtil::LoadSession(path));
        // A child widget of a window not yet shown reports isVisible() as false whatever its own
        // state, so checks for hidden widgets mean something only after this.
        Main().show();
        Settle();
        return path;
    }
};

TEST_F(ReaderEdition, SettingsAreTheDefaultsWhateverTheStoreHolds) {
    // Written before the windows are made, so that the values are there to be read. The dword is
    // hexadecimal: 400 is 1024, which cannot be mistaken for the expected 150.
    WriteMachineHive(
        {QStringLiteral("\"MinFreeSpace\"=dword:00000400"), QStringLiteral("\"RoomNo\"=\"9\"")});
    MakeWindows();
    EXPECT_EQ(Settings().MinFreeSpace(), 150);
    EXPECT_TRUE(Settings().RoomNo().isEmpty());
    // The store's DocumentsDir is ignored too.
    EXPECT_EQ(Settings().DocumentsDir(), ExeDir + QStringLiteral("/Documents"));
}

TEST_F(ReaderEdition, MainWindowHidesHelpAndDisablesTheEditingControls) {
    MakeWindows();
    LoadShown();
    EXPECT_FALSE(Main().miContents->isVisible());
    EXPECT_FALSE(Main().miSeparator->isVisible());
    EXPECT_TRUE(apphelp::HelpFile().isEmpty());
    EXPECT_FALSE(Main().cbCourtTrialTypeList->isEnabled());
    EXPECT_FALSE(Main().lbAction->isEnabled());
    EXPECT_FALSE(Main().lbActors->isEnabled());
    EXPECT_FALSE(Main().mComment->isEnabled());
    EXPECT_FALSE(Main().lblCommentLeft->isVisible());
}

TEST_F(ReaderEdition, EditingActionsAreAlwaysDisabled) {
    MakeWindows();
    LoadShown();
    // Even with unsaved changes and an ordinary journal row selected.
    Main().Meeting()->SetModified(true);
    Main().lvLog->selectRow(1);
    Main().UpdateActions();
    TMainForm& m = Main();
    for (QAction* action : {m.acNew, m.acSave, m.acSaveCd, m.acActorList, m.acTemplate, m.acAdd,
                            m.acOptions, m.acProperty, m.acLock, m.acDelete, m.acRecord}) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    }
    EXPECT_FALSE(m.dtpLabel->isEnabled());
    // Reading must stay possible: without this half, a window with everything disabled would pass.
    for (QAction* action : {m.acOpen, m.acExit, m.acVolume, m.acAbout, m.acPrint, m.acPreview}) {
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
}

TEST_F(ReaderEdition, AutosaveNeverWrites) {
    MakeWindows();
    LoadShown();
    Main().Meeting()->SetModified(true);
    Main().AutoSaveTick();
    EXPECT_FALSE(QFileInfo::exists(Main().Meeting()->TempFileName()));
}

TEST_F(ReaderEdition, ClosingWritesNeitherTheSessionNorTheSettings) {
    MakeWindows();
    const QString path = LoadShown();
    const QDateTime before = QFileInfo(path).lastModified();
    Main().Meeting()->SetModified(true);
    // In place before close(), which a modal question would hold up. A box that came would be
    // answered Yes and then fail the check of Shown below.
    testsupport::TMessageBoxAnswer answer(QMessageBox::Yes, 500);
    EXPECT_TRUE(Main().close());
    EXPECT_FALSE(answer.Shown().Shown);
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
    EXPECT_FALSE(QFileInfo::exists(UserHive));
}

TEST_F(ReaderEdition, StartDialogOpensAPastSessionAtOnceAndCancelEndsTheProgram) {
    WriteSession(QStringLiteral("1"), Day(2005, 3, 1));
    // The edition's folder (beside the program) is there, so nothing is to be said about it.
    ASSERT_TRUE(QDir().mkpath(ExeDir + QStringLiteral("/Documents")));
    MakeWindows(1 * kMegabyte);
    QSignalSpy finished(&Start(), &QDialog::finished);
    bool newDisabled = false;
    QString title;
    // Must exist before Start().show(): the open dialog is modal, so its state is read and it is
    // rejected from inside the callback, while it is up.
    testsupport::TModalAction cancel(QStringLiteral("LastFrm"), [&](QWidget& w) {
        newDisabled = !Start().btnNew->isEnabled();
        title = w.windowTitle();
        static_cast<QDialog&>(w).reject();
    });
    // No free-space warning in this edition, though there is almost no space.
    testsupport::TMessageBoxAnswer warning(QMessageBox::Ok, 1000);
    Start().show();
    // Bounded, so that a dialog that never comes fails the ASSERT below instead of hanging the
    // test.
    for (int i = 0; i < 100 && !cancel.Done(); ++i) {
        Settle(20);
    }
    ASSERT_TRUE(cancel.Done());
    EXPECT_TRUE(newDisabled);
    EXPECT_EQ(title, QStringLiteral("Відкрити засідання"));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(warning.Shown().Shown);
}

TEST_F(ReaderEdition, AFolderThatDoesNotExistIsSaidAndTheOpenDialogStillComes) {
    MakeWindows();
    const QString folder = ExeDir + QStringLiteral("/Documents");
    ASSERT_FALSE(QFileInfo::exists(folder));
    QString listed;
    testsupport::TModalAction cancel(QStringLiteral("LastFrm"), [&](QWidget& w) {
        listed = Last().edPath->text();
        static_cast<QDialog&>(w).reject();
    });
    testsupport::TMessageBoxAnswer warning(QMessageBox::Ok);
    Start().show();
    for (int i = 0; i < 100 && !cancel.Done(); ++i) {
        Settle(20);
    }
    ASSERT_TRUE(cancel.Done());
    ASSERT_TRUE(warning.Shown().Shown);
    EXPECT_EQ(warning.Shown().Caption, QStringLiteral("Попередження"));
    EXPECT_EQ(
        warning.Shown().Text,
        QStringLiteral("Теки «%1» немає. Виберіть теку із засіданнями кнопкою «...».").arg(folder));
    EXPECT_EQ(listed, folder);
}

TEST_F(ReaderEdition, AnInterruptedRecordingIsShownRecoveredAndNothingIsWritten) {
    MakeWindows();
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("7");
    meeting.HearingDate = Day(2005, 2, 1);
    meeting.FileName = Docs + QStringLiteral("/crashed.tvr");
    apptest::WriteTwoRecordings(meeting, true);
    // A snapshot of the session folder's file names, sorted so that the order of listing does not
    // matter, and of the session file's bytes.
    const auto contents = [&meeting] {
        QDir folder(meeting.FolderPath());
        QStringList files = folder.entryList(QDir::Files, QDir::Name);
        QFile file(meeting.FileName);
        return std::pair(files, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    };
    // Taken before the session is loaded and compared at the end, so it covers the recovery, an
    // autosave tick and the close together.
    const auto before = contents();
    testsupport::TMessageBoxAnswer notice(QMessageBox::Ok);
    Main().LoadMeeting(TUtil::LoadSession(meeting.FileName));
    ASSERT_TRUE(notice.Shown().Shown);
    EXPECT_EQ(Main().Meeting()->PhonogramCount(), 2);
    // Row 5 is the last of the six entries of two recordings: the end marker is there in memory
    // while the files stay as they were.
    EXPECT_TRUE(Main().Meeting()->Labels(5).IsEndLabel());
    Main().show();
    Main().AutoSaveTick();
    Main().close();
    EXPECT_EQ(contents(), before);
}

TEST_F(ReaderEdition, PlaysARecordedSessionAndCannotRecord) {
    MakeWindows();
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("7");
    meeting.HearingDate = datetime::Now();  // of today and in the archive: all a recording needs
    meeting.FileName = Docs + QStringLiteral("/recorded.tvr");
    apptest::WriteTwoRecordings(meeting);
    Main().LoadMeeting(TUtil::LoadSession(meeting.FileName));
    Main().show();
    Settle();
    Main().UpdateActions();
    // The session's date and folder would allow a recording, so only the edition accounts for the
    // disabled action.
    EXPECT_FALSE(Main().acRecord->isEnabled());
    ASSERT_TRUE(Main().acGo->isEnabled());
    Main().acGo->trigger();
    // qWaitFor keeps the event loop running while it waits and gives up after 10 s. The track bar
    // counts milliseconds, so 1000 is one second into the track.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Main().tbPlay->value() > 1000; }, 10'000));
    Main().acStop->trigger();
}

}  // namespace
