#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "session/Meeting.h"
#include "session/Setting.h"

class TMvTextStorage;
class TMvInputObject;
class TMvReproductingObject;

// The hearing protocol: a session's data poured into the fields and reproduction regions of
// its protocol document, a copy of the trial type's template. Everything here works on a
// document, so the editor frames, the tool and the tests fill protocols the same way.
namespace protocolmerge {

// What the merge takes from a session: its protocol-data queries, each a text of lines.
struct TProtocolData {
    QString Header;  // "key=value" lines, the case number included
    TMeeting::JournalColumns Journal;
    TMeeting::RolesAndNames OtherActors;
    QString PresidingJudge;
    QString Secretary;
    QString Judges;
    QString Assessors;
    TCourtIdentity Court;  // the computer's, not the session's
};
TProtocolData ProtocolDataOf(const TMeeting& meeting, const TCourtIdentity& court);

// The protocol document of a session: beside its session file, with the extension ".rtf".
QString ProtocolPathOf(const QString& sessionFile);

// The file "Зберегти як текст" proposes for a session's protocol: beside the session file, its
// name followed by " - протокол.rtf" (not the protocol document, which later prints are made
// from).
QString TextCopyPathOf(const QString& sessionFile);

// A text of lines split as the protocol-data queries make them: lines end with CR LF (a lone
// LF or CR ends one too); a break at the very end starts no further line.
QStringList SplitLines(const QString& text);

// The document a session's protocol is made from: its protocol document, or, while it has none
// (a new hearing, a reader's copy), the trial type's template that saving would copy there.
// Without either, the protocol document, whose load then says that it is missing.
QString ProtocolSourceOf(const QString& sessionFile, const QString& trialTypeTemplate);

// Writes the protocol document a save puts beside the session (replaced whole, or left as it
// was on failure: EError). It is the trial type's template; where the template has fields for
// the court and the court is set, those fields become the court's text: the protocol names the
// court the hearing was held in, also when it is printed later on another computer (a reader's,
// from an archive disc, or another court's). Otherwise the template's bytes.
void WriteProtocolDocument(const QString& templateFile, const TCourtIdentity& court,
                           const QString& protocolFile);

// A fresh document read from the protocol document (RTF), in preview mode. A missing or
// unreadable file is an EError naming it. A damaged file is read as far as it goes; its
// LoadDamage says so (mvrtf::DamageWarning).
std::unique_ptr<TMvTextStorage> LoadProtocol(const QString& fileName);

// The first input object, in the fields' circular order from the first one, whose GrName
// begins with the name and is at most one character longer, and which is no row copy
// (GenID -1); none when there is no such field.
TMvInputObject* FindFieldByName(const TMvTextStorage& document, const QString& name);
// The first reproduction region (object-list order) whose first row holds a field of each
// name (exact); the column of each name, the last field carrying it, in `columns`.
TMvReproductingObject* FindRegionByFieldNames(const TMvTextStorage& document,
                                              const QStringList& names,
                                              std::vector<int>* columns = nullptr);

// A failure of a list, participant or journal step: its marker, CR LF and the failure's text.
// The caller shows it; the merge goes on with the next step.
using TFailureReport = std::function<void(const QString& message)>;

// The header's items, key and value, in their order: a line "key=value" starts an item when
// its key is one of the header's ("number", "date", "volume", "numroom", "zapozovom") not met
// before; every other line continues the value before it (a description of several lines),
// after a line break inside the value (U+000B); lines before the first item are skipped.
std::vector<std::pair<QString, QString>> HeaderValues(const QString& headerText);
void FillHeader(TMvTextStorage& document, const QString& headerText);
void FillJudgeAndSecretary(TMvTextStorage& document, const QString& presidingJudge,
                           const QString& secretary);
// The times of the journal's first and last entries into the program fields of the hearing's
// start and end (empty without entries).
void FillHearingTimes(TMvTextStorage& document, const TMeeting::JournalColumns& journal);
// The court's name, place and address into the program fields bound to them; an identity with
// nothing set changes nothing.
void FillCourt(TMvTextStorage& document, const TCourtIdentity& court);
void FillJudges(TMvTextStorage& document, const QString& lines, const TFailureReport& report);
void FillAssessors(TMvTextStorage& document, const QString& lines, const TFailureReport& report);
void FillParticipants(TMvTextStorage& document, const QString& roles, const QString& names,
                      const TFailureReport& report);
void FillJournal(TMvTextStorage& document, const TMeeting::JournalColumns& journal,
                 const TFailureReport& report);

// The whole main text of a filled protocol without its fields and regions, their text kept as
// plain text: what "Зберегти як текст" writes.
std::unique_ptr<TMvTextStorage> TextCopy(TMvTextStorage& document);

// What is printed leaves out a region the fill left empty (one row, no field of it holding a
// value): the paragraphs it spans, or its table row, go with it. The template the document was
// read from keeps its row.
void RemoveEmptyRegions(TMvTextStorage& document);

// Every fill in the order printing and preview run them, then RemoveEmptyRegions.
void FillProtocol(TMvTextStorage& document, const TProtocolData& data,
                  const TFailureReport& report);

}  // namespace protocolmerge
