// The start dialog, the new-session and open dialogs, and the write-protection notice.
#include <QAction>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "AppFixture.h"
#include "app/LockForm.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAction.h"

namespace {

using apptest::Day;
using apptest::kMegabyte;
using TShown = testsupport::TShownMessageBox;

// Drives the start, open, new-session and main windows through real clicks, key presses and
// actions, and checks the texts, files and settings they leave. Session files and stored settings
// are laid out on disk first, MakeWindows then creates the windows, and Start(), Last(), Main()
// and Windows reach them. A click that opens a modal window returns once that window has closed,
// so the TModalAction or message box answer that handles it has to exist before the click. Results
// seen inside such a window are copied to local variables and checked after the click has
// returned.
class StartDialogs : public apptest::AppTest {
protected:
    // The case numbers of the open dialog's rows, top to bottom.
    QStringList Rows() {
        QStringList rows;
        for (int i = 0; i < Last().lvProtocols->topLevelItemCount(); ++i) {
            rows << Last().lvProtocols->topLevelItem(i)->text(0);
        }
        return rows;
    }

    // Clicks five pixels inside the left edge of the column's header. The event goes to the
    // header's viewport, because a QHeaderView is a scroll area whose viewport receives the mouse,
    // and sectionViewportPosition() gives its x in that viewport's coordinates.
    void ClickHeader(int column) {
        QHeaderView* header = Last().lvProtocols->header();
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

TEST_F(StartDialogs, StartDialogShowsItsButtonsAndTheFreeSpace) {
    // The extra 12345 bytes are a small part of a megabyte and must not show: the label gives
    // whole megabytes, 1536.
    MakeWindows(1536 * kMegabyte + 12345);
    EXPECT_EQ(Start().windowTitle(), QStringLiteral("Вибір режиму роботи"));
    EXPECT_EQ(Start().lblDiskFree->text(), QStringLiteral("1536 Мб"));
    EXPECT_EQ(Start().btnNew->text(), QStringLiteral("Нове засідання"));
    EXPECT_EQ(Start().btnLast->text(), QStringLiteral("Минуле засідання"));
    EXPECT_EQ(Start().btnCopy->text(), QStringLiteral("Копіювання з CD на CD"));
    EXPECT_EQ(Start().btnExit->text(), QStringLiteral("Вийти з програми"));
    EXPECT_TRUE(Start().btnNew->isEnabled());
    // The first ten characters, the length of dd.MM.yyyy, are compared, so what follows the date
    // in the label does not matter.
    EXPECT_EQ(Start().lblNow->text().left(10),
              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// The dialog is worked from the keyboard: the focused button shows its focus frame, Tab moves
// it, and Enter presses the button that has it.
TEST_F(StartDialogs, EnterPressesTheFocusedButtonWhichShowsItsFocusFrame) {
    MakeWindows();
    Start().show();
    // hasFocus() is true just for a widget in the active window, so the dialog is made active and
    // the test waits for the focus to arrive before it takes the picture.
    QApplication::setActiveWindow(&Start());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Start().btnNew->hasFocus(); }, 5000));
    // The frame goes with the focus: the button looks otherwise once Tab has moved it on.
    const QImage framed = Start().btnNew->grab().toImage();
    QTest::keyClick(&Start(), Qt::Key_Tab);
    ASSERT_TRUE(Start().btnLast->hasFocus());
    EXPECT_NE(Start().btnNew->grab().toImage(), framed) << "the focused button shows no frame";

    struct Case {
        QPushButton* Button;
        const char* Window;
    };
    // Enter is pressed on btnLast and then on btnNew, and the name of the window that opens tells
    // which button took the key. Done() is tested right after the key press, so the window must
    // have opened and been rejected within it.
    for (const Case& c : {Case{Start().btnLast, "LastFrm"}, Case{Start().btnNew, "NewFrm"}}) {
        SCOPED_TRACE(c.Window);
        c.Button->setFocus(Qt::TabFocusReason);
        testsupport::TModalAction cancel(QString::fromLatin1(c.Window),
                                         [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
        QTest::keyClick(c.Button, Qt::Key_Return);
        EXPECT_TRUE(cancel.Done());
        // Cancelling the window that a button opened leads back to the start dialog and does not
        // end it.
        EXPECT_TRUE(Start().isVisible());
    }
    QSignalSpy finished(&Start(), &QDialog::finished);
    Start().btnExit->setFocus(Qt::TabFocusReason);
    // Qt::Key_Enter with the keypad modifier is the numeric keypad's Enter; the loop above pressed
    // Qt::Key_Return, the main one. Both have to press the focused button.
    QTest::keyClick(Start().btnExit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(finished.count(), 1);
}

// How long the start dialog's warnings may take to appear after it is shown.
constexpr int kWarningWaitMs = 3000;

TEST_F(StartDialogs, FreeSpaceBelowTheMinimumIsWarnedAtEachShowing) {
    MakeWindows(149 * kMegabyte);
    // Pins the minimum at 150, so that the 149 megabytes here and the 150 in the next test lie on
    // the two sides of the limit.
    ASSERT_EQ(Settings().MinFreeSpace(), 150);
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        // A new answer object for each pass: Shown() then tells of this showing's warning and not
        // of the one before.
        testsupport::TMessageBoxAnswer answer(QMessageBox::Ok, kWarningWaitMs);
        Start().show();
        // The warning may come up after show() has returned, so events are run until it has been
        // seen or the time is up.
        ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.Shown().Shown; }, kWarningWaitMs));
        EXPECT_EQ(
            answer.Shown().Text,
            QStringLiteral("Кількість вільного місця на диску менше мінімально допустимого!"));
        EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Попередження"));
        EXPECT_EQ(answer.Shown().Icon, QMessageBox::Critical);
        // show() does nothing on a visible dialog, so it is hidden to make the next pass a second
        // showing.
        Start().hide();
    }
}

TEST_F(StartDialogs, FreeSpaceAtTheMinimumIsNotWarned) {
    MakeWindows(150 * kMegabyte);
    // Ready to answer although no warning is expected: if one did appear, it would be closed and
    // reported as a failure and would not block the test.
    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok, kWarningWaitMs);
    Start().show();
    // As long as a warning may take to appear.
    QTest::qWait(kWarningWaitMs);
    EXPECT_FALSE(answer.Shown().Shown);
}

