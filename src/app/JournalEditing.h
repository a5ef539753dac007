#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/DateTime.h"

class TMeeting;
class TTimeLabel;

// Where the sound being recorded is at this moment: what a journal click during a recording
// stamps on its new entry.
struct TRecordingPlace {
    // The time of day of the place: the phonogram's start and the offset, that is now as the
    // recording's sound counts the time, so that the session finds the place again from it.
    TDateTime Time = 0.0;
    QString PhonogramFile;  // file name (without folder) of the phonogram being written
    qint32 Offset = 0;      // milliseconds of that phonogram's sound before the place
};

// The recording control as the journal sees it. The main window answers from its recording
// state; tests stand in for it.
class TRecordingState {
public:
    virtual ~TRecordingState() = default;
    // None while no phonogram is being written.
    virtual std::optional<TRecordingPlace> CurrentPlace() const = 0;
};

// The journal edits of the main window, on the current session and without a window: what a
// click on an action or a participant does, the entry acAdd inserts, deleting, the time
// correction, the note and the trial type. Every edit of a write-protected session shows the
// protection notice and changes nothing. Rows are journal indices; -1 is no row.
class TJournalEditing {
public:
    static constexpr int MaxCommentLength = 255;

    enum class TField { Action, Actor };

    // What a click on a line of the action or participants list asks for: the selected entry
    // relabelled in place, or a new entry to append, or nothing.
    struct TClick {
        int RelabelledRow = -1;
        std::unique_ptr<TTimeLabel> NewEntry;
    };

    // An entry given a new time: where it was and where it is now.
    struct TMove {
        int From = -1;
        int To = -1;
    };

    explicit TJournalEditing(const TRecordingState& recording);
    ~TJournalEditing();

    // The session edited; borrowed, none before the first session is current.
    void SetMeeting(TMeeting* meeting) { FMeeting = meeting; }
    // Why the session is open for reading only (another program holds it); empty when it may
    // be edited. Every edit of such a session shows the reason and changes nothing.
    void SetReadOnlyReason(const QString& reason) { FReadOnlyReason = reason; }

    // Adds the entry at the end or before index, and marks the session modified: its index.
    int Append(std::unique_ptr<TTimeLabel> entry);
    int Insert(int index, std::unique_ptr<TTimeLabel> entry);

    // A left click on a list line. With relabel (Ctrl held) the line goes into the selected
    // entry unless it is a recording marker; without it a recording running gives a new entry
    // at the recording's current place.
    TClick Click(TField field, const QString& line, bool relabel, int selectedRow);
    // The empty entry acAdd inserts before the selected entry, with its time and place in the
    // sound; none on a start marker (it would fall into the pause before the recording).
    std::unique_ptr<TTimeLabel> EntryToInsert(int selectedRow);
    // Asks first; true when the entry was deleted. A recording marker is never deleted.
    bool Delete(int row);
    // Moves the entry to the time, keeping the journal ordered; none when nothing changed (a
    // protected session, a marker, or a time without sound).
    std::optional<TMove> SetTime(int row, TDateTime time);
    // Stores the memo's text as the entry's note; false when the session is protected.
    bool SetComment(int row, const QString& memoText);
    // Gives the session the trial type; false when the session is protected.
    bool SetCourtTrialType(const QString& id);
    // False, after the read-only reason or the protection notice, when the session may not be
    // edited.
    bool MayEdit() const;

    // The memo shows line breaks as "\n", the session stores them as CR LF.
    static QString CommentFromMemo(const QString& memoText);
    static QString MemoFromComment(const QString& comment);
    // The length of the memo's text as the session stores it, a line break counting two.
    static int StoredLength(const QString& memoText);

private:
    bool IsRow(int row) const;

    const TRecordingState& FRecording;
    TMeeting* FMeeting = nullptr;
    QString FReadOnlyReason;
};
