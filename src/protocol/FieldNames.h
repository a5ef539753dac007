#pragma once

#include <QString>

// The names (GrName) by which a protocol template's fields are bound to a session's data.
namespace fieldnames {
// Header fields: any input object, found by name.
inline const QString CaseNumber = QStringLiteral("STRING_CAUSENUMBER");
inline const QString HearingDate = QStringLiteral("DATE_DOCDATE");
inline const QString ArchiveSerial = QStringLiteral("STRING_CDNUMBER");
inline const QString RoomNumber = QStringLiteral("STRING_NUMERZALAZASEDANIYA");
inline const QString CaseDescription = QStringLiteral("STRING_ZAPOZOVOM");
// Program fields (TTavrinEditObject) that take one name each.
inline const QString PresidingJudge = QStringLiteral("STRING_PresidingJudge");
inline const QString Secretary = QStringLiteral("STRING_Secretary");
// The court's identity, from the computer's settings.
inline const QString CourtName = QStringLiteral("STRING_COURT");
inline const QString CourtCity = QStringLiteral("STRING_CITY");
inline const QString CourtAddress = QStringLiteral("STRING_COURTADDRESS");
// The hearing's start and end: the times of the journal's first and last entries.
inline const QString StartTime = QStringLiteral("STRING_STARTTIME");
inline const QString EndTime = QStringLiteral("STRING_ENDTIME");
// Fields of reproduction regions: one row per line of their datum.
inline const QString Judge = QStringLiteral("STRING_Judge");
inline const QString Assessor = QStringLiteral("STRING_Zasidatel");
inline const QString MemberRole = QStringLiteral("STRING_MEMBERTYPE");
inline const QString MemberName = QStringLiteral("STRING_MEMBERNAME");
inline const QString EntryTime = QStringLiteral("STRING_SNDTIME");
inline const QString EntryAction = QStringLiteral("STRING_SNDACTION");
inline const QString EntryActor = QStringLiteral("STRING_SESSIONMEMBER");
inline const QString EntryComment = QStringLiteral("STRING_SNDCOMMENT");
}  // namespace fieldnames
