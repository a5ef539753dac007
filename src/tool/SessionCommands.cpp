// session show / write / locate: a session file as text or JSON, a session built from JSON, and
// the answers of the time model.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/DateTime.h"
#include "platform/files/FileError.h"
#include "session/Meeting.h"
#include "session/RecordingRecovery.h"
#include "session/SessionFile.h"
#include "session/SessionLock.h"
#include "tool/Command.h"

namespace {

// Keeps the meeting together with the answer whether recovery changed it, so that the text and the
// JSON output can both report it. It owns the meeting.
struct LoadedSession {
    std::unique_ptr<TMeeting> Meeting;
    bool Recovered = false;  // an interrupted last recording was completed in memory
};

// A session file as the program opens it: an interrupted last recording is completed from the
// segment folder, nothing being written.
LoadedSession LoadSession(const QString& path) {
    auto meeting = std::make_unique<TMeeting>();
    meeting->FileName = path;
    meeting->Load();
    // Recovery works on the loaded data, so it follows Load. Its result is kept in a variable of
    // its own because the return statement moves the meeting pointer away, after which it could no
    // longer be dereferenced.
    const bool recovered =
        recordingrecovery::Recover(*meeting, recordingrecovery::SegmentFolderOf(*meeting));
    return {std::move(meeting), recovered};
}

// Used for text output only; the JSON output carries the same fact as its "recovered" field.
void PrintRecovered(const LoadedSession& session) {
    if (session.Recovered) {
        PrintLine(QStringLiteral("recovered: %1").arg(recordingrecovery::RecoveredNotice));
    }
}

// A stored time as both a readable text and the exact double.
QJsonObject TimeJson(TDateTime value, bool withDate) {
    // The text is for people, while the number lets 'session write' restore the stored double.
    // Without withDate the text holds just the time of day, though the number keeps the whole
    // value.
    return {{QStringLiteral("text"),
             withDate ? datetime::FormatDateTimeMs(value) : datetime::FormatTimeMs(value)},
            {QStringLiteral("value"), value}};
}

// Builds the form that FillSession reads back, so a key renamed here has to be renamed there too:
// a key that the reader does not find counts as left out and silently becomes empty or 0. The
// arrays keep the meeting's own order, and "signature" is written for information and not read
// back.
QJsonObject SessionJson(const TMeeting& m) {
    QJsonArray actors;
    for (int i = 0; i < m.ActorCount(); ++i) {
        actors.append(QJsonObject{{QStringLiteral("name"), m.Actors(i).Name},
                                  {QStringLiteral("role"), m.Actors(i).Role}});
    }
    QJsonArray phonograms;
    for (int i = 0; i < m.PhonogramCount(); ++i) {
        const TPhonogram p = m.Phonograms(i);
        phonograms.append(QJsonObject{{QStringLiteral("fileName"), p.FileName},
                                      {QStringLiteral("duration"), p.Duration},
                                      {QStringLiteral("endTime"), TimeJson(p.EndTime, false)}});
    }
    QJsonArray labels;
    for (int i = 0; i < m.LabelCount(); ++i) {
        const TTimeLabel& l = m.Labels(i);
        labels.append(QJsonObject{{QStringLiteral("time"), TimeJson(l.Time(), false)},
                                  {QStringLiteral("action"), l.Action},
                                  {QStringLiteral("actor"), l.Actor},
                                  {QStringLiteral("comment"), l.Comment},
                                  {QStringLiteral("phonogramFile"), l.PhonogramFile},
                                  {QStringLiteral("offset"), l.Offset}});
    }
    return {{QStringLiteral("signature"), QString::fromLatin1(sessionfile::Signature)},
            {QStringLiteral("caseNumber"), m.CaseNumber},
            {QStringLiteral("hearingDate"), TimeJson(m.HearingDate, true)},
            {QStringLiteral("caseDescription"), m.CaseDescription},
            {QStringLiteral("archiveSerial"), m.ArchiveSerial},
            {QStringLiteral("roomNumber"), m.RoomNumber},
            {QStringLiteral("courtTrialTypeId"), m.CourtTrialTypeId},
            {QStringLiteral("actors"), actors},
            {QStringLiteral("phonograms"), phonograms},
            {QStringLiteral("labels"), labels}};
}

// Reading the JSON form back. Every field may be left out (it is then empty or 0); a field of
// the wrong kind is an error naming it.
class JsonReader {
public:
    // The prefix put before a field's name in messages: empty for the top level, or a path such as
    // "actors[2]." for a field of an array element.
    explicit JsonReader(QString where) : FWhere(std::move(where)) {}

