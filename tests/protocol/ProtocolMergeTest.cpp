// The protocol merge: header fields found by name, the presiding judge and the secretary, the
// list, participant and journal regions, and the reading of the protocol document.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ProtocolFixture.h"
#include "core/Error.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/model/operations/Formatting.h"
#include "editor/model/styles/Style.h"
#include "protocol/FieldNames.h"
#include "protocol/ProtocolMerge.h"

using namespace protocolfixture;
using namespace protocolmerge;
namespace names = fieldnames;

namespace {

// Failures the steps report, collected.
struct Reports {
    // Messages in the order they were reported. Tests expect this list to stay empty, so a failing
    // one can print what the merge complained of.
    QStringList messages;
    // The sink captures this object by pointer, so a Reports must outlive each call that is given
    // its sink. The tests keep it as a local declared before the fill.
    TFailureReport Sink() {
        return [this](const QString& m) { messages << m; };
    }
};

// A line break ends a line and does not open a new one: "a\r\n" is one line, and "\r\n" alone is
// one empty line, while an empty text has no lines at all. Empty lines in the middle are kept,
// because the fills pair the columns by line number and a dropped line would shift what follows. A
// bare "\n" separates lines too, and the last line needs no break after it.
TEST(ProtocolMerge, SplitLinesTakesTheQueriesTextsOfLines) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\nb", {"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text.toStdString();
    }
}

// The four texts are parallel columns: line i of each goes to row i of the region. With no entries
// the region still keeps one row, with its fields empty, which Rows prints as "- - - -".
TEST(ProtocolMerge, JournalRegionGetsARowPerEntry) {
    struct Case {
        QStringList times, actions, actors, comments;
        QString rows;
    };
    // In the second case the three lines of times make three rows. The third entry has an empty
    // actor and an empty comment, so its row reads "10:20:30 Закриття - -"; the empty lines hold
    // the place of the missing values.
    const Case cases[] = {
        {{}, {}, {}, {}, "- - - -"},
        {{"10:00:00", "10:05:00", "10:20:30"},
         {"Відкриття", "Допит свідка", "Закриття"},
         {"Суддя", "Свідок Коваль", ""},
         {"", "про подію", ""},
         "10:00:00 Відкриття Суддя -|10:05:00 Допит свідка Свідок Коваль про подію|"
         "10:20:30 Закриття - -"},
    };
    for (const Case& c : cases) {
        auto document = Document(QStringLiteral("Журнал: ;;;;."));
        // The order of the names fixes the field index within a row: 0 time, 1 action, 2 actor, 3
        // comment. There are as many names as there are ';' in the line, which RegionOf relies on.
        TMvReproductingObject* journal = RegionOf(
            *document, 0,
            {names::EntryTime, names::EntryAction, names::EntryActor, names::EntryComment});
        Reports reports;
        FillJournal(*document,
                    {LinesOf(c.times), LinesOf(c.actions), LinesOf(c.actors), LinesOf(c.comments)},
                    reports.Sink());
        EXPECT_EQ(Rows(*journal), c.rows);
        // An empty column or an empty value is ordinary input and must not be reported as a
        // failure.
        EXPECT_TRUE(reports.messages.isEmpty()) << reports.messages.join(u'\n').toStdString();
    }
}

// The fill sets the alignment of the region's paragraph itself, whatever the template gave it.
// Empty columns are passed here, so the alignment has to be set even when there is no entry to
// write.
TEST(ProtocolMerge, JournalRegionIsLeftAlignedAfterTheFill) {
    auto document = Document(QStringLiteral("Журнал: ;;;;."));
    TMvReproductingObject* journal = RegionOf(
        *document, 0,
        {names::EntryTime, names::EntryAction, names::EntryActor, names::EntryComment});
    TMvParagraphStyle centred;
    centred.SetAlignment(paCenter);
    mvformat::SetParagraphStyle(*document, document->SelectAll(), centred);
    // Proves that the centring took hold. Without it the last check could pass on a paragraph that
    // had been left-aligned all along.
    ASSERT_EQ(document->Paragraphs(0)->Style()->Alignment(), paCenter);
    FillJournal(*document, {}, {});
    EXPECT_EQ(journal->RowCount(), 1);
    EXPECT_EQ(document->Paragraphs(0)->Style()->Alignment(), paLeft);
}

