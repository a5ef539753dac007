#include "session/Meeting.h"

#include <cmath>

#include "core/SystemFormats.h"

namespace {
constexpr qint64 kMsPerDay = static_cast<qint64>(datetime::MsPerDay);
const QString kLineEnd = QStringLiteral("\r\n");
}  // namespace

TMeeting::TMeeting() = default;
TMeeting::~TMeeting() = default;

void TMeeting::SetModified(bool value) {
    if (value == FModified) {
        return;
    }
    FModified = value;
    if (OnChange) {
        OnChange(*this);
    }
}

int TMeeting::AddActor(std::unique_ptr<TActor> actor) {
    FActors.push_back(std::move(actor));
    return ActorCount() - 1;
}

void TMeeting::ClearActors() {
    FActors.clear();
}

int TMeeting::AddLabel(std::unique_ptr<TTimeLabel> label) {
    FLabels.push_back(std::move(label));
    return LabelCount() - 1;
}

int TMeeting::InsertLabel(int index, std::unique_ptr<TTimeLabel> label) {
    FLabels.insert(FLabels.begin() + index, std::move(label));
    return index;
}

void TMeeting::DeleteLabel(int index) {
    FLabels.erase(FLabels.begin() + index);
}

int TMeeting::AddPhonogram(const TPhonogram& phonogram) {
    FPhonograms.push_back(phonogram);
    return PhonogramCount() - 1;
}

qint64 TMeeting::TotalDuration() const {
    qint64 total = 0;
    for (const TPhonogram& phonogram : FPhonograms) {
        total += phonogram.Duration;
    }
    return total;
}

TDateTime TMeeting::TotalDurationTime() const {
    return datetime::FromMs(TotalDuration() / 1000 * 1000);
}

qint32 TMeeting::TimeToPosition(TDateTime time) const {
    const TDateTime t = datetime::TimeOf(time);
    if (FLabels.empty() || t < FLabels.front()->Time() || t > FLabels.back()->Time()) {
        return -1;
    }
    for (size_t i = 1; i < FLabels.size(); ++i) {
        const TTimeLabel& before = *FLabels[i - 1];
        const TTimeLabel& after = *FLabels[i];
        if (after.IsStartLabel() && before.IsEndLabel() && before.Time() < t && t < after.Time()) {
            return -1;  // a pause between two recordings has no sound
        }
    }
    qint64 sum = 0;
    for (const TPhonogram& phonogram : FPhonograms) {
        if (phonogram.EndTime >= t) {
            const TDateTime start = phonogram.StartTime();
            qint64 distance = datetime::ToMs(t - start);
            if (distance < 0 && start > phonogram.EndTime) {
                distance += kMsPerDay;  // the segment began before midnight
            }
            // A time before the segment's start (a gap without a pause marker) is its start.
            return static_cast<qint32>(sum + std::max<qint64>(distance, 0));
        }
        sum += phonogram.Duration;
    }
    return -1;
}

std::optional<TMeeting::PhonogramOffset> TMeeting::PositionToPhonogram(qint32 position) const {
    qint64 sum = 0;
    for (size_t i = 0; i < FPhonograms.size(); ++i) {
        const TPhonogram& phonogram = FPhonograms[i];
        sum += phonogram.Duration;
        const bool last = i + 1 == FPhonograms.size();
        if (sum > position || (last && sum >= position)) {
            return PhonogramOffset{phonogram.FileName,
                                   static_cast<qint32>(position - (sum - phonogram.Duration))};
        }
    }
    return std::nullopt;
}

TDateTime TMeeting::PositionToTime(qint32 position) const {
    qint64 sum = 0;
    for (const TPhonogram& phonogram : FPhonograms) {
        sum += phonogram.Duration;
        if (position <= sum) {
            const TDateTime time = phonogram.EndTime - datetime::FromMs(sum - position);
            return time < 0 ? time + 1.0 : time;
        }
    }
    return 0.0;
}

qint32 TMeeting::LabelPosition(int index) const {
    const TTimeLabel& label = Labels(index);
    qint64 sum = 0;
    for (const TPhonogram& phonogram : FPhonograms) {
        if (phonogram.FileName == label.PhonogramFile) {
            break;
        }
        sum += phonogram.Duration;
    }
    return static_cast<qint32>(sum + label.Offset);
}