    QString Text(const QJsonObject& o, const char* key) const {
        const QJsonValue v = o.value(QLatin1String(key));
        // For a text, null counts as left out. Integer and Array make no such exception and refuse
        // null as a wrong kind.
        if (v.isUndefined() || v.isNull()) {
            return {};
        }
        if (!v.isString()) {
            throw Wrong(key, "a text");
        }
        return v.toString();
    }
    qint32 Integer(const QJsonObject& o, const char* key) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            return 0;
        }
        // The default of 0.5 is returned for a value that is not a number and, being a fraction,
        // cannot pass for a valid integer.
        const double d = v.toDouble(0.5);
        // The cast drops the fraction, so 12.5 becomes 12, differs from the original and is
        // refused, while 12.0 passes as 12.
        if (!v.isDouble() || d != static_cast<qint32>(d)) {
            throw Wrong(key, "a 32-bit integer");
        }
        return static_cast<qint32>(d);
    }
    // A time is {"value": double} or {"text": "..."}; the value wins when both are given.
    TDateTime Time(const QJsonObject& o, const char* key, bool withDate) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            return 0.0;
        }
        // A bare number is accepted too, as a short form of {"value": number}.
        if (v.isDouble()) {
            return v.toDouble();
        }
        // A string or an array turns into an empty object here and goes on as an empty text, which
        // is no valid ISO date.
        const QJsonObject t = v.toObject();
        // Preferring the number keeps the exact stored time, which the text gives only to the
        // millisecond. It also means that editing just the text of a printed session changes
        // nothing while the value stands beside it.
        if (t.value(u"value").isDouble()) {
            return t.value(u"value").toDouble();
        }
        const QString text = t.value(u"text").toString();
        // The two kinds of time use different parsers: a hearing date has to be a full ISO
        // date-time, the others a time of day. Text that the parser refuses falls through to the
        // error at the end.
        if (withDate) {
            const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (parsed.isValid()) {
                return datetime::FromQDateTime(parsed);
            }
        } else if (const auto parsed = datetime::ParseTime(text)) {
            return *parsed;
        }
        throw Wrong(key, withDate ? "a date-time {\"value\": days} or {\"text\": ISO date}"
                                  : "a time {\"value\": days} or {\"text\": \"HH:MM:SS.zzz\"}");
    }
    // A missing array comes back empty, so the loops in FillSession simply do not run.
    QJsonArray Array(const QJsonObject& o, const char* key) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isArray()) {
            throw Wrong(key, "an array");
        }
        return v.toArray();
    }
    // Makes the reader for one array element. From the top level, At("labels", 2) gives the prefix
    // "labels[2].", and a bad offset there is reported as "labels[2].offset must be a 32-bit
    // integer". Indexes count from 0.
    JsonReader At(const char* key, qsizetype index) const {
        return JsonReader(QStringLiteral("%1%2[%3].").arg(FWhere, QLatin1String(key)).arg(index));
    }

private:
    // Returns the error instead of throwing it, so that the throw stands in the caller and the
    // compiler sees that the path ends there.
    EError Wrong(const char* key, const char* kind) const {
        return EError(QStringLiteral("%1%2 must be %3").arg(FWhere, QLatin1String(key),
                                                             QLatin1String(kind)));
    }
    QString FWhere;
};