TEST_F(StartDialogs, ShowingOffersToRemoveArchivedSessionsPastTheStoragePeriod) {
    const QString session = WriteSession(QStringLiteral("1"), Day(2005, 3, 1));
    // The marker of an archived session has the session file's name with the four-character
    // extension replaced by .cd. An empty file is enough for the session to be counted.
    const QString marker = session.chopped(4) + QStringLiteral(".cd");
    QFile markerFile(marker);
    ASSERT_TRUE(markerFile.open(QIODevice::WriteOnly));
    markerFile.close();
    QFile sessionFile(session);
    // QFile::setFileTime() needs an open file. ReadWrite keeps the contents, where WriteOnly would
    // empty the session file.
    ASSERT_TRUE(sessionFile.open(QIODevice::ReadWrite));
    // Six days back is one day past the five-day storage period that the question names.
    ASSERT_TRUE(sessionFile.setFileTime(QDateTime::currentDateTime().addDays(-6),
                                        QFileDevice::FileModificationTime));
    sessionFile.close();
    MakeWindows();
    testsupport::TMessageBoxAnswer keep(QMessageBox::Cancel);
    Start().show();
    // The question can come after show() has returned, so events are run in short turns, 50 at
    // most, and the loop ends as soon as the question has been seen.
    for (int i = 0; i < 50 && !keep.Shown().Shown; ++i) {
        Settle(20);
    }
    ASSERT_TRUE(keep.Shown().Shown);
    EXPECT_EQ(keep.Shown().Text,
              QStringLiteral("Ви дійсно хочете вилучити засідання записані на компакт-диск які "
                             "зберігаються більше 5 днів?\nЗасідань: 1, загальний розмір: "
                             "0,0 Мб."));
    // Enter keeps the sessions.
    EXPECT_EQ(keep.Shown().DefaultButton, QMessageBox::Cancel);
    // The answer was Cancel, so both the session and its marker must still be there.
    EXPECT_TRUE(QFileInfo::exists(session));
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST_F(StartDialogs, ExitEndsTheProgram) {
    MakeWindows();
    QSignalSpy finished(&Start(), &QDialog::finished);
    Start().show();
    Start().btnExit->click();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(Start().isVisible());
}

TEST_F(StartDialogs, OpenDialogListsNewestFirstAndHeaderClicksReverse) {
    // Written in the order 1, 3, 2, so that neither the order of creation nor its reverse could
    // pass for a sorted list.
    WriteSession(QStringLiteral("1"), Day(2005, 3, 1));
    WriteSession(QStringLiteral("3"), Day(2005, 3, 3));
    WriteSession(QStringLiteral("2"), Day(2005, 3, 2));
    MakeWindows();
    // The mode is set before the folder is filled, because it decides what filling does: copy mode
    // selects all the rows and leaves out sessions that have no session file.
    Last().SetMode(TLastFrm::TMode::Open);
    Last().FillFolder(Last().StartFolder());
    Last().show();
    EXPECT_EQ(Last().edPath->text(), Docs);
    EXPECT_EQ(Rows(), QStringList({"3", "2", "1"}));
    EXPECT_EQ(Last().lvProtocols->topLevelItem(0)->text(1), QStringLiteral("03.03.2005"));
    EXPECT_EQ(Last().lvProtocols->topLevelItem(0)->text(2), QStringLiteral("Опис 3"));
    EXPECT_TRUE(Last().btnOk->isEnabled());
    // The columns are at least their design widths and wide enough for their headers.
    for (int column : {0, 1}) {
        EXPECT_GE(Last().lvProtocols->columnWidth(column), column == 0 ? 65 : 80);
        EXPECT_GE(Last().lvProtocols->columnWidth(column),
                  Last().lvProtocols->header()->sectionSizeHint(column));
    }
    ASSERT_TRUE(Last().Chosen());
    EXPECT_EQ(Last().Chosen()->CaseNumber, QStringLiteral("3"));

    // The list starts sorted by date, newest first, so the first click on the date column turns it
    // to 1, 2, 3 and the second turns it back. Case numbers and dates rise together here, which is
    // why the first click on column 0 still gives 3, 2, 1 and the next one reverses that.
    ClickHeader(1);
    EXPECT_EQ(Rows(), QStringList({"1", "2", "3"}));
    ClickHeader(1);
    EXPECT_EQ(Rows(), QStringList({"3", "2", "1"}));
    ClickHeader(0);
    EXPECT_EQ(Rows(), QStringList({"3", "2", "1"}));
    ClickHeader(0);
    EXPECT_EQ(Rows(), QStringList({"1", "2", "3"}));
    // The chosen session stays chosen wherever its row went.
    EXPECT_EQ(Last().Chosen()->CaseNumber, QStringLiteral("3"));
}

TEST_F(StartDialogs, OpenDialogOnAFolderWithoutSessionsHasNoRowsAndNoOk) {
    MakeWindows();
    Last().FillFolder(Docs);
    EXPECT_EQ(Last().lvProtocols->topLevelItemCount(), 0);
    EXPECT_FALSE(Last().btnOk->isEnabled());
    // With no rows there is nothing to choose: Chosen() is null and has to be tested before use,
    // and the disabled OK button keeps the dialog from being accepted in that state.
    EXPECT_EQ(Last().Chosen(), nullptr);
}

// Damaged files among good ones: one warning names each of them, and the list it leaves behind
// holds every good session, newest first, the first one chosen.
TEST_F(StartDialogs, OpenDialogListsTheGoodSessionsAndNamesTheDamagedOnes) {
    const QString other = FRoot.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    WriteSession(QStringLiteral("1"), Day(2005, 3, 1), 0, other);
    const QString foreign = other + QStringLiteral("/bad.tvr");
    const QString empty = other + QStringLiteral("/empty.tvr");
    // Two kinds of damage with a message of their own: a file that starts with the wrong bytes and
    // a file of zero length. They are written between the good sessions, so reading has to go on
    // past them.
    for (const auto& [path, bytes] : {std::pair{foreign, QByteArray("NOTTVR and more bytes")},
                                      std::pair{empty, QByteArray()}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    WriteSession(QStringLiteral("3"), Day(2005, 3, 3), 0, other);
    WriteSession(QStringLiteral("2"), Day(2005, 3, 2), 0, other);
    MakeWindows();
    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok);
    Last().FillFolder(other);
    ASSERT_TRUE(answer.Shown().Shown);
    QStringList lines = answer.Shown().Text.split(u'\n');
    // The order in which the folder's files are read is not part of the check, so the lines are
    // sorted. The expected list is in sorted order too: Н comes before Ф.
    lines.sort();
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Невідомий формат файла протоколу «%1»").arg(foreign),
                           QStringLiteral("Файл засідання «%1» порожній").arg(empty)}));
    EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Попередження"));
    EXPECT_EQ(answer.Shown().Icon, QMessageBox::Critical);
    EXPECT_EQ(Rows(), QStringList({"3", "2", "1"}));
    // Qt keeps the current item and the selection apart, so both are checked on the first row.
    EXPECT_EQ(Last().lvProtocols->currentItem(), Last().lvProtocols->topLevelItem(0));
    EXPECT_TRUE(Last().lvProtocols->topLevelItem(0)->isSelected());
    ASSERT_TRUE(Last().Chosen());
    EXPECT_EQ(Last().Chosen()->CaseNumber, QStringLiteral("3"));
    EXPECT_TRUE(Last().btnOk->isEnabled());
    EXPECT_EQ(Last().edPath->text(), other);
}

