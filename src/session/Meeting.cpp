#include "session/Meeting.h"

#include <QRegularExpression>
#include <cmath>

#include "core/SystemFormats.h"

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

// An item of a text of lines as one line: its own line breaks become U+000B, the line break
// inside a line, so every later item keeps its line.
QString OneLine(const QString& item) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QString line = item;
    return line.replace(breaks, QStringLiteral("\u000B"));
}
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

void TMeeting::CarryEntriesOver(const TPhonogram& ended, const QString& next) {
    for (const std::unique_ptr<TTimeLabel>& label : FLabels) {
        if (label->PhonogramFile == ended.FileName && label->Offset > ended.Duration) {
            label->PhonogramFile = next;
            label->Offset -= ended.Duration;
        }
    }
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

namespace {

constexpr qint64 kMsPerDay = static_cast<qint64>(datetime::MsPerDay);

// A time of day in whole milliseconds (0 to one day less a millisecond). The model compares times
// in milliseconds: a time picker gives them back so, while a time taken from the clock's date and
// time carries a fraction that differs from them in its last bits.
qint64 MsOfDay(TDateTime time) {
    return datetime::ToMs(datetime::TimeOf(time)) % kMsPerDay;
}

// A later time more than half a day below the one before it lies on the next day.
bool CrossesMidnight(qint64 before, qint64 after) {
    return after < before - kMsPerDay / 2;
}

}  // namespace

// The journal and the phonograms store times of day. A hearing recorded past midnight goes on
// with small times after large ones; counted as days since the first recording's day, the times
// rise again, and every comparison of the time model is made on those.
std::vector<qint64> TMeeting::LabelDayMs() const {
    std::vector<qint64> times;
    times.reserve(FLabels.size());
    qint64 day = 0;
    for (const auto& label : FLabels) {
        const qint64 t = MsOfDay(label->Time());
        if (!times.empty() && CrossesMidnight(times.back(), t + day)) {
            day += kMsPerDay;
        }
        times.push_back(t + day);
    }
    return times;
}

std::vector<qint64> TMeeting::PhonogramDayEndsMs() const {
    std::vector<qint64> ends;
    ends.reserve(FPhonograms.size());
    qint64 day = 0;
    for (const TPhonogram& phonogram : FPhonograms) {
        const qint64 end = MsOfDay(phonogram.EndTime);
        const bool startedTheDayBefore = end < phonogram.Duration;
        if ((ends.empty() && startedTheDayBefore) ||
            (!ends.empty() && CrossesMidnight(ends.back(), end + day))) {
            day += kMsPerDay;
        }
        ends.push_back(end + day);
    }
    return ends;
}

qint64 TMeeting::JournalDayMs(TDateTime time, const std::vector<qint64>& labelTimes) {
    const qint64 t = MsOfDay(time);
    // The hearing's own day comes first; the next day's only when that part of the journal
    // holds the time.
    if (labelTimes.empty() || t >= labelTimes.front() || t + kMsPerDay > labelTimes.back()) {
        return t;
    }
    return t + kMsPerDay;
}

qint32 TMeeting::TimeToPosition(TDateTime time) const {
    const std::vector<qint64> labelTimes = LabelDayMs();
    const qint64 t = JournalDayMs(time, labelTimes);
    if (labelTimes.empty() || t < labelTimes.front() || t > labelTimes.back()) {
        return -1;
    }
    for (size_t i = 1; i < FLabels.size(); ++i) {
        if (FLabels[i]->IsStartLabel() && FLabels[i - 1]->IsEndLabel() && labelTimes[i - 1] < t &&
            t < labelTimes[i]) {
            return -1;  // a pause between two recordings has no sound
        }
    }
    const std::vector<qint64> ends = PhonogramDayEndsMs();
    qint64 sum = 0;
    for (size_t k = 0; k < FPhonograms.size(); ++k) {
        const TPhonogram& phonogram = FPhonograms[k];
        if (ends[k] >= t) {
            const qint64 distance = t - ends[k] + phonogram.Duration;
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
            return datetime::TimeOf(phonogram.EndTime - datetime::FromMs(sum - position));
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
    const std::vector<qint64> times = LabelDayMs();
    const qint64 t = JournalDayMs(time, times);
    TTimeLabel& label = Labels(index);
    const auto place = PositionToPhonogram(TimeToPosition(time));
    label.SetTime(datetime::FromMs(t % kMsPerDay));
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
    const auto at = [&times](int i) { return times[static_cast<size_t>(i)]; };
    const int last = LabelCount() - 1;
    if (index < last && at(index + 1) < t) {
        int to = index;
        while (to < last && at(to + 1) <= t) {
            ++to;
        }
        if (to == last && at(last) == t) {
            while (to > index + 1 && at(to) == t) {
                --to;
            }
        }
        return moveTo(index, to);
    }
    if (index > 0 && at(index - 1) > t) {
        int to = index;
        while (to > 0 && at(to - 1) >= t) {
            --to;
        }
        if (to == 0 && at(0) == t) {
            while (to < index - 1 && at(to) == t) {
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
        columns.Actions += OneLine(label->Action) + kLineEnd;
        columns.Actors += OneLine(label->Actor) + kLineEnd;
        columns.Comments += OneLine(label->Comment) + kLineEnd;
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
            text += OneLine(actor->Name) + kLineEnd;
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
            result.Roles += OneLine(role) + kLineEnd;
            result.Names += OneLine(actor->Name) + kLineEnd;
        }
    }
    return result;
}