// Expects a newly made meeting: the plain fields are overwritten, but participants, phonograms and
// labels are added to what is already there. A wrong field throws halfway and leaves the meeting
// partly filled, which does no harm in Write, because nothing has been saved by then. Keys that
// are not asked for, such as "signature" and "recovered", are ignored, so the output of 'session
// show --json' can be fed back as it is.
void FillSession(const QJsonObject& o, TMeeting& m) {
    const JsonReader r{QString()};
    m.CaseNumber = r.Text(o, "caseNumber");
    m.HearingDate = r.Time(o, "hearingDate", true);
    m.CaseDescription = r.Text(o, "caseDescription");
    m.ArchiveSerial = r.Text(o, "archiveSerial");
    m.RoomNumber = r.Text(o, "roomNumber");
    m.CourtTrialTypeId = r.Text(o, "courtTrialTypeId");
    const QJsonArray actors = r.Array(o, "actors");
    for (qsizetype i = 0; i < actors.size(); ++i) {
        // A separate reader for each element makes an error name the element and not only the
        // field.
        const JsonReader at = r.At("actors", i);
        const QJsonObject a = actors.at(i).toObject();
        m.AddActor(std::make_unique<TActor>(at.Text(a, "name"), at.Text(a, "role")));
    }
    const QJsonArray phonograms = r.Array(o, "phonograms");
    for (qsizetype i = 0; i < phonograms.size(); ++i) {
        const JsonReader at = r.At("phonograms", i);
        const QJsonObject p = phonograms.at(i).toObject();
        // The end time is read without a date, matching the way SessionJson writes it.
        m.AddPhonogram({at.Text(p, "fileName"), at.Integer(p, "duration"),
                        at.Time(p, "endTime", false)});
    }
    const QJsonArray labels = r.Array(o, "labels");
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const JsonReader at = r.At("labels", i);
        const QJsonObject l = labels.at(i).toObject();
        // The label is filled in completely before AddLabel takes it over; after the move this
        // pointer is empty.
        auto label = std::make_unique<TTimeLabel>();
        label->SetTime(at.Time(l, "time", false));
        label->Action = at.Text(l, "action");
        label->Actor = at.Text(l, "actor");
        label->Comment = at.Text(l, "comment");
        label->PhonogramFile = at.Text(l, "phonogramFile");
        label->Offset = at.Integer(l, "offset");
        m.AddLabel(std::move(label));
    }
}

// Seventeen significant digits are enough to tell any two doubles apart, so values that look alike
// as text can still be compared. The price is that 0.1 shows as 0.10000000000000001.
QString TimeText(TDateTime value) {
    return QStringLiteral("%1 (%2)").arg(datetime::FormatTimeMs(value)).arg(value, 0, 'g', 17);
}

// Line breaks of a text shown on one line.
QString OneLine(QString text) {
    // Replaces each break with a visible escape, so CR LF shows as the four characters \r\n and an
    // entry of the listing keeps to its one line.
    return text.replace(u"\r"_qs, u"\\r"_qs).replace(u"\n"_qs, u"\\n"_qs);
}

// The text counterpart of SessionJson; a field added to one has to be added to the other for both
// outputs to stay complete.
void PrintSession(const TMeeting& m) {
    PrintLine(QStringLiteral("file: %1").arg(m.FileName));
    PrintLine(QStringLiteral("signature: %1").arg(QLatin1String(sessionfile::Signature)));
    PrintLine(QStringLiteral("case number: %1").arg(m.CaseNumber));
    PrintLine(QStringLiteral("hearing date: %1 (%2)")
                  .arg(datetime::FormatDateTimeMs(m.HearingDate))
                  .arg(m.HearingDate, 0, 'g', 17));
    PrintLine(QStringLiteral("description: %1").arg(OneLine(m.CaseDescription)));
    PrintLine(QStringLiteral("archive serial: %1").arg(m.ArchiveSerial));
    PrintLine(QStringLiteral("room number: %1").arg(m.RoomNumber));
    PrintLine(QStringLiteral("trial type id: %1").arg(m.CourtTrialTypeId));
    PrintLine(QStringLiteral("participants: %1").arg(m.ActorCount()));
    for (int i = 0; i < m.ActorCount(); ++i) {
        // Role and name go in through one arg call, so a percent sequence inside the role is not
        // taken for the place of the name.
        PrintLine(QStringLiteral("  %1. %2 | %3").arg(i).arg(m.Actors(i).Role, m.Actors(i).Name));
    }
    PrintLine(QStringLiteral("phonograms: %1").arg(m.PhonogramCount()));
    for (int i = 0; i < m.PhonogramCount(); ++i) {
        const TPhonogram p = m.Phonograms(i);
        PrintLine(QStringLiteral("  %1. %2 | %3 ms | ends %4")
                      .arg(i)
                      .arg(p.FileName)
                      .arg(p.Duration)
                      .arg(TimeText(p.EndTime)));
    }
    PrintLine(QStringLiteral("journal: %1").arg(m.LabelCount()));
    // The number printed before each entry counts from 0 and is the one that 'session locate
    // --entry' takes.
    for (int i = 0; i < m.LabelCount(); ++i) {
        const TTimeLabel& l = m.Labels(i);
        PrintLine(QStringLiteral("  %1. %2 | %3 | %4 | %5 | %6 @ %7 ms")
                      .arg(i)
                      .arg(TimeText(l.Time()), l.Action, l.Actor, OneLine(l.Comment),
                           l.PhonogramFile)
                      .arg(l.Offset));
    }
}

