#include "protocol/ProtocolMerge.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <exception>
#include <initializer_list>

#include "core/Error.h"
#include "editor/io/RtfFilter.h"
#include "editor/io/TextFilters.h"
#include "editor/model/document/Brackets.h"
#include "editor/model/document/Flow.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/document/Units.h"
#include "editor/model/operations/Copying.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/model/operations/Formatting.h"
#include "editor/objects/ReproductingObject.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"
#include "protocol/FieldNames.h"
#include "protocol/TavrinEditObject.h"

namespace protocolmerge {

TProtocolData ProtocolDataOf(const TMeeting& meeting, const TCourtIdentity& court) {
    return {meeting.HeaderText(false), meeting.JournalTexts(), meeting.OtherActors(),
            meeting.PresidingJudge(),  meeting.Secretary(),    meeting.Judges(),
            meeting.Assessors(),       court};
}

QStringList SplitLines(const QString& text) {
    // CR LF stands first among the alternatives so that it is taken as one break; otherwise
    // "a\r\nb" would give an empty line between a and b. An empty text splits into one empty line,
    // which is dropped below, leaving no lines.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // "a\r\nb\r\n" holds two lines, not a third empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

QString ProtocolPathOf(const QString& sessionFile) {
    const QFileInfo file(sessionFile);
    // Only the last extension is replaced: "a.b.xml" gives "a.b.rtf".
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".rtf"));
}

QString TextCopyPathOf(const QString& sessionFile) {
    const QFileInfo file(sessionFile);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(" - протокол.rtf"));
}

QString ProtocolSourceOf(const QString& sessionFile, const QString& trialTypeTemplate) {
    const QString protocol = ProtocolPathOf(sessionFile);
    if (!QFileInfo::exists(protocol) && !trialTypeTemplate.isEmpty() &&
        QFileInfo::exists(trialTypeTemplate)) {
        return trialTypeTemplate;
    }
    return protocol;
}

std::unique_ptr<TMvTextStorage> LoadProtocol(const QString& fileName) {
    protocolclasses::RegisterClasses();
    mvrtf::Register();
    mvtext::Register();
    const QString shown = QDir::toNativeSeparators(fileName);
    auto document = std::make_unique<TMvTextStorage>();
    try {
        mvdocio::LoadFromFile(*document, fileName, &TMvRTFFilter::Class());
    } catch (const EFileError& e) {
        // A file error worded as every other, its lead saying which file this is.
        throw EFileError(QStringLiteral("Не вдалося відкрити документ протоколу"), shown, e.Code(),
                         e.Reason());
    } catch (const EError& e) {
        throw EError(QStringLiteral("Не вдається прочитати документ протоколу «%1»: %2")
                         .arg(shown, e.Message()));
    }
    document->SetTextMode(tmPreview);
    return document;
}

namespace {

std::vector<TTavrinEditObject*> CourtFields(const TMvTextStorage& document) {
    std::vector<TTavrinEditObject*> fields;
    for (int i = 0; i < document.ObjectCount(); ++i) {
        auto* field = dynamic_cast<TTavrinEditObject*>(document.Objects(i));
        if (field && (field->GrName() == fieldnames::CourtName ||
                      field->GrName() == fieldnames::CourtCity ||
                      field->GrName() == fieldnames::CourtAddress)) {
            fields.push_back(field);
        }
    }
    return fields;
}

}  // namespace

void WriteProtocolDocument(const QString& templateFile, const TCourtIdentity& court,
                           const QString& protocolFile) {
    if (court != TCourtIdentity{}) {
        std::unique_ptr<TMvTextStorage> document = LoadProtocol(templateFile);
        const std::vector<TTavrinEditObject*> fields = CourtFields(*document);
        if (!fields.empty()) {
            // The court a hearing was held in is part of its record: its fields become their
            // text, which later prints keep, here and on any other computer. A field left
            // empty stays a field, which prints as nothing.
            FillCourt(*document, court);
            for (TTavrinEditObject* field : fields) {
                if (!field->IsEmpty()) {
                    document->RemoveObjects(field->BeginPos(), field->EndPos());
                }
            }
            mvdocio::SaveToFile(*document, protocolFile, &TMvRTFFilter::Class());
            return;
        }
    }
    // A template without the court's fields, a court's own from another word processor among
    // them, goes over as it is.
    QFile source(templateFile);
    if (!source.open(QIODevice::ReadOnly)) {
        throw EFileError(fileerror::OpenLead, source);
    }
    atomicfile::Write(protocolFile, source.readAll());
}

