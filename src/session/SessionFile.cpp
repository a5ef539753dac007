/*
 * Turns a TMeeting into the bytes of its session file and back. Serialize passes the header,
 * participants, phonograms and journal through RecordWriter; Parse checks the signature, reads the
 * same fields in the same order through RecordReader and hands them to the session only at the
 * end. The records carry no field tags, so position alone gives a value its meaning: a field
 * changed on one side has to change on the other and in the size constants. TMeeting::Load and
 * TMeeting::WriteTo connect the two to the disk.
 */
#include "session/SessionFile.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

#include "core/Error.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/CodePage.h"
#include "session/Meeting.h"

namespace sessionfile {
namespace {

// The largest length that the single length byte in front of a text can state.
constexpr int kTextSize = 255;
constexpr int kTrialTypeIdSize = 9;

// Appends fixed-width fields to a byte array it does not own, so the array has to outlive the
// writer.
class RecordWriter {
public:
    explicit RecordWriter(QByteArray& out) : FOut(out) {}

    void Bytes(const char* data, qsizetype size) { FOut.append(data, size); }
    void Zeros(qsizetype size) { FOut.append(size, '\0'); }
    void UInt16(quint16 value) { Little(value); }
    void Int32(qint32 value) { Little(value); }
    void Double(double value) {
        // The bits travel as an integer so that their byte order can be fixed; memcpy changes none
        // of them, and a time read back equals the one written.
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        Little(bits);
    }
    // Cut to `size` characters, then one length byte and `size` bytes.
    void ShortText(const QString& text, int size) {
        // The zeros keep the field's width constant whatever the text: "Суд" in a field of 9
        // becomes the byte 3, three letters and six zeros, 10 bytes in all.
        const QByteArray bytes = codepage::ToAnsi(QStringView(text).left(size));
        FOut.append(static_cast<char>(bytes.size()));
        FOut.append(bytes);
        Zeros(size - bytes.size());
    }

private:
    template <typename T>
    void Little(T value) {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        FOut.append(bytes, sizeof(T));
    }
    QByteArray& FOut;
};

// Walks through the bytes from front to back. It holds a view and not a copy, so the bytes must
// stay alive as long as the reader does.
class RecordReader {
public:
    RecordReader(QByteArrayView bytes, const QString& fileName)
        : FBytes(bytes), FFileName(fileName) {}