// The region is picked by the names it holds, in document order, and the search ends at the first
// one with the full set. A partial match is passed over and not filled halfway.
TEST(ProtocolMerge, OnlyARegionWithAllFourJournalFieldsIsFilled) {
    // The first region lacks the comment; the second has all four; the third would too.
    auto document = Document(QStringLiteral("А: ;;;.|Б: ;;;;.|В: ;;;;."));
    TMvReproductingObject* partial =
        RegionOf(*document, 0, {names::EntryTime, names::EntryAction, names::EntryActor});
    const QStringList four = {names::EntryTime, names::EntryAction, names::EntryActor,
                              names::EntryComment};
    TMvReproductingObject* first = RegionOf(*document, 1, four);
    TMvReproductingObject* second = RegionOf(*document, 2, four);
    // The columns have different lengths on purpose: two times, two actions, no actors and one
    // comment. Two rows are expected, and where a column runs out the field stays empty, so the
    // second row is "11:00:00 Дія - -".
    FillJournal(*document, {"10:00:00\r\n11:00:00\r\n", "Дія\r\nДія\r\n", "", "нотатка\r\n"}, {});
    EXPECT_EQ(Rows(*partial), "- - -");
    EXPECT_EQ(Rows(*first), "10:00:00 Дія - нотатка|11:00:00 Дія - -");
    EXPECT_EQ(Rows(*second), "- - - -");
}

// Both regions stand in one document and get the same list of names, so a fill that picked the
// wrong region would show at once.
TEST(ProtocolMerge, JudgesAndAssessorsGetARowPerName) {
    struct Case {
        QStringList names;
        QString rows;
    };
    // An empty name in the middle keeps its row: three lines give three rows, the second shown as
    // "-". With no names the single row stays, empty.
    const Case cases[] = {
        {{}, "-"},
        {{"Петренко П.П."}, "Петренко П.П."},
        {{"Петренко П.П.", "", "Шевчук О.О."}, "Петренко П.П.|-|Шевчук О.О."},
    };
    for (const Case& c : cases) {
        auto document = Document(QStringLiteral("Судді: ;.|Засідателі: ;."));
        TMvReproductingObject* judges = RegionOf(*document, 0, {names::Judge});
        TMvReproductingObject* assessors = RegionOf(*document, 1, {names::Assessor});
        FillJudges(*document, LinesOf(c.names), {});
        EXPECT_EQ(Rows(*judges), c.rows);
        // Checked between the two fills, since after the second one both regions hold the same
        // text.
        EXPECT_EQ(Rows(*assessors), "-");
        FillAssessors(*document, LinesOf(c.names), {});
        EXPECT_EQ(Rows(*assessors), c.rows);
    }
}

// The row count has to follow the participants in both directions: the region grows from one row
// to four in the third case and shrinks from three to one in the fourth. It never falls below one
// row, which stays empty when there are no participants.
TEST(ProtocolMerge, ParticipantRegionTakesExactlyOneRowPerOtherParticipant) {
    struct Case {
        int templateRows;  // rows the region holds before the fill, the first filled
        QStringList roles, names;
        QString rows;
    };
    const Case cases[] = {
        {1, {}, {}, "- -"},
        {3, {}, {}, "- -"},
        {1,
         {"Позивач", "Відповідач", "Свідок", "Експерт"},
         {"Коваль І.", "Мороз Г.", "", "Ткач Л."},
         "Позивач Коваль І.|Відповідач Мороз Г.|Свідок -|Експерт Ткач Л."},
        {3, {"Позивач"}, {"Коваль І."}, "Позивач Коваль І."},
    };
    for (const Case& c : cases) {
        auto document = Document(QStringLiteral("Учасники: ;;."));
        TMvReproductingObject* region =
            RegionOf(*document, 0, {names::MemberRole, names::MemberName});
        region->AddRows(c.templateRows);
        // Old values are put in the first row because that row survives each fill. In the two
        // cases without participants they must be cleared, not merely left unwritten, for the row
        // to read "- -".
        region->FieldAt(0, 0)->SetValueText(QStringLiteral("стара роль"));
        region->FieldAt(1, 0)->SetValueText(QStringLiteral("старе ім'я"));
        FillParticipants(*document, LinesOf(c.roles), LinesOf(c.names), {});
        EXPECT_EQ(Rows(*region), c.rows) << c.templateRows << " rows, " << c.roles.size();
    }
}

