// The main window's session lifecycle: making a session current, the caption, saving, autosave,
// closing with the layout saved, the actions and the properties.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>

#include "AppFixture.h"
#include "SoundSession.h"
#include "audio/settings/AudioSetting.h"
#include "core/SystemFormats.h"
#include "platform/registry/Registry.h"
#include "session/RecordingRecovery.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAction.h"
#include "templates/TemplateList.h"

namespace {

using apptest::Day;

// These tests drive the real main window through its actions and public members, and check what it
// shows and what reaches the disk. A test first writes any hive file or environment variable it
// needs, then calls MakeWindows(), and then makes a session current, mostly through LoadSaved() or
// LoadMeeting(). Dialogs and message boxes run inside the call that opens them, so the objects
// that answer them are created before that call. Tests that must know what was stored read it back
// through a new TSetting or a fresh LoadSession() instead of the window's own objects.
class MainForm : public apptest::AppTest {
protected:
    // A session saved in the archive, with a session folder, made current.
    QString LoadSaved(const QString& caseNumber = QStringLiteral("7"), int entries = 3) {
        // WriteSession() returns the path of the .tvr file. The session folder has the same name
        // with the last four characters replaced, so seven.tvr would go with seven.dir.
        const QString path = WriteSession(caseNumber, Day(2005, 2, 1), entries);
        // Autosave writes a copy only for a session that has this folder, so tests of the
        // temporary copy depend on it. EXPECT is used because an ASSERT cannot return from a
        // function that has a result.
        EXPECT_TRUE(QDir().mkpath(path.chopped(4) + QStringLiteral(".dir")));
        Main().LoadMeeting(TUtil::LoadSession(path));
        return path;
    }

    // The computer's hive where no one, not even an administrator, can write it: a regular file
    // stands where its folder should be.
    void BlockMachineHive() {
        const QString blocker = FRoot.filePath(QStringLiteral("etc"));
        QFile file(blocker);
        // A failed ASSERT here leaves this helper only; the calling test runs on with the hive not
        // blocked.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The hive path leads through the regular file as if it were a folder, so creating the
        // file fails whatever rights the user has. Call this before MakeWindows(), as the tests
        // here do.
        qputenv("TAVRIN_MACHINE_HIVE", (blocker + QStringLiteral("/tavrin/machine.reg")).toUtf8());
    }
};

// The caption is built from the session: number, date as day-month-year, an asterisk after the
// date while there are changes, then the path. SetModified() alone has to refresh it, since
// nothing else is called between the two checks.
TEST_F(MainForm, CaptionShowsTheChangedSessionAndItsPath) {
    MakeWindows();
    auto meeting = TUtil::NewSession(Docs, QStringLiteral("7"), QString(), QString(), QString(),
                                     Day(2005, 2, 1));
    // The path is copied first because the next line moves the session away and leaves this
    // pointer empty.
    const QString path = meeting->FileName;
    Main().LoadMeeting(std::move(meeting));
    EXPECT_EQ(Main().windowTitle(), QStringLiteral("Tavrin - Справа №7 вiд 01-02-2005 - ") + path);
    Main().Meeting()->SetModified(true);
    const QString changed = QStringLiteral("Tavrin - Справа №7 вiд 01-02-2005* - ") + path;
    EXPECT_EQ(Main().windowTitle(), changed);
    // The title used for error messages has to follow the caption, asterisk included.
    EXPECT_EQ(generalerror::ApplicationTitle(), changed);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Справа №7 вiд 01-02-2005.tvr")));
}

TEST_F(MainForm, LoadMeetingShowsTheJournalTypeAndParticipants) {
    MakeWindows();
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("3");
    meeting.HearingDate = Day(2005, 2, 1);
    meeting.CourtTrialTypeId = QStringLiteral("2");
    meeting.AddActor(std::make_unique<TActor>(QStringLiteral("Коваль О.П."),
                                              QStringLiteral("Головуючий суддя")));
    auto label = std::make_unique<TTimeLabel>();
    // 9 h 5 min 7 s is 32707 s, given as 32707000 ms, which the journal shows as 09:05:07.
    label->SetTime(datetime::FromMs((9 * 3600 + 5 * 60 + 7) * 1000LL));
    label->Action = QStringLiteral("Допит свідка");
    label->Actor = QStringLiteral("Свідок: Олійник");
    label->Comment = QStringLiteral("Показання");
    meeting.AddLabel(std::move(label));
    const QString path = Docs + QStringLiteral("/three.tvr");
    // The session goes through a file, so the checks below cover writing and reading it as well as
    // showing it.
    meeting.WriteTo(path);

    Main().LoadMeeting(TUtil::LoadSession(path));
    // The checks that follow dereference items of row 0, so the test must stop here if the journal
    // is empty.
    ASSERT_EQ(Main().lvLog->rowCount(), 1);
    EXPECT_EQ(Main().lvLog->item(0, 0)->text(), QStringLiteral("09:05:07"));
    EXPECT_EQ(Main().lvLog->item(0, 1)->text(), QStringLiteral("Допит свідка"));
    EXPECT_EQ(Main().lvLog->item(0, 2)->text(), QStringLiteral("Свідок: Олійник"));
    EXPECT_EQ(Main().lvLog->item(0, 3)->text(), QStringLiteral("Показання"));
    // A row number of -1 means that loading leaves no journal row current, although the time
    // picker already shows the label's time.
    EXPECT_EQ(Main().lvLog->currentRow(), -1);
    EXPECT_EQ(Main().dtpTime->time(), QTime(9, 5, 7));
    EXPECT_EQ(Main().cbCourtTrialTypeList->currentText(), QStringLiteral("Цивільна справа"));
    EXPECT_GT(Main().lbAction->count(), 0);
    ASSERT_EQ(Main().lbActors->count(), 1);
    EXPECT_EQ(Main().lbActors->item(0)->text(), QStringLiteral("Головуючий суддя: Коваль О.П."));
    // Showing the session's own type does not change it.
    EXPECT_FALSE(Main().Meeting()->Modified());
    EXPECT_EQ(Main().lblStart->text(), QStringLiteral("09:05:07"));
}

// Cancel has to refuse the close: close() returns false, the window stays visible and the session
// keeps its changes.
TEST_F(MainForm, ClosingWithChangesAndCancelKeepsTheWindow) {
    MakeWindows();
    LoadSaved();
    Main().show();
    Main().Meeting()->SetModified(true);
    // The box opens inside close(), so its answer has to be in place before the call.
    testsupport::TMessageBoxAnswer answer(QMessageBox::Cancel);
    EXPECT_FALSE(Main().close());
    ASSERT_TRUE(answer.Shown().Shown);
    EXPECT_EQ(answer.Shown().Text, QStringLiteral("Зроблені зміни не записані. Записати?"));
    EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Запит"));
    EXPECT_EQ(answer.Shown().Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(Main().Meeting()->Modified());
}

// Answering No discards nothing that autosave has written: the session file keeps its old bytes,
// and the temporary copy stays so that the changes can still be taken up at the next opening.
TEST_F(MainForm, ClosingWithChangesAndNoLeavesTheTemporaryCopyForTheNextOpening) {
    MakeWindows();
    const QString path = LoadSaved();
    // The bytes are taken before any change, to be compared with the file after closing. If the
    // file cannot be opened the array is empty, and the later comparison fails.
    const QByteArray saved = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Main().show();
    Main().Meeting()->CaseDescription = QStringLiteral("змінено");
    Main().Meeting()->SetModified(true);
    // The tick is called directly instead of waiting for the timer, so the copy exists at a known
    // moment.
    Main().AutoSaveTick();
    const QString temp = Main().Meeting()->TempFileName();
    ASSERT_TRUE(QFileInfo::exists(temp));

    {
        // The block ends this answer's life before the offer to open the copy gets an answer of
        // its own.
        testsupport::TMessageBoxAnswer answer(QMessageBox::No);
        EXPECT_TRUE(Main().close());
        EXPECT_TRUE(answer.Shown().Shown);
    }
    EXPECT_FALSE(Main().isVisible());
    EXPECT_TRUE(QFileInfo::exists(temp));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);

    // The copy is newer than the session file: the next opening offers it.
    QFile copy(temp);
    // ReadWrite keeps the contents, while WriteOnly alone would empty the copy. The file has to be
    // open for its time to be set.
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    // Both files were written within moments of each other, so the copy's time is moved 10 s ahead
    // to make it clearly the newer one.
    ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(10),
                                 QFileDevice::FileModificationTime));
    copy.close();
    testsupport::TMessageBoxAnswer offer(QMessageBox::Yes);
    Main().LoadMeeting(TUtil::LoadSession(path));
    EXPECT_EQ(offer.Shown().Text,
              QStringLiteral("Засідання має тимчасовий незбережений файл. Відкрити?"));
    EXPECT_EQ(Main().Meeting()->CaseDescription, QStringLiteral("змінено"));
    // The reopened copy counts as changed and carries the session's own path, not the temporary
    // one, so a later save goes to the session file.
    EXPECT_TRUE(Main().Meeting()->Modified());
    EXPECT_EQ(Main().Meeting()->FileName, path);
}