TEST_F(StartDialogs, TheFolderButtonListsTheChosenFolder) {
    WriteSession(QStringLiteral("1"), Day(2005, 3, 1));
    const QString other = FRoot.filePath(QStringLiteral("disc/Documents"));
    ASSERT_TRUE(QDir().mkpath(other));
    WriteSession(QStringLiteral("77"), Day(2006, 1, 1), 0, other);
    WriteSession(QStringLiteral("78"), Day(2006, 1, 2), 0, other);
    MakeWindows();
    Last().FillFolder(Docs);
    // Sorts by case number first. Otherwise the check that a new folder goes back to the date
    // column, number 1, would pass without any reset.
    Last().ClickColumn(0);
    QString startedAt, title;
    testsupport::TModalAction browse(QStringLiteral("QFileDialog"), [&](QWidget& w) {
        auto& dialog = static_cast<QFileDialog&>(w);
        startedAt = dialog.directory().absolutePath();
        title = dialog.windowTitle();
        dialog.setDirectory(other);
        // QFileDialog::accept() is protected, so the slot is called by its name through the
        // meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    Last().sbPath->click();
    ASSERT_TRUE(browse.Done());
    EXPECT_EQ(startedAt, Docs);
    EXPECT_EQ(title, QStringLiteral("Please specify a directory"));
    EXPECT_EQ(Last().edPath->text(), other);
    // A new folder is sorted by date again, newest first.
    EXPECT_EQ(Rows(), QStringList({"78", "77"}));
    EXPECT_EQ(Last().Sort().Column, 1);
}

TEST_F(StartDialogs, DiscToDiscCopyCopiesTheSelectedSessionsAndStaysOpen) {
    const QString disc = FRoot.filePath(QStringLiteral("cd"));
    ASSERT_TRUE(QDir().mkpath(disc));
    // The copies are expected in the folder given here as CdDir, an ordinary directory that stands
    // for the disc.
    WriteMachineHive({QStringLiteral("\"CdDir\"=\"%1\"").arg(disc),
                      QStringLiteral("\"SystemCopyCd\"=dword:00000000")});
    // A file of this name beside the program is copied to the disc together with the sessions, as
    // the last check of the test shows.
    QFile reader(ExeDir + QStringLiteral("/TavrinR"));
    ASSERT_TRUE(reader.open(QIODevice::WriteOnly));
    reader.write("reader");
    reader.close();
    const QString first = WriteSession(QStringLiteral("1"), Day(2005, 3, 1));
    const QString second = WriteSession(QStringLiteral("2"), Day(2005, 3, 2));
    MakeWindows();
    bool stayedOpen = false;
    testsupport::TModalAction copy(QStringLiteral("LastFrm"), [&](QWidget& w) {
        auto& form = static_cast<TLastFrm&>(w);
        // Only the older session.
        form.lvProtocols->topLevelItem(0)->setSelected(false);
        form.btnOk->click();
        // Must be read before reject(). The form stays open after copying, so without reject() the
        // click on btnCopy would not return.
        stayedOpen = form.isVisible();
        form.reject();
    });
    Start().btnCopy->click();
    ASSERT_TRUE(copy.Done());
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(QFileInfo::exists(disc + u'/' + QFileInfo(first).fileName()));
    EXPECT_FALSE(QFileInfo::exists(disc + u'/' + QFileInfo(second).fileName()));
    EXPECT_TRUE(QFileInfo::exists(disc + QStringLiteral("/TavrinR")));
}

TEST_F(StartDialogs, CopyModeSelectsEveryRowAndShowsTheAutostartBox) {
    WriteSession(QStringLiteral("1"), Day(2005, 3, 1));
    WriteSession(QStringLiteral("2"), Day(2005, 3, 2));
    MakeWindows();
    Last().SetMode(TLastFrm::TMode::Copy);
    Last().FillFolder(Docs);
    EXPECT_EQ(Last().windowTitle(), QStringLiteral("Копіювання засідань на компакт-диск"));
    EXPECT_EQ(Last().btnOk->text(), QStringLiteral("Копіювати"));
    // The dialog was not shown, so isVisible() would be false for any of its children. isHidden()
    // tells whether the box itself was hidden, with or without its parent on the screen.
    EXPECT_FALSE(Last().cbAutoStart->isHidden());
    EXPECT_EQ(Last().lvProtocols->selectedItems().size(), 2);
    Last().SetMode(TLastFrm::TMode::Open);
    EXPECT_EQ(Last().windowTitle(), QStringLiteral("Відкрити засідання"));
    EXPECT_TRUE(Last().cbAutoStart->isHidden());
}

TEST_F(StartDialogs, ASessionOpenedThroughTheMainWindowIsLocked) {
    WriteSession(QStringLiteral("1"), Day(2005, 3, 1), 2);
    // The last argument is the number of journal entries. It differs between the two sessions, 2
    // and 4, so the row count at the end also tells which of them was opened.
    const QString newest = WriteSession(QStringLiteral("2"), Day(2005, 3, 2), 4);
    MakeWindows();
    // The main window already holds a session, so the opened one has to take its place.
    Main().LoadMeeting(TUtil::NewSession(Docs, QStringLiteral("0"), {}, {}, {}, Day(2005, 1, 1)));
    testsupport::TModalAction open(QStringLiteral("LastFrm"),
                                   [](QWidget& w) { static_cast<TLastFrm&>(w).btnOk->click(); });
    Main().acOpen->trigger();
    ASSERT_TRUE(open.Done());
    EXPECT_EQ(Main().Meeting()->FileName, newest);
    EXPECT_TRUE(Main().Meeting()->Locked);
    EXPECT_TRUE(Main().acLock->isChecked());
    EXPECT_EQ(Main().lvLog->rowCount(), 4);
}

TEST_F(StartDialogs, ASessionOpenedThroughTheStartDialogIsLockedAndClosingEndsTheProgram) {
    const QString path = WriteSession(QStringLiteral("4"), Day(2005, 3, 4), 3);
    MakeWindows();
    QSignalSpy finished(&Start(), &QDialog::finished);
    Start().show();
    Settle();
    testsupport::TModalAction open(QStringLiteral("LastFrm"), [](QWidget& w) {
        auto& form = static_cast<TLastFrm&>(w);
        // visualItemRect() is in the viewport's coordinates, so the clicks below go to the
        // viewport and not to the tree widget itself.
        const QPoint row =
            form.lvProtocols->visualItemRect(form.lvProtocols->topLevelItem(0)).center();
        // A double click is a click and a second press within the double-click time.
        QTest::mouseClick(form.lvProtocols->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QTest::mouseDClick(form.lvProtocols->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        // A double click that did not take would leave the dialog open for ever.
        if (form.isVisible()) {
            ADD_FAILURE() << "the double click did not open the session";
            form.reject();
        }
    });
    // Filled in while the main window is open, since by the time btnLast's click returns that
    // window has been closed and the start dialog has finished. All start as false, so a handler
    // that never ran cannot pass.
    bool startHidden = false, locked = false, checked = false, mainShown = false;
    testsupport::TModalAction inMain(QStringLiteral("MainForm"), [&](QWidget& w) {
        auto& form = static_cast<TMainForm&>(w);
        startHidden = !Start().isVisible();
        mainShown = form.isVisible();
        locked = form.Meeting() && form.Meeting()->Locked;
        // Brings the actions in line with the loaded session before the lock's check mark is read.
        form.UpdateActions();
        checked = form.acLock->isChecked();
        form.close();
    });
    Start().btnLast->click();
    EXPECT_TRUE(open.Done());
    ASSERT_TRUE(inMain.Done());
    EXPECT_TRUE(startHidden);
    EXPECT_TRUE(mainShown);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Main().Meeting()->FileName, path);
    // Closing the main window also finishes the start dialog, exactly once, which ends the
    // program.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(StartDialogs, NewSessionFromTheStartDialogKeepsTheHallForNextTime) {
    WriteMachineHive({QStringLiteral("\"RoomNo\"=\"12\"")});
    MakeWindows();
    Start().show();
    Settle();
    QString proposedRoom;
    bool okWhileEmpty = true;
    testsupport::TModalAction fill(QStringLiteral("NewFrm"), [&](QWidget& w) {
        auto& form = static_cast<TNewFrm&>(w);
        proposedRoom = form.edRoomNo->text();
        // Read before a case number is typed. The variable starts as true, so the later check for
        // false needs this line to have run.
        okWhileEmpty = form.btnOk->isEnabled();
        testsupport::TypeText(*form.edNumDela, QStringLiteral("Б-7"));
        form.edRoomNo->setText(QStringLiteral("3"));
        form.btnOk->click();
    });
    QString caption;
    testsupport::TModalAction inMain(QStringLiteral("MainForm"), [&](QWidget& w) {
        caption = w.windowTitle();
        w.close();
    });
    Start().btnNew->click();
    ASSERT_TRUE(fill.Done());
    ASSERT_TRUE(inMain.Done());
    EXPECT_EQ(proposedRoom, QStringLiteral("12"));
    EXPECT_FALSE(okWhileEmpty);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Tavrin - Справа №Б-7 вiд ")));
    EXPECT_EQ(Main().Meeting()->RoomNumber, QStringLiteral("3"));
    // Closing the window saved the settings: the hall is proposed next time.
    TSetting stored;
    // A separate TSetting reads the value back from the store, so a change held just in the
    // windows' own settings would not pass.
    stored.Load(false);
    EXPECT_EQ(stored.RoomNo(), QStringLiteral("3"));
}

TEST_F(StartDialogs, CancellingTheQuestionAboutAnExistingSessionKeepsTheStartDialog) {
    MakeWindows();
    // SessionFileName builds the name from folder, case number and date. The dialog below is given
    // the same number 5 and 5 March 2005, so its session would land on this file.
    const QString existing = TUtil::SessionFileName(Docs, QStringLiteral("5"), Day(2005, 3, 5));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    Start().show();
    Settle();
    testsupport::TModalAction fill(QStringLiteral("NewFrm"), [](QWidget& w) {
        auto& form = static_cast<TNewFrm&>(w);
        form.edNumDela->setText(QStringLiteral("5"));
        form.dtpDate->setDate(QDate(2005, 3, 5));
        form.btnOk->click();
    });
    testsupport::TMessageBoxAnswer overwrite(QMessageBox::Cancel);
    Start().btnNew->click();
    ASSERT_TRUE(fill.Done());
    EXPECT_TRUE(overwrite.Shown().Text.startsWith(
        QStringLiteral("Засідання з таким ім'ям існує. Перезаписати?")));
    EXPECT_TRUE(Start().isVisible());
    EXPECT_EQ(Main().Meeting(), nullptr);
    // The file still holds the bytes written before, so nothing was overwritten ahead of the
    // answer.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
}

TEST_F(StartDialogs, NewSessionDialogPreparesItsFieldsAndLimitsThem) {
    MakeWindows();
    TNewFrm& form = *Windows->NewFrm;
    // Text left from an earlier use, which PrepareNew has to clear.
    form.edNumDela->setText(QStringLiteral("old"));
    form.PrepareNew(QStringLiteral("4"), Docs);
    EXPECT_TRUE(form.edNumDela->text().isEmpty());
    EXPECT_TRUE(form.edNumDela->isEnabled());
    EXPECT_EQ(form.edRoomNo->text(), QStringLiteral("4"));
    EXPECT_EQ(form.dtpDate->date(), QDate::currentDate());
    EXPECT_EQ(form.dtpDate->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_FALSE(form.acOk->isEnabled());
    // Blanks alone are no case number.
    form.edNumDela->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(form.acOk->isEnabled());
    // CaseNumber() drops the blanks around the text, so a field of blanks gives an empty number
    // and OK stays disabled, while " 1 " is accepted.
    EXPECT_EQ(form.CaseNumber(), QString());
    form.edNumDela->setText(QStringLiteral("1"));
    EXPECT_TRUE(form.acOk->isEnabled());
    form.edNumDela->setText(QStringLiteral(" 1 "));
    EXPECT_TRUE(form.acOk->isEnabled());
    // 300 characters are cut to the limit of 255.
    form.edSerNum->setText(QString(300, u'x'));
    EXPECT_EQ(form.ArchiveSerial().size(), 255);
    // A line break is stored as CR LF and counts twice.
    form.meDesc->setPlainText(QString(200, u'a') + u'\n' + QString(100, u'b'));
    // The whole text would be 200 + 2 + 100 = 302 characters. Cut to 255, it keeps the 200 letters
    // a, the two of the line break and 53 of the letters b.
    EXPECT_EQ(form.Description().size(), 255);
}

TEST_F(StartDialogs, ACaseNumberTooLongForTheArchivesFileNamesIsRefusedWithTheReason) {
    MakeWindows();
    TNewFrm& form = *Windows->NewFrm;
    form.PrepareNew(QString(), Docs);
    form.dtpDate->setDate(QDate(2005, 3, 14));
    QSignalSpy accepted(&form, &QDialog::accepted);
    // Confirms the dialog with a case number; the warning it shows, if any.
    const auto confirm = [&](const QString& caseNumber) {
        form.edNumDela->setText(caseNumber);
        testsupport::TMessageBoxAnswer warning(QMessageBox::Ok, 2000);
        form.btnOk->click();
        return warning.Shown();
    };

    // 150 Cyrillic letters: 300 bytes of the name alone.
    const TShown refused = confirm(QString(150, u'Ж'));
    ASSERT_TRUE(refused.Shown);
    EXPECT_EQ(refused.Caption, QStringLiteral("Попередження"));
    EXPECT_TRUE(refused.Text.startsWith(QStringLiteral("Номер справи задовгий")))
        << refused.Text.toStdString();
    EXPECT_EQ(accepted.count(), 0);

    // The length the warning allows is the longest whose every file can be made.
    const QRegularExpressionMatch allowed =
        QRegularExpression(QStringLiteral("не більше (\\d+) символів")).match(refused.Text);
    ASSERT_TRUE(allowed.hasMatch()) << refused.Text.toStdString();
    const int longest = allowed.captured(1).toInt();
    ASSERT_GT(longest, 0);
    // One letter more than the promised length is refused and the promised length itself is
    // accepted, so the number in the warning is the exact limit.
    EXPECT_TRUE(confirm(QString(longest + 1, u'Ж')).Shown);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_FALSE(confirm(QString(longest, u'Ж')).Shown);
    EXPECT_EQ(accepted.count(), 1);

    // Every file of such a session is made: the session file and its folder with the copy
    // (both written through a hidden temporary name), the protocol and the disc marker.
    auto meeting = TUtil::NewSession(Docs, form.CaseNumber(), {}, {}, {}, form.HearingDate());
    meeting->WriteTo(meeting->FileName);
    // SaveTemp() writes its copy into the session's folder, so the folder is made first.
    ASSERT_TRUE(QDir().mkpath(meeting->FolderPath()));
    meeting->SaveTemp();
    EXPECT_TRUE(QFileInfo::exists(meeting->TempFileName()));
    const QString base = meeting->FileName.chopped(4);
    // The names share the session file's base without its extension. Opening them for writing is
    // the check itself: a name too long for the file system fails here.
    for (const QString& extension : {QStringLiteral(".rtf.part"), QStringLiteral(".cd")}) {
        QFile file(base + extension);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
    }
}

TEST_F(StartDialogs, ALockedSessionShowsTheWriteProtectionNotice) {
    MakeWindows();
    QString text, title;
    testsupport::TModalAction notice(QStringLiteral("LockForm"), [&](QWidget& w) {
        text = static_cast<TLockForm&>(w).Text();
        title = w.windowTitle();
        static_cast<QDialog&>(w).reject();
    });
    // CheckLocked tells whether the session is locked and shows the notice when it is. The handler
    // above closes the notice, and until then the call does not return.
    EXPECT_TRUE(TUtil::CheckLocked(true));
    ASSERT_TRUE(notice.Done());
    EXPECT_EQ(title, QStringLiteral("Попередження"));
    EXPECT_EQ(text, QStringLiteral("Фонограмма захищена від зміни. Для редагування зніміть "
                                   "\"Захист фонограми\".\n(кнопка  на панелi iнструментiв)."));
    EXPECT_FALSE(TUtil::CheckLocked(false));
}

}  // namespace

namespace {

// A session that was recorded and autosaved but never saved: only its folder with the copy.
QString WriteUnsavedSession(const QString& folder, const QString& caseNumber, TDateTime date) {
    auto meeting =
        TUtil::NewSession(folder, caseNumber, {}, {}, QStringLiteral("незбережене"), date);
    // One entry, so that a test which opens the copy can tell it from an empty session by its
    // LabelCount().
    meeting->AddLabel(std::make_unique<TTimeLabel>());
    EXPECT_TRUE(QDir().mkpath(meeting->FolderPath()));
    meeting->SaveTemp();
    // WriteTo() was not called, so this is the name the session file would have; no such file has
    // been written by this function.
    return meeting->FileName;
}

TEST_F(StartDialogs, ANeverSavedSessionIsListedAndOpeningItTakesItsCopyUnlocked) {
    WriteSession(QStringLiteral("1"), Day(2005, 3, 1), 2);
    const QString unsaved = WriteUnsavedSession(Docs, QStringLiteral("9"), Day(2005, 3, 9));
    MakeWindows();
    Last().SetMode(TLastFrm::TMode::Copy);
    Last().FillFolder(Docs);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("1")});  // a disc copy needs a session file

    Start().show();
    Settle();
    QStringList listed;
    // One click on btnLast leads through three windows in turn: the list, the question about the
    // unsaved copy and the main window. Their three handlers are all set up before it.
    testsupport::TModalAction open(QStringLiteral("LastFrm"), [&](QWidget& w) {
        auto& form = static_cast<TLastFrm&>(w);
        listed = Rows();
        form.btnOk->click();  // the newest, the unsaved one, is selected
    });
    testsupport::TMessageBoxAnswer takeCopy(QMessageBox::Yes);
    // Both start with values the checks below reject, so they pass only if the main window's
    // handler has set them.
    bool locked = true;
    int entries = -1;
    testsupport::TModalAction inMain(QStringLiteral("MainForm"), [&](QWidget& w) {
        auto& form = static_cast<TMainForm&>(w);
        locked = form.Meeting()->Locked;
        entries = form.Meeting()->LabelCount();
        form.Meeting()->SetModified(false);  // closing asks nothing
        form.close();
    });
    Start().btnLast->click();
    ASSERT_TRUE(open.Done());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("9"), QStringLiteral("1")}));
    EXPECT_EQ(takeCopy.Shown().Text,
              QStringLiteral("Засідання має тимчасовий незбережений файл. Відкрити?"));
    ASSERT_TRUE(inMain.Done());
    EXPECT_EQ(Main().Meeting()->FileName, unsaved);
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(locked);  // a copy taken in the session's place is not write-protected
}