TMvInputObject* FindFieldByName(const TMvTextStorage& document, const QString& name) {
    TMvTextObject* const first = document.FirstInputObject();
    const auto anyField = [](const TMvTextObject&) { return true; };
    for (TMvTextObject* object = first; object;) {
        auto* field = dynamic_cast<TMvInputObject*>(object);
        // The length test lets one extra character through: for STRING_CDNUMBER both
        // STRING_CDNUMBER and STRING_CDNUMBER1 match, STRING_CDNUMBER12 does not.
        if (field && field->GenID() == -1 && field->GrName().startsWith(name) &&
            field->GrName().size() <= name.size() + 1) {
            return field;
        }
        // The walk is circular, so meeting the first field again ends it; a null object ends it
        // too.
        object = document.NextInputObject(*object, true, anyField);
        if (object == first) {
            break;
        }
    }
    return nullptr;
}

TMvReproductingObject* FindRegionByFieldNames(const TMvTextStorage& document,
                                              const QStringList& names, std::vector<int>* columns) {
    for (int i = 0; i < document.ObjectCount(); ++i) {
        auto* region = dynamic_cast<TMvReproductingObject*>(document.Objects(i));
        if (!region) {
            continue;
        }
        // Slot n holds the column of names[n], -1 while unseen. With the names {STRING_MEMBERTYPE,
        // STRING_MEMBERNAME} and a row made of the name, another field and the role, the result is
        // {2, 0}. One remaining -1 rejects the region, and the caller's columns stay untouched
        // unless a region fits.
        std::vector<int> found(static_cast<size_t>(names.size()), -1);
        for (int column = 0; column < region->FieldsPerRow(); ++column) {
            const qsizetype at = names.indexOf(region->FieldByNumber(column)->GrName());
            // A name held by several fields of the row keeps the last one's column.
            for (qsizetype n = at; n >= 0; n = names.indexOf(names.at(n), n + 1)) {
                // A name asked for twice gets the same column in both slots, as the search resumes
                // behind each hit.
                found[static_cast<size_t>(n)] = column;
            }
        }
        if (std::find(found.begin(), found.end(), -1) == found.end()) {
            if (columns) {
                *columns = std::move(found);
            }
            return region;
        }
    }
    return nullptr;
}