int TMeeting::SetLabelTime(int index, TDateTime time) {
    const TDateTime t = datetime::TimeOf(time);
    TTimeLabel& label = Labels(index);
    const auto place = PositionToPhonogram(TimeToPosition(t));
    label.SetTime(t);
    label.PhonogramFile = place ? place->FileName : QString();
    label.Offset = place ? place->Offset : 0;

    const auto moveTo = [this](int from, int to) {
        std::unique_ptr<TTimeLabel> moved = std::move(FLabels[static_cast<size_t>(from)]);
        FLabels.erase(FLabels.begin() + from);
        FLabels.insert(FLabels.begin() + to, std::move(moved));
        return to;
    };
    // Moved later it goes after the entries of an equal time, moved earlier before them. When
    // nothing on that side differs from t (t is the time of a recording's last or first entry),
    // it goes next to the equal entries on the side it came from, which keeps the journal ordered
    // and the entry inside its recording.
    const int last = LabelCount() - 1;
    if (index < last && Labels(index + 1).Time() < t) {
        int to = index;
        while (to < last && Labels(to + 1).Time() <= t) {
            ++to;
        }
        if (to == last && Labels(last).Time() == t) {
            while (to > index + 1 && Labels(to).Time() == t) {
                --to;
            }
        }
        return moveTo(index, to);
    }
    if (index > 0 && Labels(index - 1).Time() > t) {
        int to = index;
        while (to > 0 && Labels(to - 1).Time() >= t) {
            --to;
        }
        if (to == 0 && Labels(0).Time() == t) {
            while (to < index - 1 && Labels(to).Time() == t) {
                ++to;
            }
        }
        return moveTo(index, to);
    }
    return index;
}

bool TMeeting::IsToday() const {
    return std::floor(HearingDate) == std::floor(datetime::Now());
}

void TMeeting::Save() {
    WriteTo(FileName);
    SetModified(false);
}

QString TMeeting::HeaderText(bool omitNumber) const {
    QString text;
    if (!omitNumber) {
        text += QStringLiteral("number=") + CaseNumber + kLineEnd;
    }
    text += QStringLiteral("date=") + systemformats::FormatShortDate(HearingDate) + kLineEnd;
    text += QStringLiteral("volume=") + ArchiveSerial + kLineEnd;
    text += QStringLiteral("numroom=") + RoomNumber + kLineEnd;
    text += QStringLiteral("zapozovom=") + CaseDescription + kLineEnd;
    return text;
}

TMeeting::JournalColumns TMeeting::JournalTexts() const {
    JournalColumns columns;
    for (const auto& label : FLabels) {
        columns.Times += systemformats::FormatLongTime(label->Time()) + kLineEnd;
        columns.Actions += label->Action + kLineEnd;
        columns.Actors += label->Actor + kLineEnd;
        columns.Comments += label->Comment + kLineEnd;
    }
    return columns;
}

QString TMeeting::FirstNameWithRole(const QString& role) const {
    for (const auto& actor : FActors) {
        if (actor->Role == role) {
            return actor->Name;
        }
    }
    return {};
}

QString TMeeting::NamesWithRole(const QString& role) const {
    QString text;
    for (const auto& actor : FActors) {
        if (actor->Role == role) {
            text += actor->Name + kLineEnd;
        }
    }
    return text;
}

QString TMeeting::PresidingJudge() const {
    return FirstNameWithRole(roles::PresidingJudge);
}

QString TMeeting::Secretary() const {
    return FirstNameWithRole(roles::Secretary);
}

QString TMeeting::Judges() const {
    return NamesWithRole(roles::Judge);
}

QString TMeeting::Assessors() const {
    return NamesWithRole(roles::Assessor);
}

TMeeting::RolesAndNames TMeeting::OtherActors() const {
    RolesAndNames result;
    for (const auto& actor : FActors) {
        const QString& role = actor->Role;
        if (role != roles::PresidingJudge && role != roles::Secretary && role != roles::Judge &&
            role != roles::Assessor) {
            result.Roles += role + kLineEnd;
            result.Names += actor->Name + kLineEnd;
        }
    }
    return result;
}