TEST_F(StartDialogs, ANewSessionReplacingAnOldOneIsNotOfferedTheOldCopy) {
    WriteUnsavedSession(Docs, QStringLiteral("5"), Day(2005, 3, 5));
    const QString existing = TUtil::SessionFileName(Docs, QStringLiteral("5"), Day(2005, 3, 5));
    // The session file is moved to the name that AskNewSession will build for the same number and
    // date, so the new session meets both an old file and an old copy.
    ASSERT_TRUE(QFile::rename(WriteSession(QStringLiteral("5"), Day(2005, 3, 5)), existing));
    // An empty session that is given a file name just to work out where the copy of that session
    // lies.
    TMeeting named;
    named.FileName = existing;
    // The old hearing's copy is newer than its file.
    QFile copy(named.TempFileName());
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    // Ten seconds ahead puts the copy clearly after the session file written a moment ago, however
    // coarse the file system's times are.
    ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(10),
                                 QFileDevice::FileModificationTime));
    copy.close();
    MakeWindows();
    testsupport::TModalAction fill(QStringLiteral("NewFrm"), [](QWidget& w) {
        auto& form = static_cast<TNewFrm&>(w);
        form.edNumDela->setText(QStringLiteral("5"));
        form.dtpDate->setDate(QDate(2005, 3, 5));
        form.btnOk->click();
    });
    // Overwritten after both questions.
    testsupport::TMessageBoxAnswers overwrite({QMessageBox::Yes, QMessageBox::Yes});
    TNewSession fresh = Main().AskNewSession();
    ASSERT_TRUE(fill.Done());
    ASSERT_EQ(overwrite.Shown().size(), 2u);
    ASSERT_TRUE(overwrite.Shown()[0].Text.startsWith(
        QStringLiteral("Засідання з таким ім'ям існує. Перезаписати?")));
    ASSERT_TRUE(fresh.Meeting);
    EXPECT_EQ(fresh.Meeting->FileName, existing);
    // Agreeing to overwrite also removes the old copy. If it stayed, loading the new session could
    // offer the old hearing's entries.
    EXPECT_FALSE(QFile::exists(named.TempFileName()));
    testsupport::TMessageBoxAnswer none(QMessageBox::Yes, 1000);
    // The session and its lock are moved into the main window together, so fresh no longer holds
    // them after this call.
    Main().LoadMeeting(std::move(fresh.Meeting), std::move(fresh.Lock));
    EXPECT_FALSE(none.Shown().Shown) << none.Shown().Text.toStdString();
    // The old copy had one entry and a description, so no entries and an empty description show
    // that nothing of it was taken over.
    EXPECT_EQ(Main().Meeting()->LabelCount(), 0);
    EXPECT_EQ(Main().Meeting()->CaseDescription, QString());
}

}  // namespace
