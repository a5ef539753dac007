/*
 * Keeps a working copy of a session's participants and presents it to a table view. Fill or Append
 * copies participants in, the editing commands change the copy and tell the view, and WriteTo
 * copies the rows back, so the session stays as it was until then. The empty last row exists only
 * in rowCount() and data(), not in FActors.
 */
#include "templates/participants/ActorTableModel.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "session/Meeting.h"

TActorTableModel::TActorTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TActorTableModel::Fill(const TMeeting& meeting) {
    beginResetModel();
    FActors.clear();
    for (int i = 0; i < meeting.ActorCount(); ++i) {
        FActors.push_back(meeting.Actors(i));
    }
    endResetModel();
}

void TActorTableModel::Append(const TMeeting& meeting) {
    // An empty session would give a last row below the first, which beginInsertRows() does not
    // accept.
    if (meeting.ActorCount() == 0) {
        return;
    }
    const int first = ActorCount();
    // With 3 participants present and 2 appended, rows 3 to 4 are inserted and the empty row moves
    // from 3 to 5.
    beginInsertRows({}, first, first + meeting.ActorCount() - 1);
    for (int i = 0; i < meeting.ActorCount(); ++i) {
        FActors.push_back(meeting.Actors(i));
    }
    endInsertRows();
}

// The old list is cleared first, else the participants would double. The session gets copies of
// its own, and the table keeps its rows.
void TActorTableModel::WriteTo(TMeeting& meeting) const {
    meeting.ClearActors();
    for (const TActor& actor : FActors) {
        meeting.AddActor(std::make_unique<TActor>(actor));
    }
    meeting.SetModified(true);
}

int TActorTableModel::Add(const TActor& actor) {
    const int row = ActorCount();
    beginInsertRows({}, row, row);
    FActors.push_back(actor);
    endInsertRows();
    return row;
}

int TActorTableModel::Replace(int row, const TActor& actor) {
    if (!IsActorRow(row)) {
        return row;
    }
    FActors[static_cast<size_t>(row)] = actor;
    emit dataChanged(index(row, NameColumn), index(row, RoleColumn));
    return row;
}

// The returned number now belongs to the next participant, or to the empty row when the last one
// went: with 3 participants, deleting row 2 leaves row 2 empty.
int TActorTableModel::Delete(int row) {
    if (!IsActorRow(row)) {
        return row;
    }
    beginRemoveRows({}, row, row);
    FActors.erase(FActors.begin() + row);
    endRemoveRows();
    return row;
}

int TActorTableModel::MoveUp(int row) {
    return CanMoveUp(row) ? Swap(row, row - 1) : row;
}

int TActorTableModel::MoveDown(int row) {
    return CanMoveDown(row) ? Swap(row, row + 1) : row;
}

// The two rows exchange their contents; the rows themselves stay, as in a grid.
int TActorTableModel::Swap(int row, int other) {
    // Callers pass adjacent participant rows, so top and top + 1 cover both, whichever way the
    // move goes.
    std::swap(FActors[static_cast<size_t>(row)], FActors[static_cast<size_t>(other)]);
    const int top = std::min(row, other);
    emit dataChanged(index(top, NameColumn), index(top + 1, RoleColumn));
    return other;
}

// A table has no child rows, so a valid parent gets 0.
int TActorTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ActorCount() + 1;
}

int TActorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TActorTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.parent().isValid()) {
        return {};
    }
    // This test must come before Actor(), which throws for a row outside FActors.
    if (!IsActorRow(index.row())) {
        return QString();  // the empty row
    }
    const TActor& actor = Actor(index.row());
    return index.column() == NameColumn ? actor.Name : actor.Role;
}

QVariant TActorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) {
        return {};
    }
    switch (section) {
        case NameColumn:
            return QStringLiteral("П.І.Б. особи");
        case RoleColumn:
            return QStringLiteral("Роль особи");
        default:
            return {};
    }
}

// The empty row can be selected too, so it can be the current row.
Qt::ItemFlags TActorTableModel::flags(const QModelIndex& index) const {
    // The table is edited through the card only.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