// A field matches when its name is the wanted one, or the wanted one plus a single character, so
// ArchiveSerial followed by "2" is filled and followed by "23" is not. A shortened name does not
// match, and neither does one in lower case: the comparison minds the case.
TEST(ProtocolMerge, HeaderFieldIsFoundByItsNameAndAtMostOneMoreCharacter) {
    struct Case {
        QString grName;
        bool filled;
    };
    const Case cases[] = {
        {names::ArchiveSerial, true},
        {names::ArchiveSerial + "2", true},
        {names::ArchiveSerial + "23", false},
        {names::ArchiveSerial.chopped(1), false},
        {names::ArchiveSerial.toLower(), false},
    };
    for (const Case& c : cases) {
        auto document = Document(QStringLiteral("Диск: "));
        TMvEditObject* field = FieldAtEnd(*document, 0, c.grName);
        FillHeader(*document, QStringLiteral("volume=CD-0042\r\n"));
        // Both sides are booleans, so one check covers both outcomes: a field that should match
        // has to hold the value, and one that should not must not hold it.
        EXPECT_EQ(field->GetValueText() == "CD-0042", c.filled) << c.grName.toStdString();
    }
}

// Document order decides, not how exact the match is. The first field carries the extra "1" and
// still wins over the second, whose name is exactly the wanted one. Code that looked for exact
// names first would fill the wrong field here.
TEST(ProtocolMerge, OfTwoMatchingHeaderFieldsOnlyTheFirstIsFilled) {
    auto document = Document(QStringLiteral("Справа: |Ще раз: "));
    TMvEditObject* first = FieldAtEnd(*document, 0, names::CaseNumber + "1");
    TMvEditObject* second = FieldAtEnd(*document, 1, names::CaseNumber);
    FillHeader(*document, QStringLiteral("number=2-115/26\r\n"));
    EXPECT_EQ(first->GetValueText(), "2-115/26");
    EXPECT_TRUE(second->IsEmpty());
}

// Each key of the header text leads to one field name: number, date, volume, numroom and zapozovom
// fill the first five fields in that order.
TEST(ProtocolMerge, HeaderKeysSelectTheirFields) {
    auto document = Document(QStringLiteral("№ |Дата |Диск |Зала |Опис |Інше "));
    // Parallel to the paragraphs of the document: the name at index p goes to the end of paragraph
    // p. The last one belongs to no key and shows that unrelated fields are left alone.
    const QString fieldNames[] = {names::CaseNumber,   names::HearingDate,
                                  names::ArchiveSerial, names::RoomNumber,
                                  names::CaseDescription, QStringLiteral("STRING_OTHER")};
    std::vector<TMvEditObject*> fields;
    for (int p = 0; p < 6; ++p) {
        fields.push_back(FieldAtEnd(*document, p, fieldNames[p]));
    }
    // A description holding "=" is merged whole; lines before the first key are skipped.
    FillHeader(*document, QStringLiteral("other=x\r\nnumber=1-7/26\r\ndate=21.12.2026\r\n"
                                         "volume=17\r\nnumroom=3\r\n"
                                         "zapozovom=Іванов = Петров\r\n"));
    // The checks use the same indexes as fieldNames. For the description only the first "="
    // separates the key from the value, so "Іванов = Петров" keeps its own.
    EXPECT_EQ(fields[0]->GetValueText(), "1-7/26");
    EXPECT_EQ(fields[1]->GetValueText(), "21.12.2026");
    EXPECT_EQ(fields[2]->GetValueText(), "17");
    EXPECT_EQ(fields[3]->GetValueText(), "3");
    EXPECT_EQ(fields[4]->GetValueText(), "Іванов = Петров");
    EXPECT_TRUE(fields[5]->IsEmpty());
}

