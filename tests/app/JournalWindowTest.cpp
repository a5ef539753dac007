// Journal editing in the main window: clicks on the action and participants lists, acAdd,
// acDelete, the time correction picker, the note memo and the trial type box, with the rows
// shown always matching the session.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include "AppFixture.h"
#include "app/PressList.h"
#include "core/SystemFormats.h"
#include "session/SessionFile.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"
#include "support/ModalAction.h"
#include "templates/TemplateList.h"

namespace {

using apptest::Day;

// Gives a time of day as milliseconds after midnight with no date part: At(10, 5, 20) is ((10 * 60
// + 5) * 60 + 20) * 1000 = 36,320,000. The journal times below are built and compared in this
// form.
TDateTime At(int h, int m, int s) {
    return datetime::FromMs(((h * 60 + m) * 60 + s) * 1000LL);
}

// The reverse of At, for comparing an entry with a time picker. The value must lie within one day,
// since QTime gives an invalid time for milliseconds outside it.
QTime TimeOf(TDateTime value) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(datetime::ToMs(value)));
}

// Fixture that builds a session in code, writes it to a file and opens that file in the main
// window, so that the tests act on widgets and then check both the session and the table. Test
// bodies refer to entries by row number, which depends on the order in which LoadTwoRecordings
// adds them.
class JournalWindow : public apptest::AppTest {
protected:
    // Two recordings with a pause, A 10:00:00-10:01:00 and B 10:05:00-10:05:30, and a note in
    // B (row 3), in a session of trial type 1 made current and shown.
    void LoadTwoRecordings() {
        TMeeting meeting;
        meeting.CaseNumber = QStringLiteral("5");
        meeting.HearingDate = Day(2005, 2, 1);
        meeting.CourtTrialTypeId = QStringLiteral("1");
        meeting.AddActor(std::make_unique<TActor>(QStringLiteral("Коваль О.П."),
                                                  QStringLiteral("Головуючий суддя")));
        // A phonogram is given by its length and the time of its end, so A.wav with 60'000 ms
        // ending at 10:01:00 begins at 10:00:00, and B.wav with 30'000 ms begins at 10:05:00.
        // Nothing covers the time between 10:01:00 and 10:05:00.
        meeting.AddPhonogram({QStringLiteral("A.wav"), 60'000, At(10, 1, 0)});
        meeting.AddPhonogram({QStringLiteral("B.wav"), 30'000, At(10, 5, 30)});
        // The order of these calls gives the rows used by the tests: 0 start of A, 1 end of A, 2
        // start of B, 3 the note, 4 end of B.
        Add(meeting, TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 0, At(10, 0, 0)));
        Add(meeting, TTimeLabel::CreateEndLabel(QStringLiteral("A.wav"), 60'000, At(10, 1, 0)));
        Add(meeting, TTimeLabel::CreateStartLabel(QStringLiteral("B.wav"), 0, At(10, 5, 0)));
        TTimeLabel note;
        note.SetTime(At(10, 5, 20));
        note.Action = QStringLiteral("Допит свідка");
        note.Comment = QStringLiteral("примітка");
        note.PhonogramFile = QStringLiteral("B.wav");
        // The offset has to agree with the entry's time: 10:05:20 is 20 seconds after B.wav
        // begins.
        note.Offset = 20'000;
        Add(meeting, note);
        Add(meeting, TTimeLabel::CreateEndLabel(QStringLiteral("B.wav"), 30'000, At(10, 5, 30)));
        Load(meeting);
    }

    // The window gets a session read back from the file, not the object built here, so changes to
    // the argument after this call don't reach it. The tests rely on a session loaded this way
    // starting out unmodified.
    void Load(TMeeting& meeting) {
        const QString path = Docs + QStringLiteral("/journal.tvr");
        meeting.WriteTo(path);
        MakeWindows();
        Main().LoadMeeting(TUtil::LoadSession(path));
        Main().show();
        // ASSERT_TRUE leaves just this function when it fails, which is why the function returns
        // void. The clicks that follow need the window to be on screen, with its rows laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
        Settle();
    }

    // Stores a copy that the meeting owns, so the caller may go on using or changing its own
    // label.
    static void Add(TMeeting& meeting, const TTimeLabel& label) {
        meeting.AddLabel(std::make_unique<TTimeLabel>(label));
    }

    // Asks the window at each call, so it gives the session that is current then, also after
    // LoadMeeting has replaced it.
    TMeeting& Session() { return *Main().Meeting(); }

    // Every row shows its entry: the time and the three texts, each also as its cell's tooltip,
    // so that a text cut off by its column can be read whole.
    ::testing::AssertionResult RowsMatchTheSession() {
        QTableWidget& log = *Main().lvLog;
        // The counts are compared first because the loop uses one index for both the table rows
        // and the entries.
        if (log.rowCount() != Session().LabelCount()) {
            return ::testing::AssertionFailure()
                   << log.rowCount() << " rows for " << Session().LabelCount() << " entries";
        }
        for (int i = 0; i < log.rowCount(); ++i) {
            const TTimeLabel& e = Session().Labels(i);
            // The order of the texts is the order of the table's columns: time, action, actor,
            // comment.
            const QString expected[] = {systemformats::FormatLongTime(e.Time()), e.Action, e.Actor,
                                        e.Comment};
            for (int column = 0; column < 4; ++column) {
                // item() gives null for a cell that was never filled, so the pointer is tested
                // before its text is read, and such a cell counts as a mismatch.
                const QTableWidgetItem* cell = log.item(i, column);
                if (!cell || cell->text() != expected[column] ||
                    cell->toolTip() != expected[column]) {
                    return ::testing::AssertionFailure() << "row " << i << " column " << column;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // A press on the row, as the mouse gives it.
    void ClickRow(int row) {
        // The rectangle of a cell is in viewport coordinates, so the click goes to the viewport
        // and not to the table itself. Column 1 stands for the whole row, and the row must exist,
        // or item() gives null.
        QTableWidget& log = *Main().lvLog;
        QTest::mouseClick(log.viewport(), Qt::LeftButton, {},
                          log.visualItemRect(log.item(row, 1)).center());
    }
};

TEST_F(JournalWindow, AClickWithoutRecordingAddsNothingAndWithCtrlRelabels) {
    LoadTwoRecordings();
    ClickRow(3);
    ASSERT_EQ(Main().SelectedRow(), 3);
    QListWidget& actions = *Main().lbAction;
    ASSERT_GT(actions.count(), 1);
    // A plain click on an action adds an entry while recording, but here nothing is being
    // recorded, so it must neither add one nor change the selected row.
    ClickLine(actions, 1);
    EXPECT_EQ(Session().LabelCount(), 5);
    EXPECT_FALSE(Session().Modified());
    // Ctrl with the right button must not relabel; the action keeps its text until the left button
    // is used.
    ClickLine(actions, 1, Qt::ControlModifier, Qt::RightButton);
    EXPECT_EQ(Session().Labels(3).Action, QStringLiteral("Допит свідка"));

    ClickLine(actions, 1, Qt::ControlModifier);
    EXPECT_EQ(Session().Labels(3).Action, actions.item(1)->text());
    EXPECT_TRUE(Session().Modified());
    // A second Ctrl+click on the same line keeps it, where the list would have deselected it.
    ClickLine(actions, 1, Qt::ControlModifier);
    EXPECT_EQ(Session().Labels(3).Action, actions.item(1)->text());
    ClickLine(*Main().lbActors, 0, Qt::ControlModifier);
    // The participant is entered as role and name joined by a colon, though TActor was given the
    // name first.
    EXPECT_EQ(Session().Labels(3).Actor, QStringLiteral("Головуючий суддя: Коваль О.П."));
    EXPECT_EQ(Main().SelectedRow(), 3);
    // Relabelling changes the texts only: the entry keeps its time and its row.
    EXPECT_EQ(Session().Labels(3).Time(), At(10, 5, 20));
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, MarkersNeverChange) {
    LoadTwoRecordings();
    // Row 3 is left out because it is the ordinary note; the other four rows are start and end
    // markers.
    for (int marker : {0, 1, 2, 4}) {
        SCOPED_TRACE(marker);
        ClickRow(marker);
        ASSERT_EQ(Main().SelectedRow(), marker);
        // Brings the enabled state of the actions up to the row just selected, without waiting for
        // the window to do so in its own time.
        Main().UpdateActions();
        EXPECT_FALSE(Main().acDelete->isEnabled());
        EXPECT_FALSE(Main().dtpLabel->isEnabled());
        ClickLine(*Main().lbAction, 0, Qt::ControlModifier);
        ClickLine(*Main().lbActors, 0, Qt::ControlModifier);
        // Deletion is also triggered from code, not just checked as disabled. The answer object
        // stands ready to close a question and to record it, so Shown staying false shows that
        // none was asked.
        testsupport::TMessageBoxAnswer answer(QMessageBox::Ok, 200);
        Main().acDelete->trigger();
        Settle(250);
        EXPECT_FALSE(answer.Shown().Shown);
    }
    EXPECT_EQ(Session().LabelCount(), 5);
    // The Ctrl+clicks in the loop would have left an actor in the markers, and a new action could
    // have made them stop being markers; both are checked here.
    for (int marker : {0, 2}) {
        EXPECT_TRUE(Session().Labels(marker).IsStartLabel());
        EXPECT_TRUE(Session().Labels(marker).Actor.isEmpty());
    }
    for (int marker : {1, 4}) {
        EXPECT_TRUE(Session().Labels(marker).IsEndLabel());
        EXPECT_TRUE(Session().Labels(marker).Actor.isEmpty());
    }
    EXPECT_FALSE(Session().Modified());
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, AddOnAStartMarkerDoesNothingAndOnAnEndMarkerInsertsBeforeIt) {
    LoadTwoRecordings();
    // Row 2 is the start marker of B.wav.
    ClickRow(2);
    Main().acAdd->trigger();
    EXPECT_EQ(Session().LabelCount(), 5);
    EXPECT_FALSE(Session().Modified());

    ClickRow(1);
    Main().acAdd->trigger();
    ASSERT_EQ(Session().LabelCount(), 6);
    // The new entry takes index 1 and pushes the end marker to 2. It has the marker's time,
    // 10:01:00, and so the offset 60'000, the full length of A.wav; with equal times the entry
    // still stands before the end marker.
    const TTimeLabel& added = Session().Labels(1);
    EXPECT_EQ(added.Time(), At(10, 1, 0));
    EXPECT_TRUE(added.Action.isEmpty() && added.Actor.isEmpty() && added.Comment.isEmpty());
    EXPECT_EQ(added.PhonogramFile, QStringLiteral("A.wav"));
    EXPECT_EQ(added.Offset, 60'000);
    EXPECT_TRUE(Session().Labels(2).IsEndLabel());
    EXPECT_EQ(Main().SelectedRow(), 1);
    EXPECT_TRUE(Main().mComment->toPlainText().isEmpty());
    EXPECT_TRUE(Session().Modified());
    EXPECT_TRUE(RowsMatchTheSession());
    // The new entry is labelled with Ctrl+click.
    ClickLine(*Main().lbAction, 0, Qt::ControlModifier);
    EXPECT_EQ(Session().Labels(1).Action, Main().lbAction->item(0)->text());
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, DeleteAsksFirstAndCancelKeepsTheEntry) {
    LoadTwoRecordings();
    ClickRow(3);
    Main().UpdateActions();
    ASSERT_TRUE(Main().acDelete->isEnabled());
    {
        // The answer is set up before the trigger, since the question is modal and trigger() does
        // not return until it is closed. The block ends its life before the next question gets a
        // different answer.
        testsupport::TMessageBoxAnswer answer(QMessageBox::Cancel);
        Main().acDelete->trigger();
        ASSERT_TRUE(answer.Shown().Shown);
        EXPECT_EQ(answer.Shown().Text, QStringLiteral("Видалити запис. Ви впевнені?"));
        EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Запит"));
    }
    EXPECT_EQ(Session().LabelCount(), 5);
    EXPECT_FALSE(Session().Modified());
    {
        testsupport::TMessageBoxAnswer answer(QMessageBox::Ok);
        Main().acDelete->trigger();
        EXPECT_TRUE(answer.Shown().Pressed);
    }
    EXPECT_EQ(Session().LabelCount(), 4);
    // With the note gone, the end marker of B.wav moves up from row 4 to row 3.
    EXPECT_TRUE(Session().Labels(3).IsEndLabel());
    EXPECT_TRUE(Session().Modified());
    // After a deletion no row is selected and the memo is empty; the selection does not pass on to
    // the marker that took the row.
    EXPECT_EQ(Main().SelectedRow(), -1);
    EXPECT_TRUE(Main().mComment->toPlainText().isEmpty());
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, ATimeInAPauseLeavesTheEntryInPlace) {
    LoadTwoRecordings();
    ClickRow(3);
    Main().UpdateActions();
    ASSERT_TRUE(Main().dtpLabel->isEnabled());
    EXPECT_EQ(Main().dtpLabel->time(), QTime(10, 5, 20));
    // The times are one inside the pause, one second past the end of A.wav, one second before the
    // start of B.wav, and one before any recording. None of them has sound, so the entry and its
    // selection stay as they were.
    for (QTime pause : {QTime(10, 3, 0), QTime(10, 1, 1), QTime(10, 4, 59), QTime(9, 0, 0)}) {
        Main().dtpLabel->setTime(pause);
        EXPECT_EQ(Session().Labels(3).Time(), At(10, 5, 20));
        EXPECT_EQ(Main().SelectedRow(), 3);
    }
    EXPECT_FALSE(Session().Modified());
    // A time with sound moves it, with its place in the sound.
    Main().dtpLabel->setTime(QTime(10, 0, 40));
    // 10:00:40 lies in A.wav, 40 seconds from its start, so the note goes from row 3 to row 1,
    // between the markers of A, and its file and offset change with it. The selection and the memo
    // follow it.
    EXPECT_EQ(Main().SelectedRow(), 1);
    EXPECT_EQ(Session().Labels(1).Action, QStringLiteral("Допит свідка"));
    EXPECT_EQ(Session().Labels(1).PhonogramFile, QStringLiteral("A.wav"));
    EXPECT_EQ(Session().Labels(1).Offset, 40'000);
    EXPECT_EQ(Main().mComment->toPlainText(), QStringLiteral("примітка"));
    EXPECT_TRUE(Session().Modified());
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, TypingOneCharacterMarksTheSessionAndSelectingARowDoesNot) {
    LoadTwoRecordings();
    // Sets a value that differs from the note's time, so that the check below shows that selecting
    // the row filled in the picker.
    Main().dtpTime->setTime(QTime(0, 0));
    ClickRow(3);
    EXPECT_FALSE(Session().Modified());
    EXPECT_EQ(Main().mComment->toPlainText(), QStringLiteral("примітка"));
    EXPECT_EQ(Main().dtpTime->time(), QTime(10, 5, 20));
    // Going to another row and back makes the window empty and refill the memo. Those changes come
    // from the program and must not be taken for typing.
    ClickRow(0);
    ClickRow(3);
    EXPECT_FALSE(Session().Modified());

    testsupport::TypeText(*Main().mComment, QStringLiteral("ю"));
    EXPECT_TRUE(Session().Modified());
    EXPECT_EQ(Session().Labels(3).Comment, QStringLiteral("приміткаю"));
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, TheMemoFollowsTheRowChosenWithTheKeys) {
    LoadTwoRecordings();
    ClickRow(3);
    QTest::keyClick(Main().lvLog, Qt::Key_Up);
    ASSERT_EQ(Main().SelectedRow(), 2);
    EXPECT_TRUE(Main().mComment->toPlainText().isEmpty());
    // Markers refuse a new action, actor or time, but they do take a note. Typing must go to the
    // row reached with the key, leaving the note of row 3 alone.
    testsupport::TypeText(*Main().mComment, QStringLiteral("так"));
    EXPECT_EQ(Session().Labels(2).Comment, QStringLiteral("так"));
    EXPECT_EQ(Session().Labels(3).Comment, QStringLiteral("примітка"));
    EXPECT_TRUE(Session().Labels(2).IsStartLabel());
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, AnEntryTurnedThroughThePickerTravelsOneStepAtATime) {
    // One recording 10:00:00-10:01:00 with notes every ten seconds; the last note is turned
    // back second by second to the start, then forward again to the end.
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("6");
    meeting.HearingDate = Day(2005, 2, 1);
    meeting.CourtTrialTypeId = QStringLiteral("1");
    meeting.AddPhonogram({QStringLiteral("A.wav"), 60'000, At(10, 1, 0)});
    Add(meeting, TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 0, At(10, 0, 0)));
    // The notes take rows 1 to 5 at 10:00:10 to 10:00:50, with offsets of 10'000 to 50'000, and
    // the end marker comes to row 6.
    for (int s = 10; s <= 50; s += 10) {
        TTimeLabel note;
        note.SetTime(At(10, 0, s));
        note.Action = QStringLiteral("Дія %1").arg(s);
        note.PhonogramFile = QStringLiteral("A.wav");
        note.Offset = s * 1000;
        Add(meeting, note);
    }
    Add(meeting, TTimeLabel::CreateEndLabel(QStringLiteral("A.wav"), 60'000, At(10, 1, 0)));
    Load(meeting);

    const QString moving = QStringLiteral("Дія 50");
    // The entry changes its row as it moves, so it is found by its action text, which no other
    // entry shares. If it were lost, -1 would be at least two away from any row from 1 on and fail
    // the step check in turn.
    const auto indexOfMoving = [&] {
        for (int i = 0; i < Session().LabelCount(); ++i) {
            if (Session().Labels(i).Action == moving) {
                return i;
            }
        }
        return -1;
    };
    ClickRow(5);
    QTimeEdit& picker = *Main().dtpLabel;
    // stepBy changes the current section, so without this the steps might turn the hours or
    // minutes.
    picker.setCurrentSection(QDateTimeEdit::SecondSection);
    int index = 5;
    // Checks after each single step that the entry passed at most one neighbour and that
    // selection, picker, time, offset and table still agree. The asserts leave the lambda, not the
    // test, so the checks after each call also confirm where the turning ended.
    const auto turn = [&](int steps, int by) {
        for (int i = 0; i < steps; ++i) {
            picker.stepBy(by);
            const int now = indexOfMoving();
            ASSERT_LE(std::abs(now - index), 1) << picker.time().toString().toStdString();
            index = now;
            ASSERT_EQ(Main().SelectedRow(), index);
            ASSERT_EQ(TimeOf(Session().Labels(index).Time()), picker.time());
            // The recording begins at 10:00:00, so the offset is the picker's distance from it: at
            // 10:00:37 it is 37'000.
            ASSERT_EQ(Session().Labels(index).Offset, QTime(10, 0).msecsTo(picker.time()));
            ASSERT_TRUE(RowsMatchTheSession());
        }
    };
    // Fifty steps back from 10:00:50 pass the notes at 40, 30, 20 and 10 seconds, one row each,
    // from row 5 to row 1.
    turn(50, -1);
    EXPECT_EQ(picker.time(), QTime(10, 0, 0));
    // At the start marker's time it stays after the marker.
    EXPECT_EQ(index, 1);
    // The seconds stop at 59, as the picker does not carry into the minutes.
    turn(59, 1);
    EXPECT_EQ(picker.time(), QTime(10, 0, 59));
    // On the way forward the same four notes are passed again. 10:00:59 is still before the end
    // marker at 10:01:00, which therefore keeps row 6.
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(Session().Labels(6).IsEndLabel());
    EXPECT_TRUE(Session().Modified());
}

TEST_F(JournalWindow, TheFullMemoRefusesMoreWithTheExclamation) {
    LoadTwoRecordings();
    int exclamations = 0;
    Main().SetExclamationSound([&] { ++exclamations; });
    ClickRow(3);
    // One line break counts two, as the session stores it.
    Main().mComment->setPlainText(QString(251, u'а') + u'\n');
    Main().mComment->moveCursor(QTextCursor::End);
    testsupport::TypeText(*Main().mComment, QStringLiteral("бв"));
    EXPECT_EQ(exclamations, 0);
    // 251 letters, two for the line break and the two typed letters make exactly 255, so the memo
    // is full without having refused anything.
    EXPECT_EQ(Session().Labels(3).Comment.size(), 255);
    testsupport::TypeText(*Main().mComment, QStringLiteral("гд"));
    QTest::keyClick(Main().mComment, Qt::Key_Return);
    // The two letters and the Return are refused one by one, each with its own exclamation.
    EXPECT_EQ(exclamations, 3);
    EXPECT_EQ(Session().Labels(3).Comment, QString(251, u'а') + QStringLiteral("\r\nбв"));
    // Removing text from a full memo is allowed and makes no sound; it leaves 254 characters, room
    // for one more.
    QTest::keyClick(Main().mComment, Qt::Key_Backspace);
    EXPECT_EQ(exclamations, 3);
    EXPECT_EQ(Session().Labels(3).Comment.size(), 254);
    // Too much at once keeps what fits.
    Main().mComment->insertPlainText(QStringLiteral("xyz"));
    // Of the three characters just the first fits. Text inserted from code is cut to the limit,
    // unlike a paste by the user, which is refused whole.
    EXPECT_EQ(Session().Labels(3).Comment, QString(251, u'а') + QStringLiteral("\r\nбx"));
    EXPECT_TRUE(RowsMatchTheSession());
}

// The memo says how many characters the note has room for, counting as the session stores.
TEST_F(JournalWindow, TheMemoShowsTheCharactersLeftAsTheUserTypes) {
    LoadTwoRecordings();
    const auto left = [this] { return Main().lblCommentLeft->text(); };
    EXPECT_TRUE(Main().lblCommentLeft->isVisible());
    // With no row selected yet, the label shows the full limit.
    EXPECT_EQ(left(), QStringLiteral("Залишилось символів: 255"));
    ClickRow(3);  // "примітка"
    // The note has 8 letters, which leaves 255 - 8 = 247.
    EXPECT_EQ(left(), QStringLiteral("Залишилось символів: 247"));
    testsupport::TypeText(*Main().mComment, QStringLiteral("аб"));
    EXPECT_EQ(left(), QStringLiteral("Залишилось символів: 245"));
    QTest::keyClick(Main().mComment, Qt::Key_Return);  // a line break counts two
    EXPECT_EQ(left(), QStringLiteral("Залишилось символів: 243"));
    Main().mComment->setPlainText(QString(255, u'я'));
    EXPECT_EQ(left(), QStringLiteral("Залишилось символів: 0"));
    // Row 0 is a marker without a note, so the count must go back to the full limit and not keep
    // the 0 of the row before.
    ClickRow(0);
    EXPECT_EQ(left(), QStringLiteral("Залишилось символів: 255"));
}

// A paste that would pass the limit is refused whole, with a warning that says why; one that
// fits, also over a selection it replaces, goes in. Keys and the memo's menu paste alike.
TEST_F(JournalWindow, APasteBeyondTheLimitIsRefusedWithAWarning) {
    LoadTwoRecordings();
    int exclamations = 0;
    Main().SetExclamationSound([&] { ++exclamations; });
    ClickRow(3);
    // Leaves room for five characters, so six pasted ones are too many by one.
    const QString full = QString(250, u'а');
    Main().mComment->setPlainText(full);
    Main().mComment->moveCursor(QTextCursor::End);
    struct Case {
        const char* Name;
        QString Clipboard;
        bool ByKeys;
        bool SelectLast;
        QString Comment;  // after the paste; empty when it is refused
    };
    // Three lines hold three letters and two breaks, 3 + 2 * 2 = 7 characters as stored, and don't
    // fit in 5. Replacing a selected letter raises the room to 6, so seven are refused and six
    // fit: 249 + 6 = 255. The case that succeeds comes last, because the others count on the memo
    // still holding the full text.
    const Case cases[] = {
        {"six by keys", QStringLiteral("бвгдеє"), true, false, QString()},
        {"six from the menu", QStringLiteral("бвгдеє"), false, false, QString()},
        {"three lines by keys", QStringLiteral("б\nв\nг"), true, false, QString()},
        {"seven over one selected", QStringLiteral("бвгдеєж"), true, true, QString()},
        {"six over one selected", QStringLiteral("бвгдеє"), true, true,
         full.chopped(1) + QStringLiteral("бвгдеє")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QApplication::clipboard()->setText(c.Clipboard);
        if (c.SelectLast) {
            // The cursor stands at the end, so one step left that keeps the anchor selects the
            // last letter.
            QTextCursor cursor = Main().mComment->textCursor();
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
            Main().mComment->setTextCursor(cursor);
        }
        const int before = exclamations;
        // Must exist before the paste, since a refusal opens a modal warning inside the call.
        testsupport::TMessageBoxAnswer answer(QMessageBox::Ok, 3000);
        if (c.ByKeys) {
            QTest::keySequence(Main().mComment, QKeySequence::Paste);
        } else {
            QMetaObject::invokeMethod(Main().mComment, "paste");
        }
        const QString expected = c.Comment.isEmpty() ? full : c.Comment;
        EXPECT_EQ(Session().Labels(3).Comment, expected);
        EXPECT_EQ(Main().mComment->toPlainText(), expected);
        // The warning appears exactly when the paste is refused; a paste that fits goes in without
        // one.
        EXPECT_EQ(answer.Shown().Shown, c.Comment.isEmpty());
        if (c.Comment.isEmpty()) {
            EXPECT_EQ(answer.Shown().Text,
                      QStringLiteral("Текст не вставлено: примітка вміщує не більше 255 "
                                     "символів, вільних лишилося %1.")
                          .arg(c.SelectLast ? 6 : 5));
            EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Попередження"));
            EXPECT_EQ(exclamations, before + 1);
        }
        // Also drops the selection that a refused paste leaves behind, so the next case starts
        // from the end of the text.
        Main().mComment->moveCursor(QTextCursor::End);
    }
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, AProtectedSessionShowsTheNoticeAndKeepsTheJournal) {
    LoadTwoRecordings();
    // Set straight on the loaded session, before any edit, so that each attempt below meets the
    // protection and none gets in earlier.
    Session().Locked = true;
    ClickRow(3);
    // Makes one edit with an answer waiting for the dialog named LockForm, and tells whether that
    // dialog came and was accepted. A new answer for each edit shows that every attempt brings its
    // own notice.
    const auto notice = [](std::function<void()> edit) {
        testsupport::TModalAction answer(QStringLiteral("LockForm"),
                                         [](QWidget& w) { static_cast<QDialog&>(w).accept(); });
        edit();
        return answer.Done();
    };
    EXPECT_TRUE(notice([&] { ClickLine(*Main().lbAction, 0, Qt::ControlModifier); }));
    EXPECT_TRUE(notice([&] { testsupport::TypeText(*Main().mComment, QStringLiteral("ж")); }));
    EXPECT_TRUE(notice([&] { Main().acAdd->trigger(); }));
    // 10:05:21 lies within B.wav and would be a valid move, so what refuses it is the protection
    // and not the lack of sound.
    EXPECT_TRUE(notice([&] { Main().dtpLabel->setTime(QTime(10, 5, 21)); }));
    // A paste without a key is refused too, and the memo shows the note again.
    EXPECT_TRUE(notice([&] { Main().mComment->insertPlainText(QStringLiteral("вставка")); }));
    EXPECT_EQ(Main().mComment->toPlainText(), QStringLiteral("примітка"));
    EXPECT_TRUE(notice([&] { Main().cbCourtTrialTypeList->setCurrentIndex(1); }));
    // The box goes back to the session's type, so that it does not show a choice the session never
    // took.
    EXPECT_EQ(Main().cbCourtTrialTypeList->currentIndex(), 0);
    EXPECT_FALSE(Session().Modified());
    EXPECT_EQ(Session().LabelCount(), 5);
    EXPECT_EQ(Session().Labels(3).Action, QStringLiteral("Допит свідка"));
    EXPECT_EQ(Session().Labels(3).Comment, QStringLiteral("примітка"));
    EXPECT_EQ(Session().Labels(3).Time(), At(10, 5, 20));
    EXPECT_EQ(Session().CourtTrialTypeId, QStringLiteral("1"));
    EXPECT_TRUE(RowsMatchTheSession());
}

TEST_F(JournalWindow, AnotherTrialTypeMarksTheSessionAndReloadsTheActions) {
    LoadTwoRecordings();
    ASSERT_GE(Main().cbCourtTrialTypeList->count(), 2);
    EXPECT_EQ(Main().cbCourtTrialTypeList->currentIndex(), 0);
    const auto actions = [&] {
        QStringList lines;
        for (int i = 0; i < Main().lbAction->count(); ++i) {
            lines << Main().lbAction->item(i)->text();
        }
        return lines;
    };
    // Kept as a copy of the texts, since the change of type refills the list.
    const QStringList before = actions();
    EXPECT_FALSE(Session().Modified());
    Main().cbCourtTrialTypeList->setCurrentIndex(1);
    EXPECT_TRUE(Session().Modified());
    // The position in the box is also the position in the template list, and the session stores
    // the id found there.
    EXPECT_EQ(Session().CourtTrialTypeId, Main().Templates().Items(1).Id);
    EXPECT_GT(Main().lbAction->count(), 0);
    EXPECT_NE(actions(), before);
}

TEST_F(JournalWindow, CtrlInsAndCtrlDelInTheMemoAddAndDelete) {
    LoadTwoRecordings();
    Main().activateWindow();
    // Shortcuts are handed out in the active window, so the test can't go on before the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    ClickRow(3);
    Main().mComment->setFocus();
    // A Qt text editor has its own use for both keys: Ctrl+Ins copies and Ctrl+Del deletes to the
    // end of the word. Here the window's actions must win while the memo has the focus.
    QTest::keyClick(Main().mComment, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(Session().LabelCount(), 6);
    EXPECT_EQ(Main().SelectedRow(), 3);
    EXPECT_TRUE(Session().Labels(3).Action.isEmpty());
    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok);
    QTest::keyClick(Main().mComment, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(answer.Shown().Pressed);
    EXPECT_EQ(Session().LabelCount(), 5);
    // The added entry had taken row 3 and pushed the note to row 4. The note being back in row 3
    // with its text whole shows that the key deleted the new entry and no word.
    EXPECT_EQ(Session().Labels(3).Comment, QStringLiteral("примітка"));
    EXPECT_TRUE(RowsMatchTheSession());
}

// The session's temporary copy holds every journal edit soon after it, unprompted by the
// autosave timer, and a copy still pending is written before the session is replaced.
TEST_F(JournalWindow, EveryJournalEditReachesTheTemporaryCopy) {
    LoadTwoRecordings();
    ASSERT_TRUE(QDir().mkpath(Session().FolderPath()));
    Main().tAutoSave.stop();  // the copy comes from the edits alone
    const QString copy = Session().TempFileName();
    // Compares the file byte for byte with the session as it is at that moment. A file that can't
    // be opened yet counts as not equal, so the wait simply goes on.
    const auto copyHoldsTheSession = [&] {
        QFile file(copy);
        return file.open(QIODevice::ReadOnly) &&
               file.readAll() == sessionfile::Serialize(Session());
    };
    // The order matters, as each edit works on the row that the one before left selected: the note
    // is picked, relabelled and moved to row 1, the added entry takes that row, and the deletion
    // removes it again.
    const struct {
        const char* edit;
        std::function<void()> make;
    } edits[] = {
        {"a note typed",
         [&] {
             ClickRow(3);
             testsupport::TypeText(*Main().mComment, QStringLiteral("ю"));
         }},
        {"an entry relabelled", [&] { ClickLine(*Main().lbAction, 1, Qt::ControlModifier); }},
        {"an entry moved in time", [&] { Main().dtpLabel->setTime(QTime(10, 0, 40)); }},
        {"an entry added", [&] { Main().acAdd->trigger(); }},
        {"an entry deleted",
         [&] {
             testsupport::TMessageBoxAnswer confirm(QMessageBox::Ok);
             Main().acDelete->trigger();
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        const QByteArray before = sessionfile::Serialize(Session());
        Main().UpdateActions();
        e.make();
        // Guards the wait below: after an edit without effect the earlier copy would already
        // match, and the check would pass for nothing.
        ASSERT_NE(sessionfile::Serialize(Session()), before) << "the edit changed nothing";
        EXPECT_TRUE(QTest::qWaitFor(copyHoldsTheSession, 20'000));
        // Once the copy is written, no further one may be pending.
        EXPECT_FALSE(Main().tTempCopy.isActive());
    }

    // The note now stands in row 1, so row 3 is the start marker of B.wav, which can take a note
    // too.
    ClickRow(3);
    testsupport::TypeText(*Main().mComment, QStringLiteral("я"));
    const QString comment = Session().Labels(3).Comment;
    // Replaces the session right after the typing, with no wait for the timer, so the pending copy
    // has to be written on the way. The comment and the path were taken beforehand, as Session()
    // now gives the new session.
    Main().LoadMeeting(TUtil::NewSession(Docs, QStringLiteral("6"), {}, {}, {}, Day(2005, 2, 1)));
    EXPECT_EQ(TUtil::LoadSession(copy)->Labels(3).Comment, comment);
}

TEST(PressList, EachPressOfADoubleClickCounts) {
    testsupport::Application();
    // Shown without a parent, the list is a window of its own, which gives it the windowHandle
    // used below.
    TPressList list;
    list.addItems({QStringLiteral("Допит свідка"), QStringLiteral("Оголошено перерву")});
    QStringList pressed;
    list.OnPress = [&](const QString& line, Qt::MouseButton, Qt::KeyboardModifiers) {
        pressed << line;
    };
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Through the window, as the desktop delivers them: the second press of two quick clicks
    // arrives as a double click.
    const QPoint at = list.viewport()->mapTo(&list, list.visualItemRect(list.item(1)).center());
    // A window handle takes positions in window coordinates, hence the mapping from the viewport
    // above.
    QTest::mouseDClick(list.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(pressed, QStringList(2, QStringLiteral("Оголошено перерву")));
    // A press below the lines is on no line.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(5, list.viewport()->height() - 2));
    // The count stays at the two presses of the double click.
    EXPECT_EQ(pressed.size(), 2);
}

}  // namespace