// Yes saves the session and lets the window close, and closing also stores the column widths and
// panel sizes.
TEST_F(MainForm, ClosingWithChangesAndYesSavesAndStoresTheLayout) {
    MakeWindows();
    const QString path = LoadSaved();
    Main().show();
    // The width is set after show(), because showing the window sizes the columns from the
    // settings and would replace an earlier value.
    Main().lvLog->setColumnWidth(1, 201);
    Main().Meeting()->CaseDescription = QStringLiteral("збережено");
    Main().Meeting()->SetModified(true);
    testsupport::TMessageBoxAnswer answer(QMessageBox::Yes);
    EXPECT_TRUE(Main().close());
    EXPECT_EQ(TUtil::LoadSession(path)->CaseDescription, QStringLiteral("збережено"));

    // A separate TSetting is loaded, so the values come from the store and not from the running
    // program's memory.
    TSetting stored;
    stored.Load(false);
    EXPECT_EQ(stored.lvLog1(), 201);
    // No splitter is moved in this test, so the two panel sizes read back are the ones the window
    // started with.
    EXPECT_EQ(stored.pGeneral(), 489);
    EXPECT_EQ(stored.pLeft(), 139);
}

TEST_F(MainForm, ShowingSizesThePanelsAndColumnsFromTheSettings) {
    QFile user(UserHive);
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    // The dword values are hexadecimal: 190 is 400, c8 is 200, b4 is 180 and 5a is 90, which are
    // the pixel sizes expected below. The file is written before MakeWindows() so that the window
    // starts with them.
    user.write(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin]\n"
        "\"pGeneral\"=dword:00000190\n\"pLeft\"=dword:000000c8\n"
        "\"pRight\"=dword:000000b4\n\"lvLog0\"=dword:0000005a\n");
    user.close();
    MakeWindows();
    LoadSaved();
    Main().resize(1000, 700);
    Main().show();
    Settle();
    // The window grows after it is shown to check that the three panels keep their stored sizes
    // and the added space goes to their neighbours.
    Main().resize(1200, 800);
    Settle();
    EXPECT_EQ(Main().FMainSplitter->sizes().value(1), 400);
    EXPECT_EQ(Main().FLeftSplitter->sizes().value(1), 200);
    EXPECT_EQ(Main().FRightSplitter->sizes().value(1), 180);
    EXPECT_EQ(Main().lvLog->columnWidth(0), 90);
    // The hive has no lvLog1 value, so this column gets its default width.
    EXPECT_EQ(Main().lvLog->columnWidth(1), 227);
}

