// The participants table without a window: the rows, the empty last row, the commands on rows
// and the write-back into the session.
#include <gtest/gtest.h>

#include <vector>

#include "session/Meeting.h"
#include "templates/participants/ActorTableModel.h"

// Names in failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Counts with ActorCount and not rowCount, which is one larger because of the empty last row.
std::vector<TActor> Rows(const TActorTableModel& table) {
    std::vector<TActor> rows;
    for (int row = 0; row < table.ActorCount(); ++row) {
        rows.push_back(table.Actor(row));
    }
    return rows;
}

std::vector<QString> Names(const TActorTableModel& table) {
    std::vector<QString> names;
    for (const TActor& actor : Rows(table)) {
        names.push_back(actor.Name);
    }
    return names;
}

// The role is built from the name, "Роль А" for "А", so a role that ended up beside the wrong name
// would show.
void AddActors(TMeeting& meeting, const std::vector<QString>& names) {
    for (const QString& name : names) {
        meeting.AddActor(std::make_unique<TActor>(name, QStringLiteral("Роль ") + name));
    }
}

// Goes through data() with its default display role, the way a view asks for a cell, and not
// through the participants behind it.
QString Shown(const TActorTableModel& table, int row, int column) {
    return table.data(table.index(row, column)).toString();
}

}  // namespace

TEST(ActorTableModel, ShowsTheHeaderTheParticipantsAndOneEmptyRow) {
    TMeeting meeting;
    AddActors(meeting, {QStringLiteral("А"), QStringLiteral("Б")});
    TActorTableModel table;
    // Fill has not been called yet, so the empty row belongs to the model from its construction.
    EXPECT_EQ(table.rowCount(), 1) << "an empty table still has its empty row";
    table.Fill(meeting);

    EXPECT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.headerData(0, Qt::Horizontal).toString(), QStringLiteral("П.І.Б. особи"));
    EXPECT_EQ(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Роль особи"));
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(Shown(table, 0, 0), QStringLiteral("А"));
    EXPECT_EQ(Shown(table, 0, 1), QStringLiteral("Роль А"));
    EXPECT_EQ(Shown(table, 1, 0), QStringLiteral("Б"));
    EXPECT_EQ(Shown(table, 2, 0), QString());
    EXPECT_EQ(Shown(table, 2, 1), QString());
    // Cells are not edited in place. Rows change through the model's own methods, which keep the
    // empty row last.
    EXPECT_FALSE(table.flags(table.index(0, 0)) & Qt::ItemIsEditable);

    // Filling again replaces what the table held.
    TMeeting other;
    AddActors(other, {QStringLiteral("В")});
    table.Fill(other);
    EXPECT_EQ(Names(table), std::vector<QString>{QStringLiteral("В")});
}

TEST(ActorTableModel, WriteToReplacesTheSessionListAndMarksItModified) {
    TMeeting meeting;
    AddActors(meeting, {QStringLiteral("А"), QStringLiteral("Б")});
    TActorTableModel table;
    table.Fill(meeting);
    int changes = 0;
    // Set after the participants were added, so the count covers WriteTo alone.
    meeting.OnChange = [&changes](TMeeting&) { ++changes; };

    table.WriteTo(meeting);  // unchanged: the same list, but modified
    ASSERT_EQ(meeting.ActorCount(), 2);
    EXPECT_EQ(meeting.Actors(0).Name, QStringLiteral("А"));
    EXPECT_EQ(meeting.Actors(1).Role, QStringLiteral("Роль Б"));
    EXPECT_TRUE(meeting.Modified());
    // One notification for the whole rewrite, not one for each participant removed or added.
    EXPECT_EQ(changes, 1);

    // Row 0 is deleted twice: the first call removes А, Б moves up into its place, and the second
    // call removes Б.
    table.Delete(0);
    table.Delete(0);
    // An empty table is a valid result and must clear the session's list, not leave the old one
    // standing.
    table.WriteTo(meeting);
    EXPECT_EQ(meeting.ActorCount(), 0);
}

TEST(ActorTableModel, AddGoesBeforeTheEmptyRow) {
    TActorTableModel table;
    // Add returns the row the participant received, 0 and then 1, while the empty row moves down
    // to 2.
    EXPECT_EQ(table.Add({QStringLiteral("А"), QStringLiteral("Суддя")}), 0);
    EXPECT_EQ(table.Add({QStringLiteral("Б"), QStringLiteral("Свідок")}), 1);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(Shown(table, 1, 1), QStringLiteral("Свідок"));
    EXPECT_EQ(Shown(table, 2, 0), QString());
}

