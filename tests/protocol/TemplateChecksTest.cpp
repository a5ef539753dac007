// The template side: the link table, the program's field class through RTF, the check that
// row fields stand in regions, and what saving a template leaves in the file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ProtocolFixture.h"
#include "core/Error.h"
#include "protocol/FieldNames.h"
#include "protocol/LinkTable.h"
#include "protocol/TemplateChecks.h"

using namespace protocolfixture;
using namespace protocoltemplate;
namespace names = fieldnames;

namespace {

// The equal count and the successful lookup of each name together prove that the table has no
// missing, extra or repeated record. A new field name therefore has to be added both to the
// shipped table and to the list here.
TEST(LinkTable, ShippedTableListsEveryFieldNameOnce) {
    const TLinkTable table =
        TLinkTable::LoadFromFile(QStringLiteral(TAVRIN_TEMPLATES_DIR "/LINKS.xml"));
    const QString all[] = {names::CaseNumber,  names::HearingDate,    names::ArchiveSerial,
                           names::RoomNumber,  names::CaseDescription, names::PresidingJudge,
                           names::Secretary,   names::Judge,          names::Assessor,
                           names::MemberRole,  names::MemberName,     names::EntryTime,
                           names::EntryAction, names::EntryActor,     names::EntryComment,
                           names::CourtName,   names::CourtCity,      names::CourtAddress,
                           names::StartTime,   names::EndTime};
    EXPECT_EQ(table.Count(), static_cast<int>(std::size(all)));
    for (const QString& name : all) {
        const TLinkTable::Record* record = table.FindByName(name);
        // Ends the test before the record is dereferenced, and names the field that the table
        // lacks.
        ASSERT_NE(record, nullptr) << name.toStdString();
        EXPECT_FALSE(record->Label.isEmpty());
    }
    EXPECT_EQ(table.FindByName(names::CaseNumber)->Label, "Номер справи");
}

TEST(LinkTable, UnreadableOrMalformedTablesNameTheFile) {
    struct Case {
        QByteArray data;
        const char* message;
    };
    // In the first text ROW is never closed. The tags before the mismatch take 12, 9 and 24
    // characters, and the wrong closing tag takes 10 more, which gives the reported position 55.
    // The second text is proper XML with another root element, so it gets a message without a
    // position.
    const Case cases[] = {
        {"<DATAPACKET><ROWDATA><ROW NAME=\"A\" LABEL=\"a\"></ROWDATA>",
         "«L.xml» не є таблицею зв'язків: помилка XML у рядку 1, позиція 55"},
        {"<OTHER/>", "«L.xml» не є таблицею зв'язків: у ній немає елемента DATAPACKET"},
    };
    for (const Case& c : cases) {
        try {
            TLinkTable::LoadFromData(c.data, QStringLiteral("L.xml"));
            // Records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << c.data.constData();
        } catch (const EError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    try {
        TLinkTable::LoadFromFile(QStringLiteral("/nonexistent/LINKS.xml"));
        ADD_FAILURE() << "a missing table was read";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Не вдалося відкрити файл «/nonexistent/LINKS.xml»: "
                                              "немає такого файла або теки"));
    }
}

// A field that belongs to a row has to stand in a region, or there would be no rows to merge it
// into. A header field such as the case number may stand anywhere.
TEST(TemplateCheck, RowFieldOutsideARegionFailsWithItsLabel) {
    const TLinkTable links({{names::EntryTime, QStringLiteral("Журнал: час")},
                            {names::CaseNumber, QStringLiteral("Номер справи")}});
    struct Case {
        bool inRegion;
        QString grName;
        // The expected message, or no value when the template passes.
        std::optional<QString> fault;
    };
    const Case cases[] = {
        {false, names::EntryTime, QStringLiteral("Поле \"Журнал: час\" має бути в розмноженні")},
        {true, names::EntryTime, std::nullopt},
        {false, names::CaseNumber, std::nullopt},
        // Not in the table: the message names the field.
        {false, names::Judge, QStringLiteral("Поле \"STRING_Judge\" має бути в розмноженні")},
    };
    for (const Case& c : cases) {
        auto document = Document(QStringLiteral("Текст |Рядок: ;."));
        // Inside a region the field goes to paragraph 1, after its ';'. Otherwise it goes to the
        // end of paragraph 0 and the document has no region at all.
        if (c.inRegion) {
            RegionOf(*document, 1, {c.grName});
        } else {
            FieldAtEnd(*document, 0, c.grName);
        }
        QStringList shown;
        EXPECT_EQ(TemplateFault(*document, links), c.fault) << c.grName.toStdString();
        // The check returns true when there is no fault, and otherwise passes the message on
        // exactly once.
        EXPECT_EQ(CheckTemplate(*document, links, [&](const QString& m) { shown << m; }),
                  !c.fault);
        EXPECT_EQ(shown.size(), c.fault ? 1 : 0);
    }
}

TEST(TemplateFile, SavedTemplateHoldsNoValuesAndOneRowPerRegionAndKeepsProgramFields) {
    auto document = Document(QStringLiteral("Головуючий |Журнал: ;;."));
    // A value that must not reach the file, like the one put into the region's third row below.
    FieldAtEnd<TTavrinEditObject>(*document, 0, names::PresidingJudge)
        ->SetValueText(QStringLiteral("Петренко"));
    TMvReproductingObject* region = RegionOf(*document, 1, {names::EntryTime, names::EntryAction});
    region->AddRows(3);
    region->FieldAt(0, 2)->SetValueText(QStringLiteral("10:00:00"));
    EXPECT_TRUE(IsTemplateModified(*document));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shablon.rtf"));
    ASSERT_TRUE(SaveTemplate(*document, path));
    // A successful save clears the modified mark, and a template just loaded starts without it.
    EXPECT_FALSE(IsTemplateModified(*document));
    std::unique_ptr<TMvTextStorage> read = LoadTemplate(path);
    // A template opens for editing in template mode, while LoadProtocol opens its document in
    // preview.
    EXPECT_EQ(read->TextMode(), tmTemplate);
    EXPECT_FALSE(IsTemplateModified(*read));
    int programFields = 0;
    for (int i = 0; i < read->ObjectCount(); ++i) {
        const TMvTextObject* object = read->Objects(i);
        if (const auto* field = dynamic_cast<const TMvInputObject*>(object)) {
            EXPECT_TRUE(field->IsEmpty()) << field->GrName().toStdString();
        }
        if (const auto* r = dynamic_cast<const TMvReproductingObject*>(object)) {
            EXPECT_EQ(r->RowCount(), 1);
        }
        if (const auto* program = dynamic_cast<const TTavrinEditObject*>(object)) {
            ++programFields;
            EXPECT_EQ(program->GrName(), names::PresidingJudge);
            // The test sets neither the comment nor the dialog name; both have to come with the
            // program's class after the reading.
            EXPECT_EQ(program->Comment(), "Текст");
            EXPECT_EQ(program->GetPropertiesDialog(), "TTavrinEditProperties");
        }
    }
    // Without this count the checks in the last branch could be skipped unnoticed, if the field
    // came back as another class.
    EXPECT_EQ(programFields, 1);

    // A save that fails is told by the return value, not by an exception as in
    // WriteProtocolDocument.
    EXPECT_FALSE(SaveTemplate(*read, dir.filePath(QStringLiteral("no/such/folder/t.rtf"))));
}

}  // namespace