// A description may run over several lines, so a line that opens no new value is joined to the
// value before it with "\v", a line break inside the field. The result is a list of key and value
// pairs in the order of the header.
TEST(ProtocolMerge, HeaderLinesAfterAValueContinueIt) {
    struct Case {
        QString header;
        std::vector<std::pair<QString, QString>> values;
    };
    // In the second case "number" has already been taken, so "number=5 грн" continues the
    // description; the empty line after it adds a break of its own, hence "\v\v" before "sum=7".
    // In the third case the first line has no value to continue and is dropped. The final line
    // break of the text adds nothing.
    const Case cases[] = {
        {"number=1\r\nzapozovom=за позовом Сидоренка В.В.\r\nдо Мельник Н.О.\r\n",
         {{"number", "1"}, {"zapozovom", "за позовом Сидоренка В.В.\vдо Мельник Н.О."}}},
        // A key met before, or no key of the header, is the description's own text.
        {"number=1\r\nzapozovom=про стягнення\r\nnumber=5 грн\r\n\r\nsum=7\r\n",
         {{"number", "1"}, {"zapozovom", "про стягнення\vnumber=5 грн\v\vsum=7"}}},
        {"до Мельник\r\nvolume=CD-1\r\n", {{"volume", "CD-1"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeaderValues(c.header), c.values) << c.header.toStdString();
    }
}

// A session of three journal entries and its protocol, filled from the session's queries. The
// note stands on a line of its own after a tab, as in the catalogue's templates; its further
// lines follow the same tab, the description's start at the margin.
TEST(ProtocolMerge, LineBreaksOfANoteOrADescriptionStayInTheirRowAndField) {
    struct Case {
        QString description;
        QStringList comments;  // of the three entries
        QString descriptionField, rows;
    };
    // Each kind of break inside a note counts once: "a\nb\rc" has a lone LF and a lone CR and
    // becomes "a\v\tb\v\tc". A break at the very end is kept here, so "кінець\r\n" becomes
    // "кінець\v\t", whereas at the end of a column it would only close the line.
    const Case cases[] = {
        {"за позовом Сидоренка В.В.\r\nдо Мельник Н.О.",
         {"перший рядок\r\nдругий рядок", "нотатка 2", ""},
         "за позовом Сидоренка В.В.\vдо Мельник Н.О.",
         "Відкриття перший рядок\v\tдругий рядок|Допит нотатка 2|Закриття -"},
        {"один рядок",
         {"", "a\nb\rc", "кінець\r\n"},
         "один рядок",
         "Відкриття -|Допит a\v\tb\v\tc|Закриття кінець\v\t"},
    };
    for (const Case& c : cases) {
        auto document = Document(QStringLiteral("Опис |Журнал: ;;;;."));
        TMvEditObject* description = FieldAtEnd(*document, 0, names::CaseDescription);
        TMvReproductingObject* journal = RegionOf(
            *document, 1,
            {names::EntryTime, names::EntryAction, names::EntryActor, names::EntryComment});
        // The prefix is what makes a note's further lines start with "\v\t", while the
        // description, which has no prefix, gets a plain "\v". It is set on row 0 alone and before
        // the fill, yet the second case expects the tab in rows 1 and 2 as well.
        journal->FieldAt(3, 0)->SetPrefix(QStringLiteral("\v\t"));
        TMeeting meeting;
        meeting.CaseDescription = c.description;
        const char* actions[] = {"Відкриття", "Допит", "Закриття"};
        for (int i = 0; i < 3; ++i) {
            auto label = std::make_unique<TTimeLabel>();
            label->Action = QString::fromUtf8(actions[i]);
            label->Comment = c.comments.at(i);
            // The meeting takes ownership of the label, so it has to be filled in before this
            // call. The order of the calls is the order of the rows.
            meeting.AddLabel(std::move(label));
        }
        Reports reports;
        // The columns are passed on as texts of lines, so a raw line break in a note would look
        // like the start of the next entry and shift the notes after it. The three labels must
        // still give three rows.
        FillProtocol(*document, ProtocolDataOf(meeting, {}), reports.Sink());
        EXPECT_EQ(description->GetValueText(), c.descriptionField);
        QStringList rows;  // each row's action and note
        // Built by hand because Rows would also print the time and the actor, which the labels
        // here leave unset.
        for (int r = 0; r < journal->RowCount(); ++r) {
            const TMvInputObject* note = journal->FieldAt(3, r);
            rows << journal->FieldAt(1, r)->GetValueText() + u' ' +
                        (note->IsEmpty() ? QStringLiteral("-") : note->GetValueText());
        }
        EXPECT_EQ(rows.join(u'|'), c.rows);
        EXPECT_TRUE(reports.messages.isEmpty()) << reports.messages.join(u'\n').toStdString();
    }
}

// Here the class of the field matters as well as its name: the plain edit field named like the
// presiding judge stays empty. Unlike the header, where the first match ends the search, both
// judge fields of the program's class are filled.
TEST(ProtocolMerge, PresidingJudgeAndSecretaryGoOnlyToProgramFields) {
    auto document = Document(QStringLiteral("Головуючий |Секретар |Ще головуючий |Просте "));
    auto* judge = FieldAtEnd<TTavrinEditObject>(*document, 0, names::PresidingJudge);
    auto* secretary = FieldAtEnd<TTavrinEditObject>(*document, 1, names::Secretary);
    auto* again = FieldAtEnd<TTavrinEditObject>(*document, 2, names::PresidingJudge);
    auto* plain = FieldAtEnd<TMvEditObject>(*document, 3, names::PresidingJudge);
    FillJudgeAndSecretary(*document, QStringLiteral("Петренко П.П."), QStringLiteral("Бойко Н.В."));
    EXPECT_EQ(judge->GetValueText(), "Петренко П.П.");
    EXPECT_EQ(again->GetValueText(), "Петренко П.П.");
    EXPECT_EQ(secretary->GetValueText(), "Бойко Н.В.");
    EXPECT_TRUE(plain->IsEmpty());
}

// The parts of the court are filled separately. The address is unset in this identity, so its
// field stays empty while the name and the city are written.
TEST(ProtocolMerge, TheCourtGoesToItsProgramFieldsAndAnUnsetCourtChangesNone) {
    auto document = Document(QStringLiteral("Суд |Місто |Адреса "));
    auto* name = FieldAtEnd<TTavrinEditObject>(*document, 0, names::CourtName);
    auto* city = FieldAtEnd<TTavrinEditObject>(*document, 1, names::CourtCity);
    auto* address = FieldAtEnd<TTavrinEditObject>(*document, 2, names::CourtAddress);
    const TCourtIdentity court{QStringLiteral("Деснянський районний суд міста Чернігова"),
                               QStringLiteral("м. Чернігів"), QString()};
    FillCourt(*document, court);
    EXPECT_EQ(name->GetValueText(), court.Name);
    EXPECT_EQ(city->GetValueText(), court.City);
    EXPECT_TRUE(address->IsEmpty());
    // A reader's computer keeps no court: what the document holds stays.
    FillCourt(*document, {});
    EXPECT_EQ(name->GetValueText(), court.Name);
}

// Only the column of times is used: its first line is the start and its last line the end, so
// 10:32:05 in the first case goes nowhere. A single entry gives both, and with no entries both
// fields stay empty.
TEST(ProtocolMerge, TheHearingsStartAndEndAreItsFirstAndLastEntriesTimes) {
    struct Case {
        QString times;
        QString start, end;
    };
    const Case cases[] = {
        {"10:00:05\r\n10:32:05\r\n11:52:00\r\n", "10:00:05", "11:52:00"},
        {"09:15:00\r\n", "09:15:00", "09:15:00"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        auto document = Document(QStringLiteral("Початок |Закінчення "));
        auto* start = FieldAtEnd<TTavrinEditObject>(*document, 0, names::StartTime);
        auto* end = FieldAtEnd<TTavrinEditObject>(*document, 1, names::EndTime);
        TMeeting::JournalColumns journal;
        // The other columns stay empty, which shows that the times do not depend on them.
        journal.Times = c.times;
        FillHearingTimes(*document, journal);
        EXPECT_EQ(start->GetValueText(), c.start) << c.times.toStdString();
        EXPECT_EQ(end->GetValueText(), c.end) << c.times.toStdString();
    }
}

// The protocol document a save writes: the court's fields turned into the court's text where
// the template has them; else the template's very bytes.
TEST(ProtocolMerge, TheProtocolDocumentCarriesTheCourtWhereTheTemplateHasItsFields) {
    QTemporaryDir dir;
    mvrtf::Register();
    // Saves a template and returns its path. The two templates differ only in the court name
    // field, so any difference in what is later written comes from that field.
    const auto writeTemplate = [&](const QString& file, bool withCourt) {
        auto made = Document(QStringLiteral("Суд |Справа № "));
        if (withCourt) {
            FieldAtEnd<TTavrinEditObject>(*made, 0, names::CourtName);
        }
        FieldAtEnd(*made, 1, names::CaseNumber);
        const QString path = dir.filePath(file);
        mvdocio::SaveToFile(*made, path, &TMvRTFFilter::Class(), mvdocio::smEmptyFields);
        return path;
    };
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString withCourt = writeTemplate(QStringLiteral("court.rtf"), true);
    const QString without = writeTemplate(QStringLiteral("plain.rtf"), false);
    const QString protocol = dir.filePath(QStringLiteral("S.rtf"));
    const TCourtIdentity court{QStringLiteral("Деснянський районний суд міста Чернігова"),
                               QStringLiteral("м. Чернігів"), QString()};

    // The arguments are the template, the court and the target. The court is fixed at this point,
    // when the protocol is saved, and not when it is printed.
    WriteProtocolDocument(withCourt, court, protocol);
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("2-44/26");
    // Printed elsewhere, by a reader or by another court, the court of the hearing stays.
    for (const TCourtIdentity& printing :
         {TCourtIdentity{}, TCourtIdentity{QStringLiteral("Апеляційний суд"), {}, {}}}) {
        // Read anew for each printing court, because the fill changes the document in memory and
        // the first pass must not influence the second.
        std::unique_ptr<TMvTextStorage> read = LoadProtocol(protocol);
        FillProtocol(*read, ProtocolDataOf(meeting, printing), {});
        // The court as plain text; the case number still a field, between its marks.
        EXPECT_TRUE(editing::Lines(*read).startsWith("Суд " + court.Name + "|Справа № \u0013"))
            << editing::Lines(*read).toStdString();
        // With the field gone, FillProtocol has nothing to write another court's name into; that
        // is what keeps the first court in place.
        EXPECT_EQ(FindFieldByName(*read, names::CourtName), nullptr);
    }

    // The two ways to end up with an unchanged copy: court fields but no court set, and a court
    // set but no fields for it. Both write over the same file, which on the first pass still holds
    // the text with the court, so equal bytes also prove that the old content was replaced.
    for (const auto& [source, identity] :
         {std::pair{withCourt, TCourtIdentity{}}, std::pair{without, court}}) {
        WriteProtocolDocument(source, identity, protocol);
        EXPECT_EQ(bytes(protocol), bytes(source)) << source.toStdString();
    }

    // A folder that cannot be written: an error, and the old document as it was.
    const QString missing = dir.filePath(QStringLiteral("немає/S.rtf"));
    // Both ways of writing are tried against a folder that was never created: the one that turns
    // the court into text and the one that copies the template. Either must throw.
    EXPECT_THROW(WriteProtocolDocument(withCourt, court, missing), EError);
    EXPECT_THROW(WriteProtocolDocument(without, {}, missing), EError);
}

// Missing fields and regions are no failure: a template may leave out what it does not need, so
// nothing is reported and nothing is added to the text.
TEST(ProtocolMerge, TemplateWithoutFieldsOrRegionsIsLeftAsItIs) {
    auto document = Document(QStringLiteral("Протокол|судового засідання"));
    TProtocolData data;
    data.Header = QStringLiteral("number=1\r\n");
    // The order is times, actions, actors, comments, one line break closing each entry's line.
    data.Journal = {"10:00:00\r\n", "Дія\r\n", "Суддя\r\n", "\r\n"};
    data.Judges = QStringLiteral("Петренко\r\n");
    Reports reports;
    FillProtocol(*document, data, reports.Sink());
    EXPECT_EQ(editing::Lines(*document), "Протокол|судового засідання");
    EXPECT_EQ(document->ObjectCount(), 0);
    EXPECT_TRUE(reports.messages.isEmpty());
}

TEST(ProtocolMerge, MissingProtocolDocumentFailsNamingIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("немає.rtf"));
    try {
        LoadProtocol(path);
        // Reached only when nothing was thrown. Without it the test would pass for a loader that
        // quietly returned a document.
        FAIL() << "a missing document was read";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral(
                      "Не вдалося відкрити документ протоколу «%1»: немає такого файла або теки")
                      .arg(path));
    }
}

// A session's own protocol document comes first; without it, its trial type's template.
TEST(ProtocolMerge, ProtocolSourceIsTheDocumentOrElseTheTemplate) {
    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("S.tvr"));
    const QString protocol = dir.filePath(QStringLiteral("S.rtf"));
    const QString shablon = dir.filePath(QStringLiteral("shablon1.rtf"));
    // Opening for writing creates an empty file. That is enough here, since the choice rests on
    // whether a file exists and not on its content.
    const auto create = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(create(shablon));
    // The steps depend on their order: at this point only the template exists. The session's
    // document is created further down and from then on takes precedence.
    EXPECT_EQ(ProtocolSourceOf(session, shablon), shablon);
    // With no template given, and in the next check with one that does not exist, the path of the
    // session's own document is returned though there is no such file yet. Loading it then fails
    // with a message that names this document.
    EXPECT_EQ(ProtocolSourceOf(session, QString()), protocol);
    EXPECT_EQ(ProtocolSourceOf(session, dir.filePath(QStringLiteral("shablon9.rtf"))), protocol);
    ASSERT_TRUE(create(protocol));
    EXPECT_EQ(ProtocolSourceOf(session, shablon), protocol);
    // The text copy stands in the session's folder under the session's base name: S.tvr gives "S -
    // протокол.rtf", so it cannot overwrite the protocol S.rtf.
    EXPECT_EQ(TextCopyPathOf(session), dir.filePath(QStringLiteral("S - протокол.rtf")));
}