namespace {

// Runs a fill step inside an update bracket; a failure is reported with the step's marker.
void RunStep(TMvTextStorage& document, const QString& marker, const TFailureReport& report,
             const std::function<void()>& step) {
    // A null failure means the step ended normally. The bracket lives inside the try block, so it
    // is closed by the time the report runs, and the caller may show a message outside the update.
    // What the step changed before failing is not undone here.
    QString failure;
    try {
        TMvUpdateBracket update(document);
        step();
    } catch (const EError& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isNull() && report) {
        report(marker + QStringLiteral("\r\n") + failure);
    }
}

// A value of several lines as the field shows it: a field that starts its line after tabs only
// (a journal note under its entry's action) has each further line of the value start after the
// same tabs, so the whole value stands in the field's column.
QString AlignedInItsColumn(const TMvInputObject& field, const QString& value) {
    if (!value.contains(mvunits::LineBreak)) {
        return value;
    }
    QString before;
    if (const auto* paragraph =
            dynamic_cast<const TMvTextParagraph*>(field.BeginPos().Paragraph())) {
        before = paragraph->Chars().left(field.BeginPos().Offset());
    }
    before += field.Prefix();
    const QString lead = before.mid(before.lastIndexOf(mvunits::LineBreak) + 1);
    if (lead.isEmpty() || lead.count(u'\t') != lead.size()) {
        return value;
    }
    return QString(value).replace(mvunits::LineBreak, mvunits::LineBreak + lead);
}

// Gives the field the value, its further lines in the field's column.
void SetValue(TMvInputObject& field, const QString& value) {
    field.SetValueText(AlignedInItsColumn(field, value));
}

// Line i of the lines, or an empty text past their end.
QString LineAt(const QStringList& lines, int i) {
    return i < lines.size() ? lines.at(i) : QString();
}

// Grows a region by one row less than there are lines (as AddRows) and gives row i the
// non-empty lines i of the texts, the column of each text in `columns`. Each row is filled
// as soon as it is there: a new row joins the region's end, where filling it moves nothing
// of the rows before, so a journal of thousands of entries fills in time linear in its rows.
void FillRows(TMvReproductingObject& region, const std::vector<int>& columns,
              const std::vector<QStringList>& texts) {
    const int lineCount = static_cast<int>(texts.front().size());
    if (lineCount == 0) {
        return;
    }
    const int perRow = region.FieldsPerRow();
    const auto fill = [&](int row) {
        // The row's fields first: giving a value may change what the region lists.
        std::vector<TMvInputObject*> fields;
        for (int column = 0; column < perRow; ++column) {
            fields.push_back(region.FieldAt(column, row));
        }
        for (size_t text = 0; text < texts.size(); ++text) {
            const QString line = LineAt(texts[text], row);
            if (!line.isEmpty()) {
                SetValue(*fields.at(static_cast<size_t>(columns[text])), line);
            }
        }
    };
    for (int row = 0; row < region.RowCount(); ++row) {
        fill(row);
    }
    region.AddRows(lineCount, fill);
}

// A region of one field per row: a row for each line, a non-empty line into its row.
void FillList(TMvTextStorage& document, const QString& fieldName, const QString& text,
              const QString& marker, const TFailureReport& report) {
    std::vector<int> columns;
    TMvReproductingObject* region = FindRegionByFieldNames(document, {fieldName}, &columns);
    // A template without the region is not a failure: the list is left out and nothing is
    // reported.
    if (!region) {
        return;
    }
    RunStep(document, marker, report, [&] {
        FillRows(*region, columns, {SplitLines(text)});
    });
}

}  // namespace

std::vector<std::pair<QString, QString>> HeaderValues(const QString& headerText) {
    static const QStringList keys = {QStringLiteral("number"), QStringLiteral("date"),
                                     QStringLiteral("volume"), QStringLiteral("numroom"),
                                     QStringLiteral("zapozovom")};
    std::vector<std::pair<QString, QString>> values;
    QStringList met;
    for (const QString& line : SplitLines(headerText)) {
        const qsizetype equals = line.indexOf(u'=');
        const QString key = equals < 0 ? QString() : line.left(equals);
        if (keys.contains(key) && !met.contains(key)) {
            met.append(key);
            values.emplace_back(key, line.mid(equals + 1));
        } else if (!values.empty()) {
            values.back().second += mvunits::LineBreak + line;
        }
    }
    return values;
}

void FillHeader(TMvTextStorage& document, const QString& headerText) {
    static const QHash<QString, QString> fieldOfKey = {
        {QStringLiteral("number"), fieldnames::CaseNumber},
        {QStringLiteral("date"), fieldnames::HearingDate},
        {QStringLiteral("volume"), fieldnames::ArchiveSerial},
        {QStringLiteral("numroom"), fieldnames::RoomNumber},
        {QStringLiteral("zapozovom"), fieldnames::CaseDescription},
    };
    for (const auto& [key, value] : HeaderValues(headerText)) {
        if (TMvInputObject* field = FindFieldByName(document, fieldOfKey.value(key))) {
            SetValue(*field, value);
        }
    }
}

namespace {

// Every program field (TTavrinEditObject) bound to one of the names gets that name's value.
void FillProgramFields(TMvTextStorage& document,
                       std::initializer_list<std::pair<const QString&, const QString&>> values) {
    for (int i = 0; i < document.ObjectCount(); ++i) {
        auto* field = dynamic_cast<TTavrinEditObject*>(document.Objects(i));
        if (!field) {
            continue;
        }
        for (const auto& [name, value] : values) {
            if (field->GrName() == name) {
                SetValue(*field, value);
                break;
            }
        }
    }
}

}  // namespace

