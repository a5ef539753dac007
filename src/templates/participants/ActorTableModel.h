#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "session/Actor.h"

class TMeeting;

// The table of the participants dialog: one row per participant (name, role) in the session's
// order, and always one empty row after the last participant, where nothing can be corrected,
// deleted or moved. The captions of the two columns are the table's header row.
//
// Rows are counted from 0 for the first participant; row ActorCount() is the empty row.
class TActorTableModel : public QAbstractTableModel {
public:
    enum Column { NameColumn = 0, RoleColumn = 1 };

    explicit TActorTableModel(QObject* parent = nullptr);

    // The table holds exactly the session's participants, in order.
    void Fill(const TMeeting& meeting);
    // Appends the session's participants after the present ones, in order.
    void Append(const TMeeting& meeting);
    // Replaces the session's participant list by the table's rows and marks it modified.
    void WriteTo(TMeeting& meeting) const;

    int ActorCount() const { return static_cast<int>(FActors.size()); }
    const TActor& Actor(int row) const { return FActors.at(static_cast<size_t>(row)); }
    // True for a participant's row; false for the empty row and outside the table.
    bool IsActorRow(int row) const { return row >= 0 && row < ActorCount(); }
    bool CanMoveUp(int row) const { return IsActorRow(row) && row > 0; }
    bool CanMoveDown(int row) const { return IsActorRow(row) && row < ActorCount() - 1; }

    // Appends a participant before the empty row; returns its row.
    int Add(const TActor& actor);
    // The commands below act on a participant's row only; any other row is left alone and
    // given back unchanged. Each returns the row that is to be current afterwards.
    int Replace(int row, const TActor& actor);
    // The rows below move up by one.
    int Delete(int row);
    // Swaps the row with its neighbour; the returned row is where the participant went.
    int MoveUp(int row);
    int MoveDown(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int Swap(int row, int other);

    std::vector<TActor> FActors;
};
