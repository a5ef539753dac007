#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/DateTime.h"
#include "session/Actor.h"
#include "session/Phonogram.h"
#include "session/TimeLabel.h"

// A court hearing: its header, participants, phonograms and journal.
//
// The phonograms, in list order, form one continuous track on which positions are milliseconds.
// Journal times and phonogram end times are times of day; the session converts between times of
// day, track positions and (phonogram, offset) pairs.
class TMeeting {
public:
    // Each list holds at most this many entries: the session file stores 16-bit counts.
    static constexpr int MaxListCount = 65535;

    TMeeting();
    ~TMeeting();
    TMeeting(const TMeeting&) = delete;
    TMeeting& operator=(const TMeeting&) = delete;

    // Header data.
    QString FileName;  // full path of the session file
    QString CaseNumber;
    QString CaseDescription;      // may hold CR LF line breaks
    TDateTime HearingDate = 0.0;  // its date part is the hearing date
    QString ArchiveSerial;
    QString CourtTrialTypeId;  // at most 9 characters are stored
    QString RoomNumber;
    bool Locked = false;  // phonogram write protection; not stored

    // Raised whenever Modified changes value.
    std::function<void(TMeeting&)> OnChange;
    bool Modified() const { return FModified; }
    void SetModified(bool value);

    // Participants.
    int AddActor(std::unique_ptr<TActor> actor);
    void ClearActors();
    int ActorCount() const { return static_cast<int>(FActors.size()); }
    TActor& Actors(int i) const { return *FActors.at(static_cast<size_t>(i)); }

    // Journal.
    int AddLabel(std::unique_ptr<TTimeLabel> label);
    int InsertLabel(int index, std::unique_ptr<TTimeLabel> label);
    void DeleteLabel(int index);
    int LabelCount() const { return static_cast<int>(FLabels.size()); }
    TTimeLabel& Labels(int i) const { return *FLabels.at(static_cast<size_t>(i)); }

    // Phonograms.
    int AddPhonogram(const TPhonogram& phonogram);
    // Entries placed in `ended` beyond its sound move into `next` at the same moment: an entry
    // made just before a rollover counts the sound still on its way, which the next phonogram
    // receives.
    void CarryEntriesOver(const TPhonogram& ended, const QString& next);
    int PhonogramCount() const { return static_cast<int>(FPhonograms.size()); }
    TPhonogram Phonograms(int i) const { return FPhonograms.at(static_cast<size_t>(i)); }

    // The time model.
    qint64 TotalDuration() const;
    TDateTime TotalDurationTime() const;  // whole seconds of TotalDuration
    // The track position of a time of day, or -1 when no sound exists at that time. A hearing
    // recorded past midnight holds each time of day at most once: the times after midnight are
    // those its journal has after midnight.
    qint32 TimeToPosition(TDateTime time) const;
    // The phonogram holding a position and the offset in it; nothing beyond the track's end.
    struct PhonogramOffset {
        QString FileName;
        qint32 Offset = 0;
    };
    std::optional<PhonogramOffset> PositionToPhonogram(qint32 position) const;
    // The time of day of a position; 0 beyond the track's end.
    TDateTime PositionToTime(qint32 position) const;
    qint32 LabelPosition(int index) const;
    // Gives entry `index` the time and its place in the sound, keeping the journal ordered;
    // returns the entry's new index. The caller has checked TimeToPosition(time) != -1.
    int SetLabelTime(int index, TDateTime time);

    bool IsToday() const;

    // The session file.
    void Load();
    void WriteTo(const QString& path) const;
    void Save();

    // The session folder and the temporary copy written by autosave (TempCopy.cpp).
    QString FolderPath() const;  // the file path with the extension ".dir", and a "/"
    static QString FolderOf(const QString& sessionFile);  // FolderPath of that session file
    QString TempFileName() const;  // the session file's name inside FolderPath
    void SaveTemp() const;         // writes the copy; nothing when the folder does not exist
    // The copy, loaded, when it is newer than the session file; otherwise none.
    std::unique_ptr<TMeeting> LoadNewerTemp() const;
    void DeleteTemp() const;  // a missing copy is not an error

    // Protocol data: texts of lines, each line followed by CR LF. The journal and participant
    // texts hold one line per item: an item's own line breaks are U+000B there (the line break
    // inside a line). The header's description is inserted as it is and may continue on the
    // lines after its own.
    QString HeaderText(bool omitNumber) const;
    struct JournalColumns {
        QString Times, Actions, Actors, Comments;
    };
    JournalColumns JournalTexts() const;
    QString PresidingJudge() const;
    QString Secretary() const;
    QString Judges() const;
    QString Assessors() const;
    struct RolesAndNames {
        QString Roles, Names;
    };
    RolesAndNames OtherActors() const;

private:
    // The journal's times and the phonograms' end times in milliseconds from the start of the
    // day the first recording began: the time of day, one day more after midnight.
    std::vector<qint64> LabelDayMs() const;
    std::vector<qint64> PhonogramDayEndsMs() const;
    // A time of day as one of those: the next day's when only that part of the journal holds it.
    static qint64 JournalDayMs(TDateTime time, const std::vector<qint64>& labelTimes);

    QString FirstNameWithRole(const QString& role) const;
    QString NamesWithRole(const QString& role) const;

    bool FModified = false;
    std::vector<std::unique_ptr<TActor>> FActors;
    std::vector<std::unique_ptr<TTimeLabel>> FLabels;
    std::vector<TPhonogram> FPhonograms;
};
