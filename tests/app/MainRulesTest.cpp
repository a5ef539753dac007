// The window-free rules of the main window and the open dialog, the images, the version text and
// the general error handler.
#include <gtest/gtest.h>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <set>

#include "app/AboutBox.h"
#include "app/AppIcons.h"
#include "app/GeneralError.h"
#include "app/MainRules.h"
#include "app/SessionOrder.h"
#include "core/Error.h"
#include "platform/dialogs/QtMessageBox.h"
#include "session/Meeting.h"
#include "support/MessageBoxAnswer.h"
#include "support/TestApplication.h"

namespace {

// The time defaults to midnight, so a test that only needs a date leaves it out, while the sorting
// tests pass a few minutes to get dates that lie a known fraction of a day apart.
TDateTime Day(int year, int month, int day, int hour = 0, int minute = 0) {
    return datetime::FromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

TEST(MainCaption, ShowsCaseDateModifiedMarkAndPath) {
    // The variable belongs to the whole process and outlives the test, so each caption test sets
    // it again and does not depend on the order of the tests. The caption has dashes where this
    // format has dots: 1 February 2005 is expected as 01-02-2005.
    qputenv("TAVRIN_SHORT_DATE_FORMAT", "dd.MM.yyyy");
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("7");
    meeting.HearingDate = Day(2005, 2, 1);
    meeting.FileName = QStringLiteral("/archive/Справа №7 вiд 01-02-2005.tvr");
    EXPECT_EQ(mainrules::Caption(&meeting),
              QStringLiteral("Tavrin - Справа №7 вiд 01-02-2005 - /archive/Справа №7 вiд "
                             "01-02-2005.tvr"));
    // Only the flag changes here, so the asterisk is the one difference from the caption above. It
    // goes straight after the date and before the path.
    meeting.SetModified(true);
    EXPECT_EQ(mainrules::Caption(&meeting),
              QStringLiteral("Tavrin - Справа №7 вiд 01-02-2005* - /archive/Справа №7 вiд "
                             "01-02-2005.tvr"));
    // The second argument adds its suffix after the path and leaves the modified mark alone, so
    // both can show at once.
    EXPECT_EQ(mainrules::Caption(&meeting, true),
              QStringLiteral("Tavrin - Справа №7 вiд 01-02-2005* - /archive/Справа №7 вiд "
                             "01-02-2005.tvr (лише для читання)"));
    // Null is a valid argument and stands for no session: the name remains, without a dash or an
    // empty path after it.
    EXPECT_EQ(mainrules::Caption(nullptr), QStringLiteral("Tavrin"));
}

TEST(MainCaption, KeepsCaseNumberCharactersAFileNameCannotHold) {
    qputenv("TAVRIN_SHORT_DATE_FORMAT", "dd.MM.yyyy");
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("2-115/2005");
    meeting.HearingDate = Day(2005, 3, 14);
    // The file name shares nothing with the case number or the date, so the title in the caption
    // can only come from the session's own fields. That is how the slash in 2-115/2005 survives.
    meeting.FileName = QStringLiteral("/a/b.tvr");
    EXPECT_EQ(mainrules::Caption(&meeting),
              QStringLiteral("Tavrin - Справа №2-115/2005 вiд 14-03-2005 - /a/b.tvr"));
}

TEST(MainActionRules, FollowTheEditionRecordingAndSelection) {
    using mainrules::TMainState;
    struct Case {
        const char* Name;
        // The rows below fill this by position: full edition, modified, recording, locked, row
        // selected, marker row. All six are bool, so a member inserted among them or moved would
        // change what the rows mean without a compile error.
        TMainState State;
        // The expected values follow in this order in each row. In "full, modified" the second
        // one, Save, is the only difference from "full, unchanged".
        bool New, Save, SaveCd, ActorList, Add, Delete, Options, Property, Lock, LockChecked;
    };
    // Recording takes away Options and Lock, and Delete needs a selected row that is not a marker.
    // The reader row is also locked: Lock is disabled there but LockChecked stays true, because
    // the check mark shows the state and not whether it may be changed.
    const Case cases[] = {
        {"full, unchanged",
         {true, false, false, false, false, false},
         true,
         false,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         false},
        {"full, modified",
         {true, true, false, false, false, false},
         true,
         true,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         false},
        {"full, recording",
         {true, false, true, false, false, false},
         true,
         false,
         true,
         true,
         true,
         false,
         false,
         true,
         false,
         false},
        {"full, normal row",
         {true, false, false, false, true, false},
         true,
         false,
         true,
         true,
         true,
         true,
         true,
         true,
         true,
         false},
        {"full, marker row",
         {true, false, false, false, true, true},
         true,
         false,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         false},
        {"full, locked",
         {true, false, false, true, false, false},
         true,
         false,
         true,
         true,
         true,
         false,
         true,
         true,
         true,
         true},
        {"reader, modified with a row",
         {false, true, false, true, true, false},
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        // All rows share the same expectations below, so the name is what tells which row failed.
        SCOPED_TRACE(c.Name);
        const mainrules::TActionEnabling e = mainrules::Evaluate(c.State);
        EXPECT_EQ(e.New, c.New);
        EXPECT_EQ(e.Save, c.Save);
        EXPECT_EQ(e.SaveCd, c.SaveCd);
        EXPECT_EQ(e.ActorList, c.ActorList);
        // Template has no column of its own because it matches ActorList in all these states. The
        // two part for a session held elsewhere, where Template stays enabled and ActorList does
        // not.
        EXPECT_EQ(e.Template, c.ActorList);
        EXPECT_EQ(e.Add, c.Add);
        EXPECT_EQ(e.Delete, c.Delete);
        EXPECT_EQ(e.Options, c.Options);
        EXPECT_EQ(e.Property, c.Property);
        EXPECT_EQ(e.Lock, c.Lock);
        EXPECT_EQ(e.LockChecked, c.LockChecked);
        // Whatever the state, these are always there.
        EXPECT_TRUE(e.Open && e.Preview && e.Print && e.Exit && e.Volume && e.About);
    }
}

// A session another program holds is read here, never written: whatever else holds, nothing
// that records, saves, archives or edits it is enabled, and reading it stays possible.
TEST(MainActionRules, ASessionHeldElsewhereIsOnlyRead) {
    // The modified pass matters for Save, which pending changes would otherwise enable.
    for (const bool modified : {false, true}) {
        mainrules::TMainState s;
        s.ReadOnly = true;
        s.Modified = modified;
        // From here on the other conditions are set in favour of the actions: a row to delete, a
        // device, today's date, the archive, sound. What is still disabled is then disabled by
        // ReadOnly.
        s.RowSelected = true;
        s.CanCapture = s.Today = s.InArchive = s.PlaybackTimeSound = true;
        // An empty journal would turn off Go and Back by itself, and both are expected to be
        // enabled here.
        s.JournalEmpty = false;
        const mainrules::TActionEnabling e = mainrules::Evaluate(s);
        EXPECT_FALSE(e.Save || e.SaveCd || e.ActorList || e.Add || e.Delete || e.Property ||
                     e.Lock || e.Record);
        EXPECT_TRUE(e.New && e.Open && e.Preview && e.Print && e.Go && e.Back && e.Options &&
                    e.Template);
    }
}

TEST(MainActionRules, RecordingAndPlaybackControls) {
    // A full-edition session of today in the archive with a device, not locked, not playing,
    // with a journal and sound at the playback time: everything may start. Each case changes
    // that state.
    const auto ready = [] {
        // Full is not set because it starts as true: the reader case below has to clear it to lose
        // Record.
        mainrules::TMainState s;
        s.CanCapture = s.Today = s.InArchive = s.PlaybackTimeSound = true;
        s.JournalEmpty = false;
        return s;
    };
    struct Case {
        const char* Name;
        // A plain function pointer is enough as long as the lambdas in the table capture nothing.
        void (*Change)(mainrules::TMainState&);
        bool Record, Go, Back;
    };
    // Most changes take away Record alone, since a session that may not be recorded can still be
    // played. Missing sound stops only Go, and an empty journal stops Go and Back. While
    // recording, Record stays enabled because the same action stops it, and playback is off.
    const Case cases[] = {
        {"ready", [](mainrules::TMainState&) {}, true, true, true},
        {"reader edition", [](mainrules::TMainState& s) { s.Full = false; }, false, true, true},
        {"no device or format", [](mainrules::TMainState& s) { s.CanCapture = false; }, false, true,
         true},
        {"playing", [](mainrules::TMainState& s) { s.Playing = true; }, false, true, true},
        {"dated yesterday", [](mainrules::TMainState& s) { s.Today = false; }, false, true, true},
        {"from a disc or another folder", [](mainrules::TMainState& s) { s.InArchive = false; },
         false, true, true},
        {"locked", [](mainrules::TMainState& s) { s.Locked = true; }, false, true, true},
        {"held by another program", [](mainrules::TMainState& s) { s.ReadOnly = true; }, false,
         true, true},
        {"empty journal", [](mainrules::TMainState& s) { s.JournalEmpty = true; }, true, false,
         false},
        {"no sound at the playback time",
         [](mainrules::TMainState& s) { s.PlaybackTimeSound = false; }, true, false, true},
        {"recording", [](mainrules::TMainState& s) { s.Recording = true; }, true, false, false},
        // Midnight has passed during the recording: its stop stays reachable.
        {"recording past midnight",
         [](mainrules::TMainState& s) {
             // Today being false disables Record in the "dated yesterday" case, so this pair shows
             // that a running recording outweighs the date.
             s.Recording = true;
             s.Today = false;
         },
         true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a new ready state, so one change never carries over into the next
        // case.
        mainrules::TMainState state = ready();
        c.Change(state);
        const mainrules::TActionEnabling e = mainrules::Evaluate(state);
        EXPECT_EQ(e.Record, c.Record);
        EXPECT_EQ(e.Go, c.Go);
        EXPECT_EQ(e.Back, c.Back);
    }
}

// Adds a session to the list, which owns it, and returns a reference to it. The reference stays
// valid when later calls make the vector grow, because only the pointers move and not the
// sessions, but it must not outlive the list.
TMeeting& Session(std::vector<std::unique_ptr<TMeeting>>& list, const char* number, TDateTime date,
                  const char* description) {
    auto meeting = std::make_unique<TMeeting>();
    meeting->CaseNumber = QString::fromUtf8(number);
    meeting->HearingDate = date;
    meeting->CaseDescription = QString::fromUtf8(description);
    list.push_back(std::move(meeting));
    return *list.back();
}

TEST(SessionOrder, ComparesByColumnAndDirection) {
    std::vector<std::unique_ptr<TMeeting>> s;
    // These three sessions serve all three columns: 0 is the case number, 1 the date, 2 the
    // description. The dates are 0, 7 and 8 minutes past midnight, or 0, 0.00486 and 0.00556 of a
    // day, on either side of the 0.005 limit.
    TMeeting& a = Session(s, "abc", Day(2005, 3, 1), "Іванов");
    TMeeting& upperA = Session(s, "ABC", Day(2005, 3, 1, 0, 7), "іванов");
    TMeeting& b = Session(s, "abd", Day(2005, 3, 1, 0, 8), "Петров");
    struct Case {
        const char* Name;
        const TMeeting& X;
        const TMeeting& Y;
        int Column, Direction, Sign;
    };
    const Case cases[] = {
        {"Latin letters compare without case", a, upperA, 0, 1, 0},
        {"case number order", a, b, 0, 1, -1},
        {"direction reverses", a, b, 0, -1, 1},
        // 7 minutes is less than half a hundredth of a day (7.2 minutes); 8 minutes is not.
        {"dates closer than half a hundredth are equal", a, upperA, 1, 1, 0},
        {"dates a hundredth apart differ", a, b, 1, 1, -1},
        {"newest first", a, b, 1, -1, 1},
        {"Cyrillic letters compare by code, with case", a, upperA, 2, 1, -1},
        {"description order", a, b, 2, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const int result = sessionorder::Compare(c.X, c.Y, c.Column, c.Direction);
        // Only the sign of the result is compared, so its size is free to vary: -5 becomes 0 - 1 =
        // -1, and 0 stays 0.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign);
    }
}

TEST(SessionOrder, OtherCharactersCompareByTheirWindows1251Codes) {
    // Each pair in the order of its codes, most of them against the Unicode order: є BA, і B3,
    // ї BF, ґ B4, Є AA, І B2, № B9, ў A2 before А C0; € 88 before я FF; Я DF before а E0. A
    // character the code page lacks (ā) comes after all of them.
    const struct {
        const char *First, *Second;
    } cases[] = {{"є", "А"}, {"і", "А"}, {"ї", "Б"}, {"ґ", "А"}, {"Є", "А"}, {"І", "Я"},
                 {"№", "А"}, {"ў", "А"}, {"€", "я"}, {"Я", "а"}, {"z", "є"}, {"я", "ā"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.First) + " < " + c.Second);
        std::vector<std::unique_ptr<TMeeting>> s;
        // The same text goes into the number and the description, so one pair tests both text
        // columns. The dates are equal and cannot decide the order.
        const TMeeting& first = Session(s, c.First, Day(2005, 3, 1), c.First);
        const TMeeting& second = Session(s, c.Second, Day(2005, 3, 1), c.Second);
        // Column 1 is left out because it holds the dates, which are the same here.
        for (int column : {0, 2}) {
            EXPECT_LT(sessionorder::Compare(first, second, column, 1), 0) << column;
            // The swapped call must give the opposite sign, which sorting relies on.
            EXPECT_GT(sessionorder::Compare(second, first, column, 1), 0) << column;
        }
    }
}

TEST(SessionOrder, HeaderClicksReverseTheSameColumnAndStartANewOneNewestFirst) {
    // A new state already sorts by date with the newest first, as direction -1 puts the later date
    // ahead.
    sessionorder::TSortState sort;
    EXPECT_EQ(sort.Column, 1);
    EXPECT_EQ(sort.Direction, -1);
    sort.Click(1);
    EXPECT_EQ(sort.Direction, 1);
    sort.Click(1);
    EXPECT_EQ(sort.Direction, -1);
    // This click leaves the direction at 1, so the -1 expected after the change of column cannot
    // be a direction that was simply kept.
    sort.Click(1);
    sort.Click(0);
    EXPECT_EQ(sort.Column, 0);
    EXPECT_EQ(sort.Direction, -1);
}

TEST(AppIcons, EverySlotHasADistinctDrawingAndAnIcon) {
    // Pixmaps need a running GUI application, so it has to exist before the first icon is drawn.
    testsupport::Application();
    ASSERT_EQ(appicons::Count, 27);
    // Sets drop duplicates, so two slots that share a name or a drawing leave fewer than 27
    // entries at the end.
    std::set<QString> names;
    std::set<qint64> drawings;
    for (int slot = 0; slot < appicons::Count; ++slot) {
        SCOPED_TRACE(slot);
        names.insert(appicons::ThemeName(slot));
        const QImage image = appicons::Drawn(slot).pixmap(32, 32).toImage();
        ASSERT_FALSE(image.isNull());
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Counts each pixel that is not fully transparent, whatever its colour.
                inked += qAlpha(image.pixel(x, y)) > 0;
            }
        }
        EXPECT_GT(inked, 20) << "the drawing is empty";
        // Identical pixels give an identical hash, so a drawing used for two slots is stored once
        // and the size check below fails.
        drawings.insert(qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes())));
        EXPECT_FALSE(appicons::Icon(slot).pixmap(16, 16).isNull());
    }
    EXPECT_EQ(names.size(), 27u);
    EXPECT_EQ(drawings.size(), 27u);
    EXPECT_FALSE(appicons::ProgramIcon().pixmap(48, 48).isNull());
}