TEST(ProtocolMerge, ProtocolFromSessionDataThroughRtf) {
    // A template written as RTF and read back as the protocol document: in preview, filled.
    auto made = Document(QStringLiteral("Справа № |Головуючий |Журнал: ;;;;."));
    // One field for each route of the merge: a header field found by name, a field of the
    // program's class, and the four journal fields of a region.
    FieldAtEnd(*made, 0, names::CaseNumber);
    FieldAtEnd<TTavrinEditObject>(*made, 1, names::PresidingJudge);
    RegionOf(*made, 2,
             {names::EntryTime, names::EntryAction, names::EntryActor, names::EntryComment});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("S.rtf"));
    mvrtf::Register();
    // The filter was registered just before this, ahead of the first save and load that use RTF.
    mvdocio::SaveToFile(*made, path, &TMvRTFFilter::Class(), mvdocio::smEmptyFields);

    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("2-44/26");
    meeting.AddActor(std::make_unique<TActor>(QStringLiteral("Петренко П.П."),
                                              roles::PresidingJudge));
    for (const char* action : {"Відкриття", "Перерва", "Закриття"}) {
        auto label = std::make_unique<TTimeLabel>();
        label->Action = QString::fromUtf8(action);
        meeting.AddLabel(std::move(label));
    }
    std::unique_ptr<TMvTextStorage> protocol = LoadProtocol(path);
    EXPECT_EQ(protocol->TextMode(), tmPreview);
    FillProtocol(*protocol, ProtocolDataOf(meeting, {}), {});
    EXPECT_EQ(FindFieldByName(*protocol, names::CaseNumber)->GetValueText(), "2-44/26");
    // The cast shows that the class came through RTF. Had the field been read back as a plain edit
    // field, the judge's name would not have been written to it.
    auto* judge = dynamic_cast<TTavrinEditObject*>(FindFieldByName(*protocol, names::PresidingJudge));
    ASSERT_NE(judge, nullptr);
    EXPECT_EQ(judge->GetValueText(), "Петренко П.П.");
    // One name is enough to find the region; the names given need not be the full set it holds.
    TMvReproductingObject* journal = FindRegionByFieldNames(*protocol, {names::EntryAction});
    ASSERT_NE(journal, nullptr);
    // Stops the test if the rows were not made, because the next check reads row 2.
    ASSERT_EQ(journal->RowCount(), 3);
    // Field 1 of a row is the action, and row 2 is the third label added.
    EXPECT_EQ(journal->FieldAt(1, 2)->GetValueText(), "Закриття");
}

}  // namespace