TEST(ActorTableModel, AppendKeepsTheRowsAndAddsTheOthersInOrder) {
    TMeeting mine;
    AddActors(mine, {QStringLiteral("А"), QStringLiteral("Б")});
    TMeeting imported;
    AddActors(imported, {QStringLiteral("В"), QStringLiteral("Г"), QStringLiteral("Д")});
    TActorTableModel table;
    table.Fill(mine);
    table.Append(imported);
    table.Append(TMeeting());
    EXPECT_EQ(Names(table),
              (std::vector<QString>{QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"),
                                    QStringLiteral("Г"), QStringLiteral("Д")}));
    // Two rows of its own, three appended and the empty one make six. The session without
    // participants added nothing.
    EXPECT_EQ(table.rowCount(), 6);
}

// The commands on a table of А, Б, В (rows 0 to 2, the empty row 3): the row given, the current
// row afterwards and the names then.
struct RowCommandCase {
    // One of "up", "down", "delete" and "replace"; the test turns it into the call through its
    // chain of comparisons.
    const char* Command;
    int Row;
    // What the command returns, the row to be made current next. For a row the command does not
    // act on it is that same row, even -1.
    int CurrentAfter;
    std::vector<QString> NamesAfter;
};

class ActorTableModelCommands : public testing::TestWithParam<RowCommandCase> {};

TEST_P(ActorTableModelCommands, ActOnParticipantRowsOnly) {
    const RowCommandCase& c = GetParam();
    TMeeting meeting;
    AddActors(meeting, {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В")});
    TActorTableModel table;
    table.Fill(meeting);
    const QString command = QString::fromLatin1(c.Command);
    // No case expects -2, so a misspelt command, which matches none of the branches, fails the
    // check and cannot pass by chance.
    int current = -2;
    if (command == QLatin1String("up")) {
        current = table.MoveUp(c.Row);
    } else if (command == QLatin1String("down")) {
        current = table.MoveDown(c.Row);
    } else if (command == QLatin1String("delete")) {
        current = table.Delete(c.Row);
    } else if (command == QLatin1String("replace")) {
        current = table.Replace(c.Row, {QStringLiteral("Я"), QStringLiteral("Свідок")});
    }
    EXPECT_EQ(current, c.CurrentAfter);
    EXPECT_EQ(Names(table), c.NamesAfter);
    // Whatever the command did or refused to do, exactly one empty row has to remain.
    EXPECT_EQ(table.rowCount(), table.ActorCount() + 1);
}

namespace {
// The letters of the table below: V is the Cyrillic В, and Ya is Я, the name that "replace" puts
// in.
const QString A = QStringLiteral("А"), B = QStringLiteral("Б"), V = QStringLiteral("В"),
              Ya = QStringLiteral("Я");
}  // namespace

// Traced for "up" on row 2: В changes places with Б, which gives А, В, Б, and the row to select
// becomes 1. "delete" on row 2 removes the last participant and still returns 2, by then the
// number of the empty row.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActorTableModelCommands,
    testing::Values(RowCommandCase{"up", 1, 0, {B, A, V}}, RowCommandCase{"up", 2, 1, {A, V, B}},
                    RowCommandCase{"up", 0, 0, {A, B, V}},  // the first row stays
                    RowCommandCase{"up", 3, 3, {A, B, V}},  // the empty row never moves
                    RowCommandCase{"down", 0, 1, {B, A, V}},
                    RowCommandCase{"down", 2, 2, {A, B, V}},  // the last participant stays
                    RowCommandCase{"down", 3, 3, {A, B, V}},
                    RowCommandCase{"down", -1, -1, {A, B, V}},  // no current row
                    RowCommandCase{"delete", 1, 1, {A, V}},
                    RowCommandCase{"delete", 2, 2, {A, B}},  // the empty row becomes current
                    RowCommandCase{"delete", 3, 3, {A, B, V}},
                    RowCommandCase{"replace", 1, 1, {A, Ya, V}},
                    RowCommandCase{"replace", 3, 3, {A, B, V}}));

TEST(ActorTableModel, EnablingFollowsTheRow) {
    TMeeting meeting;
    AddActors(meeting, {QStringLiteral("А")});
    TActorTableModel table;
    table.Fill(meeting);
    // One participant: neither up nor down; the empty row: nothing at all.
    EXPECT_TRUE(table.IsActorRow(0));
    EXPECT_FALSE(table.CanMoveUp(0));
    EXPECT_FALSE(table.CanMoveDown(0));
    // With one participant, row 1 is the empty row, 2 lies past the end and -1 means no current
    // row.
    for (int row : {-1, 1, 2}) {
        EXPECT_FALSE(table.IsActorRow(row)) << row;
        EXPECT_FALSE(table.CanMoveUp(row)) << row;
        EXPECT_FALSE(table.CanMoveDown(row)) << row;
    }
    table.Add({QStringLiteral("Б"), QStringLiteral("Свідок")});
    EXPECT_TRUE(table.CanMoveDown(0));
    EXPECT_FALSE(table.CanMoveUp(0));
    EXPECT_TRUE(table.CanMoveUp(1));
    // Row 2, the empty one, lies below, yet it is no place to move to, so the last participant
    // cannot go down.
    EXPECT_FALSE(table.CanMoveDown(1));
}