// The stored width of 50 is a wish, not a promise: the column must still come out wider than the
// time text in the journal's actual font, whatever font the platform supplies.
TEST_F(MainForm, TheTimeColumnIsNeverTooNarrowForATime) {
    MakeWindows();
    LoadSaved();
    ASSERT_EQ(Settings().lvLog0(), 50);
    Main().show();
    const QString time = Main().lvLog->item(0, 0)->text();
    EXPECT_GT(Main().lvLog->columnWidth(0), Main().lvLog->fontMetrics().horizontalAdvance(time));
}

// The last column takes what the other three leave, so the header's length equals the viewport's
// width and there is nothing to scroll sideways. A column one pixel too wide would already give
// the scroll bar a range.
TEST_F(MainForm, TheNotesColumnFillsTheRestOfTheJournal) {
    MakeWindows();
    LoadSaved(QStringLiteral("7"), 12);
    Main().resize(901, 658);
    Main().show();
    Settle(100);
    QHeaderView* header = Main().lvLog->horizontalHeader();
    EXPECT_EQ(header->length(), Main().lvLog->viewport()->width());
    EXPECT_EQ(Main().lvLog->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(header->sectionSize(3), 24);
}

// On a wide screen the user drags a column's right border to read its texts whole; the widths
// dragged to are those of the next start.
TEST_F(MainForm, JournalColumnsDraggedWiderAreKeptForTheNextStart) {
    MakeWindows();
    LoadSaved();
    Main().resize(1920, 1000);
    Main().show();
    // The drag below works on real header positions, so the window has to be exposed and its
    // layout settled first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    Settle(100);
    QHeaderView* header = Main().lvLog->horizontalHeader();
    const auto drag = [header](int column, int by) {
        // This is the last pixel that belongs to the column, where the header lets its right
        // border be grabbed. A section at 100 that is 50 wide gives 149.
        const int border =
            header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, y));
        // The move is built by hand so that it carries the left button as held while naming no
        // button as its cause. The header drops a drag when a move arrives with no button held.
        QMouseEvent move(QEvent::MouseMove, QPointF(border + by, y),
                         header->viewport()->mapToGlobal(QPointF(border + by, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + by, y));
    };
    const QString actor = QStringLiteral("Головуючий суддя: Коваль Олександр Петрович");
    for (int row = 0; row < Main().Meeting()->LabelCount(); ++row) {
        Main().Meeting()->Labels(row).Actor = actor;
        // Labels are changed directly in the session, which does not redraw the journal, so each
        // row is refreshed by hand.
        Main().RefreshJournalItem(row);
    }
    EXPECT_EQ(Main().lvLog->item(0, 2)->toolTip(), actor);
    const int before1 = header->sectionSize(1), before2 = header->sectionSize(2);
    // The lambda works out the border anew at each call, so the second drag is right whatever the
    // first one moved. The exact sums below also show that widening one column takes nothing from
    // the other.
    drag(2, 180);
    drag(1, 120);
    EXPECT_EQ(header->sectionSize(2), before2 + 180);
    EXPECT_EQ(header->sectionSize(1), before1 + 120);
    // Under a real display the window is also saved as a picture.
    if (const QString shots = qEnvironmentVariable("TAVRIN_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        Settle(200);
        Main().grab().save(shots + QStringLiteral("/journal-widened.png"));
    }
    EXPECT_TRUE(Main().close());
    TSetting stored;
    stored.Load(false);
    // The stored widths are compared with the starting widths plus the drag distances, because the
    // starting widths may depend on the font.
    EXPECT_EQ(stored.lvLog1(), before1 + 120);
    EXPECT_EQ(stored.lvLog2(), before2 + 180);
}

// Saving an unchanged session must leave the file's time alone and must not create the protocol
// either.
TEST_F(MainForm, SaveWithoutChangesWritesNothing) {
    MakeWindows();
    const QString path = LoadSaved();
    const QDateTime before = QFileInfo(path).lastModified();
    const QString protocol = Main().ProtocolPath();
    // The last check means something only if no protocol exists beforehand.
    ASSERT_FALSE(QFileInfo::exists(protocol));
    Main().UpdateActions();
    EXPECT_FALSE(Main().acSave->isEnabled());
    Main().acSave->trigger();
    // Saving is tried through the disabled action and again by a direct call, so the result does
    // not rest on the action's state alone.
    Main().SaveMeeting();
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
    EXPECT_FALSE(QFileInfo::exists(protocol));
}

// A save does three things that are checked in turn: it writes the session and clears the mark,
// removes the temporary copy, and puts the trial type's template beside it as the protocol.
TEST_F(MainForm, SaveWritesTheSessionDropsTheCopyAndCopiesTheTemplate) {
    MakeWindows();
    const QString path = LoadSaved();
    Main().Meeting()->SetModified(true);
    Main().AutoSaveTick();
    ASSERT_TRUE(QFileInfo::exists(Main().Meeting()->TempFileName()));
    // Enabled states are worked out on idle. Calling UpdateActions() brings them up to date
    // without running the event loop.
    Main().UpdateActions();
    ASSERT_TRUE(Main().acSave->isEnabled());
    Main().acSave->trigger();
    EXPECT_FALSE(Main().Meeting()->Modified());
    EXPECT_FALSE(QFileInfo::exists(Main().Meeting()->TempFileName()));
    QFile protocol(Main().ProtocolPath());
    // The result of FindById() is dereferenced at once, so type 1 must be in the test catalogue.
    QFile source(Main().Templates().FindById(QStringLiteral("1"))->TemplateFile);
    ASSERT_TRUE(protocol.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(protocol.readAll(), source.readAll());
    // The dash straight after the date shows that the asterisk is gone; a changed session would
    // read 01-02-2005* here.
    EXPECT_TRUE(Main().windowTitle().endsWith(QStringLiteral("01-02-2005 - ") + path));
}

// With type 77 absent from the catalogue there is no template to copy. The session must be saved
// all the same, and a protocol that already exists must keep its contents.
TEST_F(MainForm, SaveOfATypeMissingFromTheCatalogueLeavesTheProtocolAlone) {
    MakeWindows();
    const QString path = WriteSession(QStringLiteral("9"), Day(2005, 2, 1), 0, QString(), "77");
    Main().LoadMeeting(TUtil::LoadSession(path));
    // ProtocolPath() is asked for after LoadMeeting(), since it belongs to the current session.
    // The same QFile is opened again later to read the result.
    QFile old(Main().ProtocolPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old protocol");
    old.close();
    Main().Meeting()->ArchiveSerial = QStringLiteral("0042");
    Main().Meeting()->SetModified(true);
    Main().SaveMeeting();
    EXPECT_EQ(TUtil::LoadSession(path)->ArchiveSerial, QStringLiteral("0042"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old protocol"));
}

TEST_F(MainForm, AutosaveFollowsTheSettingsAndWritesOnlyAModifiedSessionWithAFolder) {
    // 0f is 15, a number of seconds; the timer's interval below is the same value in milliseconds,
    // 15000.
    WriteMachineHive({QStringLiteral("\"AutoSaveDocumentsDuration\"=dword:0000000f")});
    MakeWindows();
    // A new session has no folder yet: nothing is written.
    Main().LoadMeeting(TUtil::NewSession(Docs, QStringLiteral("5"), {}, {}, {}, Day(2005, 2, 1)));
    Main().show();
    EXPECT_TRUE(Main().tAutoSave.isActive());
    EXPECT_EQ(Main().tAutoSave.interval(), 15000);
    Main().Meeting()->SetModified(true);
    Main().AutoSaveTick();
    EXPECT_FALSE(QFileInfo::exists(Main().Meeting()->TempFileName()));

    // Unchanged: nothing; changed: the copy.
    LoadSaved();
    Main().AutoSaveTick();
    EXPECT_FALSE(QFileInfo::exists(Main().Meeting()->TempFileName()));
    Main().Meeting()->SetModified(true);
    Main().AutoSaveTick();
    EXPECT_TRUE(QFileInfo::exists(Main().Meeting()->TempFileName()));
}

// A changed autosave interval has to reach the running timer as soon as the dialog is confirmed:
// 25000 ms before it, 15000 ms after it, with no restart of the program.
TEST_F(MainForm, OptionsConfirmedTakeEffectAtOnce) {
    MakeWindows();
    LoadSaved();
    Main().show();
    ASSERT_EQ(Main().tAutoSave.interval(), 25000);
    Main().UpdateActions();
    ASSERT_TRUE(Main().acOptions->isEnabled());
    // trigger() does not return until the dialog has closed, so what is to be done inside it is
    // registered beforehand.
    testsupport::TModalAction confirm(QStringLiteral("TOptionsForm"), [](QWidget& w) {
        auto* interval = w.findChild<QComboBox*>(QStringLiteral("cbAutoSave"));
        // The entry is found by its caption, so the order of the list may change. If the caption
        // itself changes, findText() gives -1 and the selection is cleared.
        interval->setCurrentIndex(interval->findText(QStringLiteral("15 секунд")));
        w.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    Main().acOptions->trigger();
    ASSERT_TRUE(confirm.Done());
    EXPECT_EQ(Settings().AutoSaveDocumentsDuration(), 15);
    EXPECT_TRUE(Main().tAutoSave.isActive());
    EXPECT_EQ(Main().tAutoSave.interval(), 15000);
}

TEST_F(MainForm, OptionsConfirmedAreWrittenAtOnceSoThatACrashKeepsThem) {
    MakeWindows();
    LoadSaved();
    Main().show();
    testsupport::TModalAction confirm(QStringLiteral("TOptionsForm"), [](QWidget& w) {
        auto* interval = w.findChild<QComboBox*>(QStringLiteral("cbAutoSave"));
        interval->setCurrentIndex(interval->findText(QStringLiteral("60 секунд")));
        // The maximum duration belongs to the audio settings, which are read through
        // TAudioSetting, so the test covers both groups that the dialog writes.
        w.findChild<QSpinBox*>(QStringLiteral("udMaxDuration"))->setValue(7);
        w.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    Main().acOptions->trigger();
    ASSERT_TRUE(confirm.Done());
    // Read back from the hives while the main window is still open.
    TSetting stored;
    stored.Load(false);
    EXPECT_EQ(stored.AutoSaveDocumentsDuration(), 60);
    EXPECT_EQ(TAudioSetting().ReadSettings().MaxDuration, 7);
}

TEST_F(MainForm, AnInterruptedRecordingIsRecoveredWhenTheSessionOpens) {
    MakeWindows();
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("7");
    meeting.HearingDate = Day(2005, 2, 1);
    meeting.FileName = Docs + QStringLiteral("/crashed.tvr");
    apptest::WriteTwoRecordings(meeting, true);
    // The notice appears while the session is being loaded, so its answer is ready before
    // LoadMeeting().
    testsupport::TMessageBoxAnswer notice(QMessageBox::Ok);
    Main().LoadMeeting(TUtil::LoadSession(meeting.FileName));
    ASSERT_TRUE(notice.Shown().Shown);
    EXPECT_EQ(notice.Shown().Text, recordingrecovery::RecoveredNotice);
    EXPECT_EQ(notice.Shown().Caption, QStringLiteral("Попередження"));
    TMeeting& current = *Main().Meeting();
    // Recovery changes the session in memory, so it is marked as changed and can be saved.
    EXPECT_TRUE(current.Modified());
    ASSERT_EQ(current.PhonogramCount(), 2);
    EXPECT_EQ(current.Phonograms(1).FileName, QStringLiteral("B.wav"));
    EXPECT_EQ(current.Phonograms(1).Duration, 3000);
    // Six rows, the last of them an end marker at index 5.
    ASSERT_EQ(Main().lvLog->rowCount(), 6);
    EXPECT_EQ(Main().lvLog->item(5, 1)->text(), TTimeLabel::EndMarkerText);
    // B's note plays 1 s into B.
    EXPECT_EQ(current.LabelPosition(4), 4000);
    // The play bar covers both recordings, 3000 + 3000 ms.
    EXPECT_EQ(Main().tbPlay->maximum(), 6000);
}

// When the per-computer store cannot be written, confirming the options shows one warning, the new
// value stays in force for this run, and closing the window does not warn again.
TEST_F(MainForm, PerComputerSettingsThatCannotBeWrittenAreToldOnce) {
    BlockMachineHive();
    MakeWindows();
    Main().show();
    testsupport::TModalAction confirm(QStringLiteral("TOptionsForm"), [](QWidget& w) {
        auto* interval = w.findChild<QComboBox*>(QStringLiteral("cbAutoSave"));
        interval->setCurrentIndex(interval->findText(QStringLiteral("60 секунд")));
        w.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    // Two things open during one trigger(): first the options dialog, then the warning. Both
    // answers have to be waiting.
    testsupport::TMessageBoxAnswer told(QMessageBox::Ok);
    Main().acOptions->trigger();
    ASSERT_TRUE(confirm.Done());
    ASSERT_TRUE(told.Shown().Shown);
    EXPECT_EQ(told.Shown().Caption, QStringLiteral("Попередження"));
    // Only the beginning is compared, since the rest of the message gives details of the failed
    // write. The whole text is printed if the check fails.
    EXPECT_TRUE(told.Shown().Text.startsWith(
        QStringLiteral("Налаштування комп'ютера не збережено: записати їх може лише "
                       "адміністратор.\nНе вдалося записати файл реєстру")))
        << told.Shown().Text.toStdString();
    EXPECT_EQ(Settings().AutoSaveDocumentsDuration(), 60);  // still in force for this run

    // Closing fails to write them again, and says nothing more. The box would be shown inside
    // close(), so its absence is known once close() returns.
    testsupport::TMessageBoxAnswer again(QMessageBox::Ok);
    EXPECT_TRUE(Main().close());
    // The recorded error shows that closing did try to write and failed, so the missing box means
    // silence and not a skipped write.
    EXPECT_FALSE(Settings().LastMachineWriteError().isEmpty());
    EXPECT_FALSE(again.Shown().Shown);
}

// The sound settings are kept in the same per-computer store: a changed recording format that
// cannot be written gets the same notice, once.
TEST_F(MainForm, SoundSettingsThatCannotBeWrittenAreToldOnceLikeTheOthers) {
    BlockMachineHive();
    MakeWindows();
    Main().show();
    testsupport::TModalAction confirm(QStringLiteral("TOptionsForm"), [](QWidget& w) {
        auto* tags = w.findChild<QComboBox*>(QStringLiteral("cbFormatTag"));
        const int pcm = tags->findText(QStringLiteral("PCM"));
        tags->setCurrentIndex(pcm);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user. It is emitted by hand so that the dialog treats PCM as chosen.
        emit tags->activated(pcm);
        w.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    testsupport::TMessageBoxAnswer told(QMessageBox::Ok);
    Main().acOptions->trigger();
    ASSERT_TRUE(confirm.Done());
    ASSERT_TRUE(told.Shown().Shown) << "the program settings were unchanged: the sound ones tell";
    EXPECT_TRUE(told.Shown().Text.startsWith(
        QStringLiteral("Налаштування комп'ютера не збережено: записати їх може лише "
                       "адміністратор.\nНе вдалося записати файл реєстру")))
        << told.Shown().Text.toStdString();

    testsupport::TMessageBoxAnswer again(QMessageBox::Ok);
    EXPECT_TRUE(Main().close());
    EXPECT_FALSE(again.Shown().Shown);
}

// The write fails on closing here too, and the error is recorded, but the user changed no
// per-computer setting and so has nothing to be told.
TEST_F(MainForm, ClosingWithoutPerComputerChangesSaysNothingWhereTheyCannotBeWritten) {
    BlockMachineHive();
    MakeWindows();
    Main().show();
    testsupport::TMessageBoxAnswer told(QMessageBox::Ok);
    EXPECT_TRUE(Main().close());
    EXPECT_FALSE(Settings().LastMachineWriteError().isEmpty());
    EXPECT_FALSE(told.Shown().Shown);
}

TEST_F(MainForm, OptionsCancelledChangeNothing) {
    MakeWindows();
    LoadSaved();
    Main().show();
    testsupport::TModalAction cancel(QStringLiteral("TOptionsForm"), [](QWidget& w) {
        auto* interval = w.findChild<QComboBox*>(QStringLiteral("cbAutoSave"));
        interval->setCurrentIndex(interval->findText(QStringLiteral("15 секунд")));
        // Rejecting is what Cancel or Esc does to a dialog. The combo box was already changed, so
        // this shows that its value is taken over only on confirmation.
        static_cast<QDialog&>(w).reject();
    });
    Main().acOptions->trigger();
    ASSERT_TRUE(cancel.Done());
    EXPECT_EQ(Settings().AutoSaveDocumentsDuration(), 25);
    EXPECT_EQ(Main().tAutoSave.interval(), 25000);
}

// A duration of 0 must leave the timer stopped. A QTimer started with an interval of 0 would fire
// on each pass of the event loop instead of not at all.
TEST_F(MainForm, AutosaveOffOrWithoutAnIntervalNeverRuns) {
    WriteMachineHive({QStringLiteral("\"AutoSaveDocumentsDuration\"=dword:00000000")});
    MakeWindows();
    LoadSaved();
    Main().show();
    EXPECT_FALSE(Main().tAutoSave.isActive());
}

TEST_F(MainForm, ActionsHaveTheirCaptionsHintsAndShortcuts) {
    MakeWindows();
    // One row per action. Caption and hint are separate because they can differ: acVolume has two
    // different texts, and the four playback and recording actions have a hint but an empty
    // caption.
    struct Case {
        QAction* Action;
        const char* Caption;
        const char* Hint;
        const char* Shortcut;
    };
    TMainForm& m = Main();
    const Case cases[] = {
        {m.acNew, "Нове засідання", "Нове засідання", "Ctrl+N"},
        {m.acOpen, "Відкрити", "Відкрити", "Ctrl+O"},
        {m.acSave, "Зберегти", "Зберегти", "Ctrl+S"},
        {m.acSaveCd, "Зберегти на компакт...", "Зберегти на компакт...", ""},
        {m.acPreview, "Попередній перегляд", "Попередній перегляд", ""},
        {m.acPrint, "Друк", "Друк", "Ctrl+P"},
        {m.acExit, "Вихід", "Вихід", ""},
        {m.acActorList, "Список учасників", "Список учасників", "Ctrl+E"},
        {m.acTemplate, "Шаблон", "Шаблон", ""},
        {m.acAdd, "Додати до журналу", "Додати до журналу", "Ctrl+Ins"},
        {m.acDelete, "Видалити з журналу", "Видалити з журналу", "Ctrl+Del"},
        {m.acOptions, "Настройка", "Настройка", ""},
        {m.acProperty, "Властивості фонограми", "Властивості фонограми", ""},
        {m.acLock, "Захист фонограми", "Захист фонограми", ""},
        {m.acVolume, "Звук", "Регулятор гучності", ""},
        {m.acRecord, "", "Записати", "Ctrl+R"},
        {m.acGo, "", "Старт/Стоп", "Ctrl+G"},
        {m.acBack, "", "Назад", "F5"},
        {m.acStop, "", "Зупинити", ""},
        {m.acAbout, "Про программу...", "Про программу...", ""},
    };
    for (const Case& c : cases) {
        // The object name is added to a failure's message, so it is clear which row of the table
        // went wrong.
        SCOPED_TRACE(c.Action->objectName().toStdString());
        EXPECT_EQ(c.Action->text(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(c.Action->toolTip(), QString::fromUtf8(c.Hint));
        // An empty string makes an empty key sequence, which equals that of an action without a
        // shortcut.
        EXPECT_EQ(c.Action->shortcut(), QKeySequence(QString::fromLatin1(c.Shortcut)));
        EXPECT_FALSE(c.Action->icon().isNull());
    }
    // The menu entry is an action of its own, and its text differs from acAbout's caption by one
    // letter, so the two texts are checked separately.
    EXPECT_EQ(m.miAbout->text(), QStringLiteral("Про програму..."));
    EXPECT_EQ(m.dtpLabel->toolTip(), QStringLiteral("Корегування часу поточної дії"));
}

TEST_F(MainForm, MenusAndToolbarHoldTheActionsInOrder) {
    MakeWindows();
    TMainForm& m = Main();
    QStringList toolbar;
    for (QAction* a : m.tbGeneral->actions()) {
        // Actions are listed by object name with a bar for each separator, so a moved, added or
        // renamed action changes the string.
        toolbar << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    }
    // The time picker sits on the toolbar through an action of its own, between the separators.
    toolbar.replaceInStrings(QRegularExpression(QStringLiteral("^$")), QStringLiteral("dtpLabel"));
    EXPECT_EQ(toolbar.join(u' '),
              QStringLiteral("acNew acOpen | acSave acSaveCd | acPrint acPreview | acActorList | "
                             "acAdd | dtpLabel | acDelete | acTemplate | acVolume | acOptions | "
                             "acProperty | acLock"));
    QStringList menus;
    for (QAction* menu : m.menuBar()->actions()) {
        QStringList items;
        // Each entry of the menu bar has to own a submenu, because menu() is dereferenced without
        // a check.
        for (QAction* a : menu->menu()->actions()) {
            items << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
        }
        menus << menu->text() + QStringLiteral(": ") + items.join(u' ');
    }
    EXPECT_EQ(menus,
              QStringList({QStringLiteral("Файл: acNew acOpen | acSave acSaveCd | acPreview "
                                          "acPrint | acExit"),
                           QStringLiteral("Редагування: acActorList acTemplate | acAdd acDelete"),
                           QStringLiteral("Сервіс: acOptions"),
                           QStringLiteral("Допомога: miContents | miAbout")}));
    EXPECT_TRUE(m.miContents->isVisible());
}

// Settle() lets the program go idle, which is when enabled and checked states are brought in line
// with the session. Unlike the tests that call UpdateActions(), this one checks that it happens by
// itself.
TEST_F(MainForm, ActionsFollowTheSessionOnIdle) {
    MakeWindows();
    LoadSaved();
    Main().show();
    Settle();
    EXPECT_FALSE(Main().acSave->isEnabled());
    EXPECT_TRUE(Main().acNew->isEnabled());
    EXPECT_TRUE(Main().acOpen->isEnabled());
    EXPECT_TRUE(Main().acProperty->isEnabled());
    Main().Meeting()->SetModified(true);
    Settle();
    EXPECT_TRUE(Main().acSave->isEnabled());
    // A change that no command made shows when the program is next idle, after an event.
    Main().Meeting()->Locked = true;
    // Locked is a plain field and tells no one of its change. The posted event wakes the program
    // so that it goes idle again; Qt deletes a posted event, so it has to be made with new.
    QCoreApplication::postEvent(&Main(), new QEvent(QEvent::User));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Main().acLock->isChecked(); }, 5000));
    // Triggering the action turns the lock off in the session and on the button at once, with no
    // wait for idle.
    Main().acLock->trigger();
    EXPECT_FALSE(Main().Meeting()->Locked);
    EXPECT_FALSE(Main().acLock->isChecked());
    EXPECT_TRUE(Main().acOptions->isEnabled());
    EXPECT_TRUE(Main().acSaveCd->isEnabled());
    // Printing and the preview are always there; the template editor has no command yet.
    EXPECT_TRUE(Main().acPrint->isEnabled());
    EXPECT_TRUE(Main().acPreview->isEnabled());
    EXPECT_FALSE(Main().acTemplate->isEnabled());
    // A session of another day is not recorded into.
    EXPECT_FALSE(Main().acRecord->isEnabled());
}

// The first attempt is cancelled at the question about changes, the second is confirmed and copies
// the session, and a later save removes the mark that the copy left.
TEST_F(MainForm, SaveToCdSavesFirstThenCopiesIntoTheCdFolderAndMarksTheSession) {
    const QString cd = FRoot.filePath(QStringLiteral("cd folder"));
    ASSERT_TRUE(QDir().mkpath(cd));
    QFile reader(ExeDir + QStringLiteral("/TavrinR"));
    ASSERT_TRUE(reader.open(QIODevice::WriteOnly));
    reader.close();
    // The settings send the copy into a plain folder, whose name contains a space, so the test
    // needs no disc.
    WriteMachineHive({QStringLiteral("\"SystemCopyCd\"=dword:00000000"),
                      QStringLiteral("\"CdDir\"=\"%1\"").arg(cd)});
    MakeWindows();
    const QString path = LoadSaved();
    const QString copied = cd + u'/' + QFileInfo(path).fileName();
    // The marker lies beside the session in the archive, with .tvr replaced by .cd, and not in the
    // folder copied to.
    const QString marker = path.chopped(4) + QStringLiteral(".cd");
    Main().Meeting()->ArchiveSerial = QStringLiteral("CD-7");
    Main().Meeting()->SetModified(true);
    Main().UpdateActions();
    ASSERT_TRUE(Main().acSaveCd->isEnabled());

    {  // Cancel on the question about the changes: nothing is saved or copied.
        testsupport::TMessageBoxAnswer cancel(QMessageBox::Cancel);
        Main().acSaveCd->trigger();
        EXPECT_EQ(cancel.Shown().Text, QStringLiteral("Зроблені зміни не записані. Записати?"));
        EXPECT_EQ(cancel.Shown().Caption, QStringLiteral("Запит"));
    }
    EXPECT_TRUE(Main().Meeting()->Modified());
    EXPECT_FALSE(QFileInfo::exists(copied));

    // This time the box is answered with Ok, which lets the save and then the copy go ahead.
    testsupport::TMessageBoxAnswer ok(QMessageBox::Ok);
    QString serialShown;
    testsupport::TModalAction ready(QStringLiteral("SaveCdForm"), [&](QWidget& dialog) {
        // The serial is read while the dialog is open, since its widgets may be gone once
        // trigger() returns. It is compared afterwards in the test itself.
        serialShown = dialog.findChild<QLineEdit*>(QStringLiteral("edSerial"))->text();
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Готово")) {
                button->click();
            }
        }
    });
    Main().acSaveCd->trigger();
    EXPECT_TRUE(ok.Shown().Shown);
    ASSERT_TRUE(ready.Done());
    EXPECT_EQ(serialShown, QStringLiteral("CD-7"));
    EXPECT_FALSE(Main().Meeting()->Modified());
    EXPECT_TRUE(QFileInfo::exists(copied));
    EXPECT_TRUE(QFileInfo::exists(marker));

    // Changed and saved again, the session is no longer the one on the disc.
    Main().Meeting()->ArchiveSerial = QStringLiteral("CD-8");
    Main().Meeting()->SetModified(true);
    Main().UpdateActions();
    // Saving after the copy removes the marker, so a marker stands for a disc that matches the
    // saved session.
    Main().acSave->trigger();
    EXPECT_FALSE(Main().Meeting()->Modified());
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// The properties use the same form as a new session, but with number and date disabled, because
// the caption and the file name are made from them.
TEST_F(MainForm, PropertiesEditTheDescriptionSerialAndHallButNotTheCase) {
    MakeWindows();
    LoadSaved(QStringLiteral("12/3"));
    bool numberDisabled = false;
    testsupport::TModalAction edit(QStringLiteral("NewFrm"), [&](QWidget& w) {
        auto& form = static_cast<TNewFrm&>(w);
        // The state is recorded inside the dialog and checked after it, because the form is not
        // available once trigger() returns.
        numberDisabled = !form.edNumDela->isEnabled() && !form.dtpDate->isEnabled() &&
                         form.edNumDela->text() == QStringLiteral("12/3");
        form.meDesc->setPlainText(QStringLiteral("Позов\nпро стягнення"));
        form.edSerNum->setText(QStringLiteral("0007"));
        form.edRoomNo->setText(QStringLiteral("5"));
        form.btnOk->click();
    });
    Main().acProperty->trigger();
    ASSERT_TRUE(edit.Done());
    EXPECT_TRUE(numberDisabled);
    // The text box separates lines with a single line feed, while the session keeps carriage
    // return and line feed, so the text is converted when it is stored.
    EXPECT_EQ(Main().Meeting()->CaseDescription, QStringLiteral("Позов\r\nпро стягнення"));
    EXPECT_EQ(Main().Meeting()->ArchiveSerial, QStringLiteral("0007"));
    EXPECT_EQ(Main().Meeting()->RoomNumber, QStringLiteral("5"));
    EXPECT_EQ(Main().Meeting()->CaseNumber, QStringLiteral("12/3"));
    EXPECT_TRUE(Main().Meeting()->Modified());
}

TEST_F(MainForm, ParticipantsAreEditedInTheirDialogUnlessTheSessionIsLocked) {
    MakeWindows();
    LoadSaved();
    Main().UpdateActions();
    ASSERT_TRUE(Main().acActorList->isEnabled());
    // The lock is set after UpdateActions(), so the action is still enabled. Triggering it has to
    // show the lock notice instead of the participants' dialog and leave the session unmarked.
    Main().Meeting()->Locked = true;
    testsupport::TModalAction notice(QStringLiteral("LockForm"),
                                     [](QWidget& w) { static_cast<QDialog&>(w).accept(); });
    Main().acActorList->trigger();
    EXPECT_TRUE(notice.Done());
    EXPECT_FALSE(Main().Meeting()->Modified());

    Main().Meeting()->Locked = false;
    // The participant is added straight to the session, which does not touch the list box; the
    // dialog's closing is what brings it up to date.
    Main().Meeting()->AddActor(
        std::make_unique<TActor>(QStringLiteral("Бойко Є.В."), QStringLiteral("Секретар")));
    testsupport::TModalAction close(QStringLiteral("EditActorForm"),
                                    [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    Main().acActorList->trigger();
    ASSERT_TRUE(close.Done());
    // Closing the dialog rewrites the list and marks the session, and the list box follows.
    EXPECT_TRUE(Main().Meeting()->Modified());
    ASSERT_EQ(Main().lbActors->count(), 1);
    EXPECT_EQ(Main().lbActors->item(0)->text(), QStringLiteral("Секретар: Бойко Є.В."));
}

// There are no changes to ask about, so the form for a new session opens directly and its result
// replaces the current session.
TEST_F(MainForm, NewAfterAnUnchangedSessionMakesTheNewOneCurrent) {
    MakeWindows();
    LoadSaved();
    testsupport::TModalAction fill(QStringLiteral("NewFrm"), [](QWidget& w) {
        auto& form = static_cast<TNewFrm&>(w);
        testsupport::TypeText(*form.edNumDela, QStringLiteral("2-115/2005"));
        form.dtpDate->setDate(QDate(2005, 3, 14));
        form.btnOk->click();
    });
    Main().acNew->trigger();
    ASSERT_TRUE(fill.Done());
    ASSERT_TRUE(Main().Meeting());
    EXPECT_EQ(Main().Meeting()->CaseNumber, QStringLiteral("2-115/2005"));
    // The number keeps its slash in the session, but a slash cannot stand in a file name, so
    // 2-115/2005 becomes 2-115_2005 there. The date follows as 14-03-2005.
    EXPECT_EQ(Main().Meeting()->FileName,
              Docs + QStringLiteral("/Справа №2-115_2005 вiд 14-03-2005.tvr"));
    // The setting CourtTrialType 0 gives the catalogue's first type; nothing is written yet.
    EXPECT_EQ(Main().Meeting()->CourtTrialTypeId, QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(Main().Meeting()->FileName));
    EXPECT_EQ(Main().lvLog->rowCount(), 0);
}

}  // namespace
