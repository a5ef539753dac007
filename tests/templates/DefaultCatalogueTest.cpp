// The catalogue installed beside the program (data/Templates) and what tavrin-tool reports of it.

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <map>

#include "platform/text/CodePage.h"
#include "support/ToolRunner.h"
#include "templates/ListFile.h"
#include "templates/TemplateList.h"

namespace {

// The macro has to expand to a quoted string literal, since QStringLiteral accepts nothing else.
// The tests below append names such as "/persones.1" with their own leading slash.
const QString kDefaultFolder = QStringLiteral(TAVRIN_DEFAULT_TEMPLATES);

TEST(DefaultCatalogue, HasTheTrialTypesOfAGeneralCourtEachWithItsLists) {
    TTemplateList list(kDefaultFolder);
    list.Load();
    // A lower bound, so that a type can be added to the catalogue without changing this test; the
    // four required names are looked up one by one below.
    ASSERT_GE(list.Count(), 4);
    QStringList names;
    for (const auto& named : list.Names()) {
        names.append(named.Name);
    }
    for (const char* kind : {"Кримінальна справа", "Цивільна справа", "Адміністративна справа",
                             "Справа про адміністративне правопорушення"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(kind))) << kind;
    }
    QStringList allRoles;
    for (int i = 0; i < list.Count(); ++i) {
        const TTemplate& t = list.Items(i);
        // Ids must run from 1 without gaps and in list order: the item at index 3 has Id "4" and
        // the template shablon4.rtf.
        EXPECT_EQ(t.Id, QString::number(i + 1));
        // The file name is appended to Folder() directly, so Folder() is expected to bring its own
        // trailing separator.
        EXPECT_EQ(t.TemplateFile, list.Folder() + QStringLiteral("shablon%1.rtf").arg(t.Id));
        const QStringList actions = listfile::Read(t.ActionsFile);
        const QStringList roles = listfile::Read(t.PersonsFile);
        EXPECT_GE(actions.size(), 10) << t.Id.toStdString();
        // Every hearing has a presiding judge and a secretary.
        EXPECT_TRUE(roles.contains(QStringLiteral("Головуючий суддя"))) << t.Id.toStdString();
        EXPECT_TRUE(roles.contains(QStringLiteral("Секретар судового засідання")))
            << t.Id.toStdString();
        for (const QString& line : actions + roles) {
            EXPECT_FALSE(line.trimmed().isEmpty()) << t.Id.toStdString();
        }
        // Roles of all types are pooled because the two checked after the loop need to occur in
        // some type, not in each. Whole entries are compared, so "Головуючий суддя" does not count
        // as "Суддя".
        allRoles += roles;
    }
    EXPECT_TRUE(allRoles.contains(QStringLiteral("Суддя")));
    EXPECT_TRUE(allRoles.contains(QStringLiteral("Народний засідатель")));
}

TEST(DefaultCatalogue, ListFilesAreWindows1251WithCrLf) {
    QFile file(kDefaultFolder + QStringLiteral("/persones.1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Raw bytes are compared instead of going through listfile::Read, so that a file saved in
    // another encoding or with other line ends fails even if the reader would accept it.
    EXPECT_TRUE(bytes.startsWith(codepage::ToAnsi(u"Головуючий суддя\r\n")));
    // Each LF must be the second half of a CR LF: twelve lines of which one ends in a bare LF give
    // 12 against 11.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
}

// The link table: a client data set packet with NAME and LABEL, a row per protocol field.
TEST(DefaultCatalogue, LinkTableLabelsEveryProtocolField) {
    QFile file(kDefaultFolder + QStringLiteral("/LINKS.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList fields;
    // Keyed by NAME, so a repeated row overwrites the earlier one and the size checked at the end
    // counts distinct names.
    std::map<QString, QString> labels;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"FIELD") {
            fields.append(a.value(QLatin1String("attrname")).toString());
            EXPECT_EQ(a.value(QLatin1String("fieldtype")), u"string");
        } else if (xml.name() == u"ROW") {
            labels[a.value(QLatin1String("NAME")).toString()] =
                a.value(QLatin1String("LABEL")).toString();
        }
    }
    // atEnd() is also true after a parse error, so the loop ends quietly on a broken document.
    // Without this check the damage would show up as missing labels.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("NAME"), QStringLiteral("LABEL")}));
    for (const char* name :
         {"STRING_CAUSENUMBER", "DATE_DOCDATE", "STRING_CDNUMBER", "STRING_NUMERZALAZASEDANIYA",
          "STRING_ZAPOZOVOM", "STRING_PresidingJudge", "STRING_Secretary", "STRING_Judge",
          "STRING_Zasidatel", "STRING_MEMBERTYPE", "STRING_MEMBERNAME", "STRING_SNDTIME",
          "STRING_SNDACTION", "STRING_SESSIONMEMBER", "STRING_SNDCOMMENT", "STRING_COURT",
          "STRING_CITY", "STRING_COURTADDRESS", "STRING_STARTTIME", "STRING_ENDTIME"}) {
        // find, not operator[]: the latter would insert an empty label for a missing name and so
        // distort the size compared below.
        const auto found = labels.find(QLatin1String(name));
        ASSERT_NE(found, labels.end()) << name;
        EXPECT_FALSE(found->second.trimmed().isEmpty()) << name;
    }
    // The list above has 20 names and each was found, so a size of 20 means that the table has no
    // other names. A new field needs both its name in the list and a new count here.
    EXPECT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels[QStringLiteral("STRING_CAUSENUMBER")], QStringLiteral("Номер справи"));
}

TEST(TemplatesListCommand, ListsTheCatalogueBesideTheProgramInOrder) {
    // No --dir is given, so the tool must find its catalogue by itself; the result is then
    // compared with the same catalogue loaded directly from kDefaultFolder.
    const ToolRun run =
        RunTool({QStringLiteral("templates"), QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray types = run.Json().object().value(u"types").toArray();
    TTemplateList source(kDefaultFolder);
    source.Load();
    ASSERT_EQ(types.size(), source.Count());
    for (int i = 0; i < source.Count(); ++i) {
        const QJsonObject t = types.at(i).toObject();
        EXPECT_EQ(t.value(u"id").toString(), source.Items(i).Id);
        EXPECT_EQ(t.value(u"name").toString(), source.Items(i).Name);
        EXPECT_TRUE(t.value(u"actions").toObject().value(u"exists").toBool());
        // Roles are compared by number, not by text: the tool must report as many items as the
        // list file yields when read here.
        EXPECT_EQ(t.value(u"persons").toObject().value(u"items").toArray().size(),
                  listfile::Read(source.Items(i).PersonsFile).size());
    }
}

TEST(TemplatesListCommand, TextListingOfAnotherFolder) {
    const ToolRun run =
        RunTool({QStringLiteral("templates"), QStringLiteral("list"), QStringLiteral("--dir"),
                 QStringLiteral(TAVRIN_TEST_DATA "/templates/keys125")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString& out = run.out;
    EXPECT_TRUE(out.contains(QStringLiteral("types: 3\n")));
    // The number before the name is 5 although the folder has three types, so it is not a position
    // in the listing. A type without an actions list still appears, with "none" in its place.
    EXPECT_TRUE(
        out.contains(QStringLiteral("  5. Справа про адміністративне правопорушення\n"
                                    "      actions: none\n"
                                    "      roles: persones.5 (1 items)\n")))
        << out.toStdString();
}

}  // namespace
