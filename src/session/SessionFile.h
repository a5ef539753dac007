#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TMeeting;

// The session file (".tvr"), signature "TVR10". All integers little-endian; a short text(N) is
// N + 1 bytes: a length byte L <= N and N bytes of which the first L are Windows-1251 text.
//
//   offset  size        content
//   0       5           "TVR10"
//   5       1032        header: CaseNumber text(255), HearingDate double,
//                       CaseDescription text(255), ArchiveSerial text(255), RoomNumber text(255)
//   1037    10          CourtTrialTypeId text(9)
//   1047    2           participant count P, then P x 512: Name text(255), Role text(255)
//   ..      2           phonogram count F, then F x 272: FileName text(255), Duration int32,
//                       4 reserved, EndTime double
//   ..      2           entry count J, then J x 1040: Time double, Action, Actor, Comment,
//                       PhonogramFile (each text(255)), Offset int32, 4 reserved
//
// Nothing follows the last record: the file is 1053 + 512 P + 272 F + 1040 J bytes.
namespace sessionfile {

inline constexpr char Signature[] = "TVR10";
inline constexpr int HeaderSize = 1032;
inline constexpr int ActorRecordSize = 512;
inline constexpr int PhonogramRecordSize = 272;
inline constexpr int LabelRecordSize = 1040;

// The bytes of a session's file. Throws EError when a list is longer than 16 bits can count.
QByteArray Serialize(const TMeeting& meeting);

// Appends the contents of a session file to a freshly made session. Throws EError naming the
// file on an empty file, a wrong signature ("Невідомий формат файла протоколу «file»") or a file
// that ends before its counts say; the session is then left unchanged. `fileName` names the file
// in error messages.
void Parse(QByteArrayView bytes, const QString& fileName, TMeeting& meeting);

}  // namespace sessionfile
