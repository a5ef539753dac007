// The journal edits without a window: what a click adds or relabels, during a recording and
// outside one, acAdd's entry, deleting, the time correction, the note and the write protection.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/JournalEditing.h"
#include "core/DateTime.h"
#include "platform/dialogs/MessageBox.h"
#include "session/Meeting.h"

namespace {

using TField = TJournalEditing::TField;

// Milliseconds since midnight with no date: At(10, 5, 27, 250) is 36'327 s and 250 ms, so
// 36'327'250.
TDateTime At(int h, int m, int s, int ms = 0) {
    return datetime::FromMs(((h * 60 + m) * 60 + s) * 1000LL + ms);
}

// Stands in for the recording control: none, or the place of the sound being recorded.
struct TRecordingStandIn : TRecordingState {
    // Empty means that nothing is being recorded. Tests change it after the journal is made, and
    // the journal's next call sees the new value.
    std::optional<TRecordingPlace> Place;
    std::optional<TRecordingPlace> CurrentPlace() const override { return Place; }
};

// Answers every question with one button and counts what it showed.
class TAnsweringBox : public TMessageBox {
public:
    explicit TAnsweringBox(TMsgButton answer) : FAnswer(answer) {}
    // Keeps the text so that a test can tell both whether a question was asked and which one.
    TMsgButton Show(const TMessage& message) override {
        Questions.push_back(message.Text);
        return FAnswer;
    }
    // Counted apart from Questions, so a refusal for write protection is not taken for a question.
    void ShowLockNotice(const TMessage&) override { ++LockNotices; }

    std::vector<QString> Questions;
    int LockNotices = 0;

private:
    TMsgButton FAnswer;
};

// Two recordings with a pause: A 10:00:00-10:01:00 and B 10:05:00-10:05:30, a note in B.
class JournalEditing : public ::testing::Test {
protected:
    void SetUp() override {
        // The box must be there before the journal is used, as its edits may ask or give notice.
        Install(TMsgButton::Ok);
        Reset();
    }
    void TearDown() override { TMessageBox::Install(nullptr); }