int Show(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const LoadedSession session = LoadSession(args.Positional(1).at(0));
    if (json) {
        QJsonObject out = SessionJson(*session.Meeting);
        // Added here and not in SessionJson, because it tells about this load and is not a stored
        // field.
        out.insert(QStringLiteral("recovered"), session.Recovered);
        PrintJson(QJsonDocument(out));
    } else {
        PrintRecovered(session);
        PrintSession(*session.Meeting);
    }
    return 0;
}

// Reads and checks the whole JSON form first, then tries the lock and writes last, so an error in
// the input is reported before the output file is written.
int Write(ToolArgs& args) {
    const QStringList files = args.Positional(2);
    QFile in(files.at(0));
    if (!in.open(QIODevice::ReadOnly)) {
        throw EFileError(fileerror::OpenLead, in);
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
    // Two cases end here: text that does not parse, and valid JSON whose top level is not an
    // object, such as an array. The parse error tells them apart. Its offset counts from 0, so 1
    // is added for the position shown.
    if (!document.isObject()) {
        // The JSON reader's own text is English: the place of the fault is what helps.
        throw EError(error.error != QJsonParseError::NoError
                         ? QStringLiteral("«%1» не є документом JSON: помилка в позиції %2")
                               .arg(files.at(0))
                               .arg(error.offset + 1)
                         : QStringLiteral("«%1» не є об'єктом JSON").arg(files.at(0)));
    }
    TMeeting meeting;
    FillSession(document.object(), meeting);
    // A session a program works on is its own: it would overwrite this at its next save.
    const TSessionLock::TAttempt lock = TSessionLock::Take(files.at(1));
    // A lock left by a program that is no longer running stops the write as well; only the wording
    // of the message differs.
    if (lock.Holder) {
        throw EError(QStringLiteral("Засідання «%1» заблоковано для запису (%2): %3")
                         .arg(files.at(1),
                              lock.Holder->IsStale() ? QStringLiteral("програма вже не працює")
                                                     : QStringLiteral("програма працює"),
                              lock.Holder->Describe()));
    }
    meeting.WriteTo(files.at(1));
    return 0;
}

// The answer to one question in three parts, each of which may be missing on its own: a position
// can be known while no phonogram or no time belongs to it.
struct Located {
    std::optional<qint32> position;
    std::optional<TMeeting::PhonogramOffset> place;
    std::optional<TDateTime> time;
};

// A time is worked out only up to and including the end of the recordings. With a total of 60000
// ms, position 60000 still gets a time and 60001 gets none. Whether there is a phonogram is left
// to PositionToPhonogram.
Located LocatePosition(const TMeeting& m, qint32 position) {
    return {position, m.PositionToPhonogram(position),
            position <= m.TotalDuration() ? std::optional(m.PositionToTime(position))
                                          : std::nullopt};
}

int Locate(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const auto time = args.TakeOption(QStringLiteral("--time"));
    const auto position = args.TakeOption(QStringLiteral("--position"));
    const auto entry = args.TakeOption(QStringLiteral("--entry"));
    if (int(time.has_value()) + int(position.has_value()) + int(entry.has_value()) != 1) {
        throw EUsage(QStringLiteral("give exactly one of --time, --position, --entry"));
    }
    // The time is parsed before the session is opened, so a mistyped one is a usage error whatever
    // the state of the file. An entry number has to wait for the load, since its limit is the
    // length of the journal.
    std::optional<TDateTime> t;
    if (time) {
        t = datetime::ParseTime(*time);
        if (!t) {
            throw EUsage(QStringLiteral("--time takes HH:MM:SS or HH:MM:SS.zzz"));
        }
    }
    const LoadedSession session = LoadSession(args.Positional(1).at(0));
    const TMeeting* meeting = session.Meeting.get();

    QJsonObject asked;
    Located found;
    if (t) {
        const TDateTime askedTime = t.value();
        asked = {{QStringLiteral("time"), TimeJson(askedTime, false)}};
        const qint32 p = meeting->TimeToPosition(askedTime);
        // A negative result means that the time has no position on the track. Phonogram and time
        // are then left empty instead of being looked up, and the negative number itself is
        // reported as the position.
        found = p < 0 ? Located{} : LocatePosition(*meeting, p);
        found.position = p;
    } else if (position) {
        bool ok = false;
        const qint32 p = position->toInt(&ok);
        // The conversion refuses fractions and numbers too large for an int, so "1.5" ends here as
        // a usage error.
        if (!ok) {
            throw EUsage(QStringLiteral("--position takes milliseconds"));
        }
        asked = {{QStringLiteral("position"), p}};
        found = LocatePosition(*meeting, p);
    } else {
        bool ok = false;
        const int index = entry->toInt(&ok);
        // Entries count from 0, so a journal of 5 takes 0 to 4, and an empty journal refuses every
        // number.
        if (!ok || index < 0 || index >= meeting->LabelCount()) {
            throw EError(QStringLiteral("no journal entry %1 (the journal has %2)")
                             .arg(*entry)
                             .arg(meeting->LabelCount()));
        }
        const TTimeLabel& label = meeting->Labels(index);
        // The label's stored time is shown as part of the question; the time worked out from its
        // position is reported separately in the result, so the two can be compared.
        asked = {{QStringLiteral("entry"), index},
                 {QStringLiteral("time"), TimeJson(label.Time(), false)}};
        found = LocatePosition(*meeting, meeting->LabelPosition(index));
    }

    // Question, position and recovery flag are present in every answer. The phonogram, its offset
    // and the time are added below only if found, so a reader of the JSON has to test for those
    // keys.
    QJsonObject result{{QStringLiteral("asked"), asked},
                       {QStringLiteral("position"), found.position ? *found.position : -1},
                       {QStringLiteral("recovered"), session.Recovered}};
    if (found.place) {
        result.insert(QStringLiteral("phonogram"), found.place->FileName);
        result.insert(QStringLiteral("offset"), found.place->Offset);
    }
    if (found.time) {
        result.insert(QStringLiteral("time"), TimeJson(*found.time, false));
    }
    // The object already holds the recovery flag, so the JSON output ends here without the
    // separate notice, which would spoil it as JSON.
    if (json) {
        PrintJson(QJsonDocument(result));
        return 0;
    }
    PrintRecovered(session);
    // The text form keeps the same three lines in every case and says "none" where the JSON form
    // leaves the key out.
    PrintLine(QStringLiteral("position: %1").arg(found.position ? *found.position : -1));
    PrintLine(found.place ? QStringLiteral("phonogram: %1 @ %2 ms")
                                .arg(found.place->FileName)
                                .arg(found.place->Offset)
                          : QStringLiteral("phonogram: none"));
    PrintLine(found.time ? QStringLiteral("time: %1").arg(TimeText(*found.time))
                         : QStringLiteral("time: none"));
    // Finding nothing is a valid answer and not a failure, so the status is 0 here too.
    return 0;
}

// The usage texts of these three commands are written by hand and have to follow the options and
// argument order that their handlers read.
const RegisterToolCommand show{
    {QStringLiteral("session show"), QStringLiteral("FILE.tvr [--json]"),
     QStringLiteral("every stored field of a session file, with an interrupted last recording "
                    "completed from the segment folder as the program opens it"),
     Show}};
// The input comes first and the output second, as Write takes them; swapped, the session file
// would be parsed as JSON and refused.
const RegisterToolCommand write{
    {QStringLiteral("session write"), QStringLiteral("JSON-FILE OUT.tvr"),
     QStringLiteral("writes a session file from the JSON form that 'session show --json' prints"),
     Write}};
// Exactly one of the three choices in the brackets is accepted, which Locate checks itself.
const RegisterToolCommand locate{
    {QStringLiteral("session locate"),
     QStringLiteral("FILE.tvr (--time HH:MM:SS[.zzz] | --position MS | --entry INDEX) [--json]"),
     QStringLiteral("the track position, phonogram, offset and time of a time, position or entry"),
     Locate}};

}  // namespace