void FillJudgeAndSecretary(TMvTextStorage& document, const QString& presidingJudge,
                           const QString& secretary) {
    FillProgramFields(document, {{fieldnames::PresidingJudge, presidingJudge},
                                 {fieldnames::Secretary, secretary}});
}

void FillHearingTimes(TMvTextStorage& document, const TMeeting::JournalColumns& journal) {
    const QStringList times = SplitLines(journal.Times);
    FillProgramFields(document, {{fieldnames::StartTime, times.isEmpty() ? QString() : times.first()},
                                 {fieldnames::EndTime, times.isEmpty() ? QString() : times.last()}});
}

void FillCourt(TMvTextStorage& document, const TCourtIdentity& court) {
    // A computer without a court set (a reader's) leaves what the protocol document holds.
    if (court == TCourtIdentity{}) {
        return;
    }
    FillProgramFields(document, {{fieldnames::CourtName, court.Name},
                                 {fieldnames::CourtCity, court.City},
                                 {fieldnames::CourtAddress, court.Address}});
}

void FillJudges(TMvTextStorage& document, const QString& lines, const TFailureReport& report) {
    FillList(document, fieldnames::Judge, lines, QStringLiteral("sndSetJudges:"), report);
}

void FillAssessors(TMvTextStorage& document, const QString& lines,
                   const TFailureReport& report) {
    FillList(document, fieldnames::Assessor, lines, QStringLiteral("sndSetZasidatels:"), report);
}

void FillParticipants(TMvTextStorage& document, const QString& roles, const QString& names,
                      const TFailureReport& report) {
    std::vector<int> columns;
    TMvReproductingObject* region = FindRegionByFieldNames(
        document, {fieldnames::MemberRole, fieldnames::MemberName}, &columns);
    if (!region) {
        return;
    }
    RunStep(document, QStringLiteral("sndSetActualPersones:"), report, [&] {
        const QStringList roleLines = SplitLines(roles);
        const QStringList nameLines = SplitLines(names);
        const int wanted = static_cast<int>(roleLines.size());
        // As many rows as roles; the region keeps one row, emptied, when there are none.
        while (region->RowCount() != wanted) {
            if (wanted < region->RowCount()) {
                if (region->RowCount() == 1) {
                    region->FieldAt(columns[0], 0)->SetValueText(QString());
                    region->FieldAt(columns[1], 0)->SetValueText(QString());
                    break;
                }
                region->DeleteRow(1);
            } else if (!region->AddRow()) {
                break;
            }
        }
        if (roleLines.isEmpty()) {
            return;
        }
        const std::vector<TMvInputObject*>& fields = region->Fields();
        const int perRow = static_cast<int>(fields.size()) / region->RowCount();
        for (int row = 0; row < region->RowCount(); ++row) {
            const auto field = [&](int column) {
                return fields.at(static_cast<size_t>(row * perRow + columns[column]));
            };
            SetValue(*field(0), LineAt(roleLines, row));
            SetValue(*field(1), LineAt(nameLines, row));
        }
    });
}

void FillJournal(TMvTextStorage& document, const TMeeting::JournalColumns& journal,
                 const TFailureReport& report) {
    std::vector<int> columns;
    // The names stand in the order of the texts handed to FillRows below, which pairs columns[n]
    // with text n, so both lists must change together.
    TMvReproductingObject* region = FindRegionByFieldNames(
        document,
        {fieldnames::EntryTime, fieldnames::EntryAction, fieldnames::EntryActor,
         fieldnames::EntryComment},
        &columns);
    if (!region) {
        return;
    }
    RunStep(document, QStringLiteral("sndSetProtocolData:"), report, [&] {
        FillRows(*region, columns,
                 {SplitLines(journal.Times), SplitLines(journal.Actions),
                  SplitLines(journal.Actors), SplitLines(journal.Comments)});
        // The whole journal is left-aligned, whatever the template's paragraphs say.
        TMvSelection range;
        // Taken after the rows are filled, so that the range reaches the end of the grown region.
        // An empty journal still has its existing rows aligned.
        range.Set(region->BeginPos().Paragraph(), region->BeginPos().Offset(),
                  region->EndPos().Paragraph(), region->EndPos().Offset());
        TMvParagraphStyle left;
        left.SetAlignment(paLeft);
        mvformat::SetParagraphStyle(document, range, left);
    });
}