    QByteArrayView Take(qsizetype size) {
        // Each read comes through here, so this one test covers every field. FPos never passes the
        // end, which keeps the difference from going negative; subtracting also avoids the
        // overflow that FPos + size could have.
        if (size > FBytes.size() - FPos) {
            throw EError(QStringLiteral("Файл засідання «%1» пошкоджений: він закінчується "
                                        "раніше, ніж указують його записи")
                             .arg(FFileName));
        }
        const QByteArrayView part = FBytes.sliced(FPos, size);
        FPos += size;
        return part;
    }
    quint16 UInt16() { return qFromLittleEndian<quint16>(Take(2).data()); }
    qint32 Int32() { return qFromLittleEndian<qint32>(Take(4).data()); }
    double Double() {
        const quint64 bits = qFromLittleEndian<quint64>(Take(8).data());
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QString ShortText(int size) {
        const QByteArrayView field = Take(size + 1);
        // The cast matters where char is signed: a length byte of 200 would otherwise read as -56.
        // The limit keeps the text within its own field: a length of 200 in a field of 9 gives 9
        // characters.
        const int length = std::min<int>(static_cast<unsigned char>(field[0]), size);
        return codepage::FromAnsi(field.sliced(1, length));
    }
    void Skip(qsizetype size) { Take(size); }

private:
    QByteArrayView FBytes;
    QString FFileName;
    qsizetype FPos = 0;
};

// Has to run before a count is narrowed to quint16: 65536 would be stored as 0, and the records
// after it would be read as something else.
void CheckCount(qsizetype count, const QString& what) {
    if (count > TMeeting::MaxListCount) {
        throw EError(QStringLiteral("Засідання не записано: %1 - %2, а файл вміщує не більше %3")
                         .arg(what)
                         .arg(count)
                         .arg(TMeeting::MaxListCount));
    }
}

}  // namespace

QByteArray Serialize(const TMeeting& meeting) {
    CheckCount(meeting.ActorCount(), QStringLiteral("дійових осіб"));
    CheckCount(meeting.PhonogramCount(), QStringLiteral("фонограм"));
    CheckCount(meeting.LabelCount(), QStringLiteral("записів журналу"));

    QByteArray out;
    // The 16 bytes are the trial type field (1 + 9) and the three 2-byte counts. An empty session
    // thus takes 5 + 1032 + 16 = 1053 bytes, and the array is allocated once.
    out.reserve(5 + HeaderSize + 16 + ActorRecordSize * meeting.ActorCount() +
                PhonogramRecordSize * meeting.PhonogramCount() +
                static_cast<qsizetype>(LabelRecordSize) * meeting.LabelCount());
    RecordWriter w(out);
    // The length is given explicitly because the constant also holds a terminating zero, which is
    // not part of the file.
    w.Bytes(Signature, 5);

    w.ShortText(meeting.CaseNumber, kTextSize);
    w.Double(meeting.HearingDate);
    w.ShortText(meeting.CaseDescription, kTextSize);
    w.ShortText(meeting.ArchiveSerial, kTextSize);
    w.ShortText(meeting.RoomNumber, kTextSize);
    w.ShortText(meeting.CourtTrialTypeId, kTrialTypeIdSize);

    w.UInt16(static_cast<quint16>(meeting.ActorCount()));
    for (int i = 0; i < meeting.ActorCount(); ++i) {
        w.ShortText(meeting.Actors(i).Name, kTextSize);
        w.ShortText(meeting.Actors(i).Role, kTextSize);
    }
    w.UInt16(static_cast<quint16>(meeting.PhonogramCount()));
    for (int i = 0; i < meeting.PhonogramCount(); ++i) {
        const TPhonogram phonogram = meeting.Phonograms(i);
        w.ShortText(phonogram.FileName, kTextSize);
        w.Int32(phonogram.Duration);
        // Reserved bytes that Parse skips. They bring the record to 256 + 4 + 4 + 8 = 272 bytes.
        w.Zeros(4);
        w.Double(phonogram.EndTime);
    }
    w.UInt16(static_cast<quint16>(meeting.LabelCount()));
    for (int i = 0; i < meeting.LabelCount(); ++i) {
        const TTimeLabel& label = meeting.Labels(i);
        w.Double(label.Time());
        w.ShortText(label.Action, kTextSize);
        w.ShortText(label.Actor, kTextSize);
        w.ShortText(label.Comment, kTextSize);
        w.ShortText(label.PhonogramFile, kTextSize);
        w.Int32(label.Offset);
        // Completes the entry's 8 + 4 x 256 + 4 + 4 = 1040 bytes; the next entry starts right
        // after.
        w.Zeros(4);
    }
    return out;
}

void Parse(QByteArrayView bytes, const QString& fileName, TMeeting& meeting) {
    RecordReader r(bytes, fileName);
    // Tested before the signature so that an empty file gets its own message instead of the one
    // about an unknown format.
    if (bytes.isEmpty()) {
        throw EError(QStringLiteral("Файл засідання «%1» порожній").arg(fileName));
    }
    if (bytes.size() < 5 || bytes.first(5) != QByteArrayView(Signature, 5)) {
        throw EError(QStringLiteral("Невідомий формат файла протоколу «%1»").arg(fileName));
    }
    r.Skip(5);

    // Everything is read before the session is touched, so a damaged file changes nothing.
    const QString caseNumber = r.ShortText(kTextSize);
    const TDateTime hearingDate = r.Double();
    const QString description = r.ShortText(kTextSize);
    const QString serial = r.ShortText(kTextSize);
    const QString room = r.ShortText(kTextSize);
    const QString trialTypeId = r.ShortText(kTrialTypeIdSize);

    // The count sizes the list before any record is read. When it promises more records than the
    // file holds, Take throws at the first one missing and the local lists are dropped.
    std::vector<std::unique_ptr<TActor>> actors(r.UInt16());
    for (auto& actor : actors) {
        QString name = r.ShortText(kTextSize);
        // The name is read in a statement of its own because C++ leaves the order in which
        // arguments are evaluated open; two reads in one call could swap name and role.
        actor = std::make_unique<TActor>(std::move(name), r.ShortText(kTextSize));
    }
    std::vector<TPhonogram> phonograms(r.UInt16());
    for (TPhonogram& phonogram : phonograms) {
        phonogram.FileName = r.ShortText(kTextSize);
        phonogram.Duration = r.Int32();
        r.Skip(4);
        phonogram.EndTime = r.Double();
    }
    std::vector<std::unique_ptr<TTimeLabel>> labels(r.UInt16());
    for (auto& label : labels) {
        label = std::make_unique<TTimeLabel>();
        label->SetTime(r.Double());
        label->Action = r.ShortText(kTextSize);
        label->Actor = r.ShortText(kTextSize);
        label->Comment = r.ShortText(kTextSize);
        label->PhonogramFile = r.ShortText(kTextSize);
        label->Offset = r.Int32();
        r.Skip(4);
    }

    // No read follows from here on, so a damaged file can no longer interrupt the work. The lists
    // are added to and not cleared first, hence the need for a freshly made session.
    meeting.CaseNumber = caseNumber;
    meeting.HearingDate = hearingDate;
    meeting.CaseDescription = description;
    meeting.ArchiveSerial = serial;
    meeting.RoomNumber = room;
    meeting.CourtTrialTypeId = trialTypeId;
    for (auto& actor : actors) {
        meeting.AddActor(std::move(actor));
    }
    for (const TPhonogram& phonogram : phonograms) {
        meeting.AddPhonogram(phonogram);
    }
    for (auto& label : labels) {
        meeting.AddLabel(std::move(label));
    }
}

}  // namespace sessionfile

void TMeeting::Load() {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError(fileerror::OpenLead, file);
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when the medium fails midway. Without this test such a read
    // error would be reported as a damaged session file.
    if (file.error() != QFileDevice::NoError) {
        throw EFileError(fileerror::ReadLead, file);
    }
    sessionfile::Parse(bytes, FileName, *this);
}

// The new file replaces the old one only once it is complete and on disk, so a failed write
// (disk full, medium removed) keeps the previous session file.
void TMeeting::WriteTo(const QString& path) const {
    // Serialize finishes before Write is called, so a list that is too long throws while the file
    // at path is still untouched.
    atomicfile::Write(path, sessionfile::Serialize(*this));
}