    // A new session as described above, edited by the journal.
    void Reset() {
        // Frees the former session while the journal still points to it; nothing may use the
        // journal until SetMeeting at the end of this method.
        Session = std::make_unique<TMeeting>();
        // Name, length in milliseconds and the time the recording ended: A ends at 10:01:00 after
        // 60'000 ms, so it began at 10:00:00.
        Session->AddPhonogram({QStringLiteral("A.wav"), 60'000, At(10, 1, 0)});
        Session->AddPhonogram({QStringLiteral("B.wav"), 30'000, At(10, 5, 30)});
        // The rows the tests rely on: 0 and 1 are the start and end markers of A, 2 is the start
        // of B, 3 the note and 4 the end of B. The labels go straight into the session and not
        // through the journal, which leaves Modified false for the tests to watch.
        Add(TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 0, At(10, 0, 0)));
        Add(TTimeLabel::CreateEndLabel(QStringLiteral("A.wav"), 60'000, At(10, 1, 0)));
        Add(TTimeLabel::CreateStartLabel(QStringLiteral("B.wav"), 0, At(10, 5, 0)));
        Add(Note(At(10, 5, 20), QStringLiteral("B.wav"), 20'000));
        Add(TTimeLabel::CreateEndLabel(QStringLiteral("B.wav"), 30'000, At(10, 5, 30)));
        Journal.SetMeeting(Session.get());
    }

    // The offset has to agree with the time: a note at 10:05:20 lies 20 s after the start of B, so
    // 20'000. Action and Comment are filled so that a test can see them kept or left out.
    static TTimeLabel Note(TDateTime time, const QString& file, qint32 offset) {
        TTimeLabel note;
        note.SetTime(time);
        note.Action = QStringLiteral("Допит свідка");
        note.Comment = QStringLiteral("примітка");
        note.PhonogramFile = file;
        note.Offset = offset;
        return note;
    }
    void Add(const TTimeLabel& label) { Session->AddLabel(std::make_unique<TTimeLabel>(label)); }
    void Install(TMsgButton answer) {
        auto box = std::make_unique<TAnsweringBox>(answer);
        // The raw pointer is taken before ownership moves to TMessageBox. It is good until the
        // next Install, which sets it to a new box with empty counts.
        Box = box.get();
        TMessageBox::Install(std::move(box));
    }
    std::vector<QString> Actions() const {
        std::vector<QString> actions;
        for (int i = 0; i < Session->LabelCount(); ++i) {
            actions.push_back(Session->Labels(i).Action);
        }
        return actions;
    }
    bool Ordered() const {
        for (int i = 1; i < Session->LabelCount(); ++i) {
            // Only a later time before an earlier one breaks the order; equal times pass, as an
            // entry may share its time with a marker.
            if (Session->Labels(i - 1).Time() > Session->Labels(i).Time()) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<TMeeting> Session;
    TRecordingStandIn Recording;
    // Built from Recording, so it must stay declared after it.
    TJournalEditing Journal{Recording};
    TAnsweringBox* Box = nullptr;
};

TEST_F(JournalEditing, AClickWhileRecordingMakesAnEntryAtTheSoundsPlace) {
    struct Case {
        TField Field;
        QString Action, Actor;
    };
    const QString line = QStringLiteral("Свідок: Олійник");
    // The same line is clicked once as an action and once as an actor; it must land in that field
    // alone and leave the other empty.
    for (const Case& c :
         {Case{TField::Action, line, QString()}, Case{TField::Actor, QString(), line}}) {
        // 10:05:27.250 is 27'250 ms after B began, so time and offset name the same moment.
        Recording.Place = TRecordingPlace{At(10, 5, 27, 250), QStringLiteral("B.wav"), 27'250};
        // With false the click asks for a new entry, so the selected row 3 must have no effect.
        TJournalEditing::TClick click = Journal.Click(c.Field, line, false, 3);
        ASSERT_TRUE(click.NewEntry);
        EXPECT_EQ(click.RelabelledRow, -1);
        EXPECT_EQ(click.NewEntry->Time(), At(10, 5, 27, 250));
        EXPECT_EQ(click.NewEntry->Action, c.Action);
        EXPECT_EQ(click.NewEntry->Actor, c.Actor);
        EXPECT_EQ(click.NewEntry->Comment, QString());
        EXPECT_EQ(click.NewEntry->PhonogramFile, QStringLiteral("B.wav"));
        EXPECT_EQ(click.NewEntry->Offset, 27'250);
        // The selected entry is left alone.
        EXPECT_EQ(Session->Labels(3).Actor, QString());
        // Click only builds the entry and hands it over; the session changes when Append is
        // called.
        EXPECT_FALSE(Session->Modified());
    }
    // No selected row is needed for a new entry.
    TJournalEditing::TClick click = Journal.Click(TField::Action, line, false, -1);
    ASSERT_TRUE(click.NewEntry);
    // Rows 0 to 4 are taken, so the entry becomes row 5. Append does not sort: the entry of
    // 10:05:27.250 ends up behind the end marker of 10:05:30.
    EXPECT_EQ(Journal.Append(std::move(click.NewEntry)), 5);
    EXPECT_TRUE(Session->Modified());
    EXPECT_EQ(Session->Labels(5).Action, line);
}

TEST_F(JournalEditing, AClickWithoutRecordingOrOnAnEmptyJournalMakesNothing) {
    // The journal has entries here but Place is empty, so there is no sound to tie an entry to.
    TJournalEditing::TClick click = Journal.Click(TField::Action, QStringLiteral("Дія"), false, 3);
    EXPECT_FALSE(click.NewEntry);
    EXPECT_EQ(click.RelabelledRow, -1);

    // The opposite case: a recording place is known, but the journal has no entry yet, not even a
    // start marker.
    TMeeting empty;
    Journal.SetMeeting(&empty);
    Recording.Place = TRecordingPlace{At(10, 0, 0), QStringLiteral("C.wav"), 0};
    EXPECT_FALSE(Journal.Click(TField::Actor, QStringLiteral("Суддя: Коваль"), false, -1).NewEntry);
    EXPECT_FALSE(empty.Modified());
    EXPECT_FALSE(Session->Modified());
}

TEST_F(JournalEditing, RelabellingChangesTheSelectedEntryButNeverAMarker) {
    struct Case {
        int Row;
        bool Changes;
    };
    // Relabelling must work alike with and without a recording; the second pass also shows that a
    // running recording does not turn it into a new entry.
    for (bool recording : {false, true}) {
        if (recording) {
            Recording.Place = TRecordingPlace{At(10, 5, 29), QStringLiteral("B.wav"), 29'000};
        }
        // Rows 0, 1, 2 and 4 are markers, -1 is no selection and 5 is one past the end. Row 3
        // comes last because it sets Modified, which the rows before it expect to be false.
        for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{4, false},
                              Case{-1, false}, Case{5, false}, Case{3, true}}) {
            const std::vector<QString> before = Actions();
            TJournalEditing::TClick click =
                Journal.Click(TField::Action, QStringLiteral("Нова дія"), true, c.Row);
            EXPECT_FALSE(click.NewEntry) << c.Row;
            EXPECT_EQ(click.RelabelledRow, c.Changes ? c.Row : -1) << c.Row;
            // In the second pass row 3 already carries this text and the session still counts as
            // modified: relabelling does not compare old and new.
            EXPECT_EQ(Session->Modified(), c.Changes) << c.Row;
            if (!c.Changes) {
                EXPECT_EQ(Actions(), before) << c.Row;
            }
        }
        EXPECT_EQ(Session->Labels(3).Action, QStringLiteral("Нова дія"));
        EXPECT_EQ(
            Journal.Click(TField::Actor, QStringLiteral("Свідок: Іваненко"), true, 3).RelabelledRow,
            3);
        EXPECT_EQ(Session->Labels(3).Actor, QStringLiteral("Свідок: Іваненко"));
        // Only the text changes; the entry keeps its time.
        EXPECT_EQ(Session->Labels(3).Time(), At(10, 5, 20));
        // Both passes share one session, so the mark is cleared for the second.
        Session->SetModified(false);
    }
    EXPECT_EQ(Session->Labels(1).Actor, QString());
}

TEST_F(JournalEditing, AddInsertsAnEmptyEntryWithTheSelectedTimeButNotOnAStartMarker) {
    // An entry goes in before the selected row with that row's time, so on a start marker it would
    // stand ahead of its own recording. Rows 0 and 2 therefore give null, as does no selection.
    EXPECT_FALSE(Journal.EntryToInsert(0));
    EXPECT_FALSE(Journal.EntryToInsert(2));
    EXPECT_FALSE(Journal.EntryToInsert(-1));
    struct Case {
        int Row;
        TDateTime Time;
        QString File;
        qint32 Offset;
    };
    // An end marker is allowed: the new entry takes its 10:05:30 and 30'000, the last moment of B.
    // The texts are not copied, which row 3 with its filled note shows.
    for (const Case& c : {Case{4, At(10, 5, 30), QStringLiteral("B.wav"), 30'000},
                          Case{3, At(10, 5, 20), QStringLiteral("B.wav"), 20'000}}) {
        std::unique_ptr<TTimeLabel> entry = Journal.EntryToInsert(c.Row);
        ASSERT_TRUE(entry) << c.Row;
        EXPECT_EQ(entry->Time(), c.Time);
        EXPECT_EQ(entry->PhonogramFile, c.File);
        EXPECT_EQ(entry->Offset, c.Offset);
        EXPECT_TRUE(entry->Action.isEmpty() && entry->Actor.isEmpty() && entry->Comment.isEmpty());
    }
    EXPECT_FALSE(Session->Modified());
    // Inserted before the end marker, the journal stays ordered.
    EXPECT_EQ(Journal.Insert(4, Journal.EntryToInsert(4)), 4);
    EXPECT_TRUE(Session->Modified());
    EXPECT_TRUE(Session->Labels(5).IsEndLabel());
    EXPECT_TRUE(Ordered());
}

TEST_F(JournalEditing, DeleteAsksFirstAndNeverDeletesAMarker) {
    // Cancel must leave the note in place although the question was asked.
    Install(TMsgButton::Cancel);
    EXPECT_FALSE(Journal.Delete(3));
    ASSERT_EQ(Box->Questions.size(), 1u);
    EXPECT_EQ(Box->Questions[0], QStringLiteral("Видалити запис. Ви впевнені?"));
    EXPECT_EQ(Session->LabelCount(), 5);
    EXPECT_FALSE(Session->Modified());

    // A new box, so the question counted above does not disturb the check for none below.
    Install(TMsgButton::Ok);
    // A marker is refused before any question is put, even though this box would answer Ok.
    for (int marker : {0, 1, 2, 4}) {
        EXPECT_FALSE(Journal.Delete(marker));
    }
    EXPECT_TRUE(Box->Questions.empty());
    // With the note gone, the end marker of B moves up from row 4 to row 3.
    EXPECT_TRUE(Journal.Delete(3));
    EXPECT_EQ(Session->LabelCount(), 4);
    EXPECT_TRUE(Session->Labels(3).IsEndLabel());
    EXPECT_TRUE(Session->Modified());
}

TEST_F(JournalEditing, TimeCorrectionMovesTheEntryWithItsPlaceInTheSound) {
    struct Case {
        const char* Name;
        int Row;
        TDateTime Time;
        bool Changes;
        int To;
        QString File;
        qint32 Offset;
    };
    // The offset follows from the time since the recording began: 10:00:40 lies 40 s into A,
    // giving 40'000, and the entry lands in row 1 between A's markers. Setting an entry to its own
    // time still counts as a change. Where Changes is false, To and Offset describe the row as it
    // was, since a refused time must leave file and offset alone.
    const Case cases[] = {
        {"into the first recording", 3, At(10, 0, 40), true, 1, "A.wav", 40'000},
        {"its own time", 3, At(10, 5, 20), true, 3, "B.wav", 20'000},
        {"a little later", 3, At(10, 5, 21), true, 3, "B.wav", 21'000},
        {"in the pause", 3, At(10, 3, 0), false, 3, "B.wav", 20'000},
        {"before the first entry", 3, At(9, 59, 59), false, 3, "B.wav", 20'000},
        {"after the last entry", 3, At(10, 5, 31), false, 3, "B.wav", 20'000},
        {"a marker", 2, At(10, 5, 10), false, 2, "B.wav", 0},
        {"no row", -1, At(10, 5, 10), false, -1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A move reorders the rows and sets Modified, so each case starts from a new session.
        Reset();
        const std::optional<TJournalEditing::TMove> move = Journal.SetTime(c.Row, c.Time);
        EXPECT_EQ(move.has_value(), c.Changes);
        EXPECT_EQ(Session->Modified(), c.Changes);
        if (move) {
            EXPECT_EQ(move->From, c.Row);
            EXPECT_EQ(move->To, c.To);
        }
        // The case without a row has To = -1, which is no index to read.
        if (c.To >= 0) {
            EXPECT_EQ(Session->Labels(c.To).PhonogramFile, c.File);
            EXPECT_EQ(Session->Labels(c.To).Offset, c.Offset);
        }
        EXPECT_TRUE(Ordered());
    }
}

TEST_F(JournalEditing, ATimeEqualToARecordingsEdgeKeepsTheJournalOrdered) {
    // Two notes in B; the one at 10:05:20 turned to the end marker's time, and the one at
    // 10:05:25 to the start marker's time.
    Session->InsertLabel(
        4, std::make_unique<TTimeLabel>(Note(At(10, 5, 25), QStringLiteral("B.wav"), 25'000)));
    // Rows 3 and 4 are now the notes of 10:05:20 and 10:05:25, and the end marker is row 5. Moved
    // to 10:05:30, the first note passes the second and takes row 4, still before the marker of
    // equal time.
    const std::optional<TJournalEditing::TMove> later = Journal.SetTime(3, At(10, 5, 30));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->To, 4);
    EXPECT_TRUE(Session->Labels(5).IsEndLabel());
    // The very end of the recording counts as part of it: the offset is B's whole length.
    EXPECT_EQ(Session->Labels(4).Offset, 30'000);
    EXPECT_TRUE(Ordered());

    // Row 3 is now the note of 10:05:25, which moved up when the other one left.
    const std::optional<TJournalEditing::TMove> earlier = Journal.SetTime(3, At(10, 5, 0));
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(Ordered());
    // The row is read from the result, since the test only asks for order and does not fix on
    // which side of the start marker the note lands.
    EXPECT_EQ(Session->Labels(earlier->To).Time(), At(10, 5, 0));
    EXPECT_EQ(Session->Labels(earlier->To).PhonogramFile, QStringLiteral("B.wav"));
    EXPECT_EQ(Session->Labels(earlier->To).Offset, 0);
}

TEST_F(JournalEditing, AProtectedSessionRefusesEveryEditWithTheNotice) {
    Session->Locked = true;
    // With a place given, the click would make an entry were the session not locked, so the
    // refusal can only come from the lock.
    Recording.Place = TRecordingPlace{At(10, 5, 29), QStringLiteral("B.wav"), 29'000};
    // Each edit is one that would go through on an unlocked session, wrapped to return true if it
    // did. An edit added to the journal belongs in this list too.
    const std::vector<std::pair<const char*, std::function<bool()>>> edits = {
        {"relabel",
         [&] {
             return Journal.Click(TField::Action, QStringLiteral("Дія"), true, 3).RelabelledRow >=
                    0;
         }},
        {"new entry",
         [&] {
             return bool(Journal.Click(TField::Actor, QStringLiteral("Суддя"), false, 3).NewEntry);
         }},
        {"add", [&] { return bool(Journal.EntryToInsert(3)); }},
        {"delete", [&] { return Journal.Delete(3); }},
        {"time", [&] { return Journal.SetTime(3, At(10, 5, 21)).has_value(); }},
        {"note", [&] { return Journal.SetComment(3, QStringLiteral("x")); }},
        {"trial type", [&] { return Journal.SetCourtTrialType(QStringLiteral("2")); }},
    };
    for (const auto& [name, edit] : edits) {
        const int notices = Box->LockNotices;
        EXPECT_FALSE(edit()) << name;
        // Exactly one notice for each edit: none would leave the user without a reason, two would
        // tell him twice.
        EXPECT_EQ(Box->LockNotices, notices + 1) << name;
    }
    EXPECT_FALSE(Session->Modified());
    EXPECT_EQ(Session->LabelCount(), 5);
    EXPECT_EQ(Session->Labels(3).Action, QStringLiteral("Допит свідка"));
    EXPECT_EQ(Session->Labels(3).Comment, QStringLiteral("примітка"));
    EXPECT_EQ(Session->Labels(3).Time(), At(10, 5, 20));
    EXPECT_EQ(Session->CourtTrialTypeId, QString());
}

TEST_F(JournalEditing, TheNoteIsStoredWithCrLfAndCountedAsStored) {
    EXPECT_TRUE(Journal.SetComment(3, QStringLiteral("два\nрядки")));
    // The memo's single line feed is stored as a carriage return and line feed, and
    // MemoFromComment turns it back.
    EXPECT_EQ(Session->Labels(3).Comment, QStringLiteral("два\r\nрядки"));
    EXPECT_TRUE(Session->Modified());
    EXPECT_EQ(TJournalEditing::MemoFromComment(Session->Labels(3).Comment),
              QStringLiteral("два\nрядки"));
    // Nine characters in the memo, 3 + 1 + 5, but ten as stored, since the line break counts as
    // two.
    EXPECT_EQ(TJournalEditing::StoredLength(QStringLiteral("два\nрядки")), 10);
    EXPECT_FALSE(Journal.SetComment(-1, QStringLiteral("нікуди")));
}

TEST_F(JournalEditing, TheTrialTypeMarksTheSessionOnlyWhenItChanges) {
    Session->CourtTrialTypeId = QStringLiteral("1");
    // The result says that the edit was allowed, not that something changed: the same type gives
    // true and leaves the session unmodified.
    EXPECT_TRUE(Journal.SetCourtTrialType(QStringLiteral("1")));
    EXPECT_FALSE(Session->Modified());
    EXPECT_TRUE(Journal.SetCourtTrialType(QStringLiteral("2")));
    EXPECT_EQ(Session->CourtTrialTypeId, QStringLiteral("2"));
    EXPECT_TRUE(Session->Modified());
}

}  // namespace