std::unique_ptr<TMvTextStorage> TextCopy(TMvTextStorage& document) {
    // The selection is got by reference, so the cleared flag would outlive this call; it is set
    // back to true on success and on failure alike.
    TMvSelection& all = document.SelectAll();
    all.WithObjects = false;
    std::unique_ptr<TMvTextStorage> copy;
    try {
        copy = mvcopy::CopySelection(document, all);
    } catch (...) {
        all.WithObjects = true;
        throw;
    }
    all.WithObjects = true;
    return copy;
}

namespace {

bool IsEmptyRegion(const TMvReproductingObject& region) {
    if (region.RowCount() != 1 || region.FieldCount() == 0) {
        return false;
    }
    const std::vector<TMvInputObject*>& fields = region.Fields();
    return std::all_of(fields.begin(), fields.end(),
                       [](const TMvInputObject* field) { return field->IsEmpty(); });
}

// The region's one row as a table of its own (the rows before and after it split off).
TMvTableParagraph* TableOfItsOwn(const TMvReproductingObject& region) {
    int row = 0;
    TMvTableParagraph* table = region.RowTable(0, &row);
    if (table && row + 1 < table->RowCount()) {
        table->Split(table->OffsetOf(row + 1, 0));
    }
    if (table && row > 0) {
        table = table->Split(table->OffsetOf(row, 0));
    }
    return table;
}

void RemoveTableRegion(TMvTextStorage& document, TMvReproductingObject& region) {
    TMvTableParagraph* table = TableOfItsOwn(region);
    if (!table || table->Flow()->ParagraphCount() < 2) {
        return;
    }
    for (int i = 0; i < table->CellCount(); ++i) {
        const TMvTableCell* cell = table->Cells(i);
        document.RemoveObjects(TMvPosition(cell->First(), 0),
                               TMvPosition(cell->Last(), cell->Last()->Length()));
    }
    document.DeleteParagraph(table->Index());
}

// A region of text lines goes only when it spans whole paragraphs, which go with it (a flow
// keeps its last paragraph).
void RemoveTextRegion(TMvTextStorage& document, TMvReproductingObject& region) {
    TMvParagraph* first = region.BeginPos().Paragraph();
    TMvParagraph* last = region.EndPos().Paragraph();
    if (region.BeginPos().Offset() != 0 ||
        region.EndPos().Offset() != last->ParagraphMarkOffset() || first->Flow() != last->Flow()) {
        return;
    }
    const int from = first->Index();
    const int to = last->Index();
    TMvFlow* flow = first->Flow();
    document.RemoveObjects(TMvPosition(first, 0), TMvPosition(last, last->Length()));
    for (int i = to; i >= from && flow->ParagraphCount() > 1; --i) {
        document.DeleteParagraph(i);
    }
}

}  // namespace

void RemoveEmptyRegions(TMvTextStorage& document) {
    std::vector<TMvReproductingObject*> empty;
    for (int i = 0; i < document.ObjectCount(); ++i) {
        auto* region = dynamic_cast<TMvReproductingObject*>(document.Objects(i));
        if (region && region->IsPlaced() && IsEmptyRegion(*region)) {
            empty.push_back(region);
        }
    }
    TMvUpdateBracket update(document);
    // From the last on: removing one leaves the places of those before it.
    for (auto region = empty.rbegin(); region != empty.rend(); ++region) {
        if ((*region)->TableRow()) {
            RemoveTableRegion(document, **region);
        } else {
            RemoveTextRegion(document, **region);
        }
    }
}

void FillProtocol(TMvTextStorage& document, const TProtocolData& data,
                  const TFailureReport& report) {
    FillHeader(document, data.Header);
    FillJudgeAndSecretary(document, data.PresidingJudge, data.Secretary);
    FillCourt(document, data.Court);
    FillHearingTimes(document, data.Journal);
    FillJudges(document, data.Judges, report);
    FillAssessors(document, data.Assessors, report);
    FillParticipants(document, data.OtherActors.Roles, data.OtherActors.Names, report);
    FillJournal(document, data.Journal, report);
    RemoveEmptyRegions(document);
}

}  // namespace protocolmerge