// A blank version gives the label without a colon; any other is appended to "Версія: " as it
// stands. In the last case one of the two spaces after the colon belongs to the label and the
// other to the version.
TEST(AboutBox, VersionTextNeedsANonBlankVersionAndKeepsItUntrimmed) {
    EXPECT_EQ(TAboutBox::VersionText(QString()), QStringLiteral("Версія "));
    EXPECT_EQ(TAboutBox::VersionText(QStringLiteral("   ")), QStringLiteral("Версія "));
    EXPECT_EQ(TAboutBox::VersionText(QStringLiteral("1.2.0")), QStringLiteral("Версія: 1.2.0"));
    EXPECT_EQ(TAboutBox::VersionText(QStringLiteral(" 1.2 ")), QStringLiteral("Версія:  1.2 "));
}

TEST(AboutBox, ShowsTheVersionTheProgramWasBuiltAs) {
    testsupport::Application();
    EXPECT_FALSE(TAboutBox::FileVersion().isEmpty());
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Про програму..."));
    EXPECT_EQ(box.lblVersion->text(), QStringLiteral("Версія: ") + TAboutBox::FileVersion());
}

// Gives each test a real Qt message box and a known application title, so that what the handler
// shows can be read back from the box.
class GeneralErrorBox : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::Application();
        TMessageBox::Install(std::make_unique<TQtMessageBox>());
        generalerror::SetApplicationTitle(QStringLiteral("Tavrin - Справа №1"));
    }
    // The installed box is shared by the whole process, so it is taken out again and does not
    // reach tests outside this fixture.
    void TearDown() override { TMessageBox::Install(nullptr); }
};

TEST_F(GeneralErrorBox, ShowsAnErrorsTextUnderTheApplicationsTitle) {
    // The answer has to be in place before the error is shown, because the box is modal and waits
    // for a button.
    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok);
    generalerror::Show(EError(QStringLiteral("Невідомий формат файла протоколу")));
    // The fields checked below describe a box that appeared, so the test stops here if there was
    // none.
    ASSERT_TRUE(answer.Shown().Shown);
    EXPECT_EQ(answer.Shown().Text, QStringLiteral("Невідомий формат файла протоколу"));
    EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Tavrin - Справа №1"));
    EXPECT_EQ(answer.Shown().Icon, QMessageBox::Critical);
}

TEST_F(GeneralErrorBox, IgnoresTheSilentAbort) {
    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok, 300);
    try {
        // ShowCurrent takes no argument and works on the exception being handled, so the abort is
        // really thrown and the call is made inside the handler.
        throw EAbort();
    } catch (...) {
        generalerror::ShowCurrent();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 400);
    EXPECT_FALSE(answer.Shown().Shown);
}

}  // namespace
