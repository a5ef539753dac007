/*
 * Applies journal edits to a borrowed meeting and marks it modified after each change. The edits
 * test the row and the kind of entry first, and ask MayEdit late because it can show a message.
 * New entries from Click and EntryToInsert are only built here; they join the journal when passed
 * to Append or Insert. Those two check neither the meeting nor its protection, so a meeting must
 * be set before they are called.
 */
#include "app/JournalEditing.h"

#include "session/Meeting.h"
#include "session/Util.h"

TJournalEditing::TJournalEditing(const TRecordingState& recording) : FRecording(recording) {}

TJournalEditing::~TJournalEditing() = default;

bool TJournalEditing::IsRow(int row) const {
    return FMeeting && row >= 0 && row < FMeeting->LabelCount();
}

// The read-only reason is tested before the lock, so a session with both shows only the reason.
// Without a meeting the answer is false and no message appears.
bool TJournalEditing::MayEdit() const {
    if (FMeeting && !FReadOnlyReason.isEmpty()) {
        TUtil::ShowWarning(FReadOnlyReason);
        return false;
    }
    return FMeeting && !TUtil::CheckLocked(FMeeting->Locked);
}

int TJournalEditing::Append(std::unique_ptr<TTimeLabel> entry) {
    const int index = FMeeting->AddLabel(std::move(entry));
    FMeeting->SetModified(true);
    return index;
}

int TJournalEditing::Insert(int index, std::unique_ptr<TTimeLabel> entry) {
    const int at = FMeeting->InsertLabel(index, std::move(entry));
    FMeeting->SetModified(true);
    return at;
}

TJournalEditing::TClick TJournalEditing::Click(TField field, const QString& line, bool relabel,
                                               int selectedRow) {
    TClick result;
    if (!FMeeting) {
        return result;
    }
    if (relabel) {
        // IsRow must stay first: it also covers a missing meeting, which Labels would dereference.
        // MayEdit comes last, so a click that could change nothing shows no notice.
        if (!IsRow(selectedRow) || FMeeting->Labels(selectedRow).IsRecordingLabel() || !MayEdit()) {
            return result;
        }
        TTimeLabel& entry = FMeeting->Labels(selectedRow);
        (field == TField::Action ? entry.Action : entry.Actor) = line;
        FMeeting->SetModified(true);
        result.RelabelledRow = selectedRow;
        return result;
    }
    if (FMeeting->LabelCount() == 0) {
        return result;
    }
    // Asked before MayEdit, so a click while nothing is being recorded stays silent even in a
    // protected session.
    const std::optional<TRecordingPlace> place = FRecording.CurrentPlace();
    if (!place || !MayEdit()) {
        return result;
    }
    result.NewEntry = std::make_unique<TTimeLabel>();
    result.NewEntry->SetTime(place->Time);
    (field == TField::Action ? result.NewEntry->Action : result.NewEntry->Actor) = line;
    result.NewEntry->PhonogramFile = place->PhonogramFile;
    result.NewEntry->Offset = place->Offset;
    return result;
}

std::unique_ptr<TTimeLabel> TJournalEditing::EntryToInsert(int selectedRow) {
    if (!IsRow(selectedRow) || !MayEdit()) {
        return nullptr;
    }
    const TTimeLabel& selected = FMeeting->Labels(selectedRow);
    if (selected.IsStartLabel()) {
        return nullptr;
    }
    auto entry = std::make_unique<TTimeLabel>();
    entry->SetTime(selected.Time());
    entry->PhonogramFile = selected.PhonogramFile;
    entry->Offset = selected.Offset;
    return entry;
}

bool TJournalEditing::Delete(int row) {
    if (!IsRow(row) || FMeeting->Labels(row).IsRecordingLabel()) {
        return false;
    }
    // The protection notice can appear only after the user has confirmed.
    if (!TUtil::ConfirmDelete() || !MayEdit()) {
        return false;
    }
    FMeeting->DeleteLabel(row);
    FMeeting->SetModified(true);
    return true;
}

std::optional<TJournalEditing::TMove> TJournalEditing::SetTime(int row, TDateTime time) {
    if (!IsRow(row) || FMeeting->Labels(row).IsRecordingLabel() || !MayEdit()) {
        return std::nullopt;
    }
    // A time without sound (outside the recordings or in a pause) is ignored.
    if (FMeeting->TimeToPosition(time) == -1) {
        return std::nullopt;
    }
    // The entry may land on another row, so callers go on with To: row 5 moved to row 2 gives {5,
    // 2}.
    const int to = FMeeting->SetLabelTime(row, time);
    FMeeting->SetModified(true);
    return TMove{row, to};
}

bool TJournalEditing::SetComment(int row, const QString& memoText) {
    if (!IsRow(row) || !MayEdit()) {
        return false;
    }
    FMeeting->Labels(row).Comment = CommentFromMemo(memoText);
    FMeeting->SetModified(true);
    return true;
}

bool TJournalEditing::SetCourtTrialType(const QString& id) {
    // An unchanged type counts as success, without a notice or a modified mark.
    if (!FMeeting || FMeeting->CourtTrialTypeId == id) {
        return true;
    }
    if (!MayEdit()) {
        return false;
    }
    FMeeting->CourtTrialTypeId = id;
    FMeeting->SetModified(true);
    return true;
}

QString TJournalEditing::CommentFromMemo(const QString& memoText) {
    return QString(memoText).replace(u'\n', QStringLiteral("\r\n"));
}

QString TJournalEditing::MemoFromComment(const QString& comment) {
    return QString(comment).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// "a\nb" has 3 characters and one break, giving 4, the length of "a\r\nb".
int TJournalEditing::StoredLength(const QString& memoText) {
    return static_cast<int>(memoText.size() + memoText.count(u'\n'));
}
