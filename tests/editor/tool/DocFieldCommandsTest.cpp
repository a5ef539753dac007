// tavrin-tool doc fields and doc fill: the RTF template fixture's fields and region listed, rows
// and values filled and written, and refused arguments.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/ToolRunner.h"

namespace {

const QString Template = QStringLiteral(TAVRIN_TEST_DATA "/editor_objects/template.rtf");

TEST(DocFields, ListsEveryFieldAndTheRegionWithItsRows) {
    const ToolRun run = RunTool({QStringLiteral("doc"), QStringLiteral("fields"), Template});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Trimming drops the final line end, which would otherwise give an extra empty entry. The
    // indentation of the row lines survives, as it is not at either end of the output.
    const QStringList lines = run.out.trimmed().split(u'\n');
    // The whole list is compared, so an additional, lost or reordered line fails. The two fields
    // inside the region appear under its row and not among the outer ones.
    EXPECT_EQ(lines, (QStringList{
                         R"(TMvEditObject "judge" value "" prefix "пан " suffix "")",
                         R"(TMvComboBoxObject "decision" value "" prefix "" suffix "")",
                         R"(TMvDateInputObject "date" value "" prefix "" suffix "")",
                         R"(TMvDBGridObject "ref" value "" prefix "" suffix "")",
                         R"(TMvReproductingObject "Журнал" prefix "" suffix "" rows 1)",
                         R"(  row 0: TMvEditObject "time" value "" prefix "" suffix "")",
                         R"(  row 0: TMvEditObject "note" value "" prefix "" suffix ".")",
                     }))
        << run.out.toStdString();
}

TEST(DocFill, SetsRowsAndValuesThroughTheFieldsAndWritesANativeDocument) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("filled.mvd"));
    // The region is addressed through a field inside it, time, not by its own name. A value for
    // time#1 goes to a single row, while note without a number goes to every row, as the counts
    // below show.
    const ToolRun fill = RunTool({QStringLiteral("doc"), QStringLiteral("fill"), Template,
                                  QStringLiteral("--rows"), QStringLiteral("time=3"),
                                  QStringLiteral("--set"), QStringLiteral("judge=Петренко"),
                                  QStringLiteral("--set"), QStringLiteral("time#1=10:30"),
                                  QStringLiteral("--set"), QStringLiteral("note=так"),
                                  QStringLiteral("--out"), out});
    ASSERT_EQ(fill.exitCode, 0) << fill.err.toStdString();
    const ToolRun fields = RunTool(
        {QStringLiteral("doc"), QStringLiteral("fields"), out, QStringLiteral("--json")});
    ASSERT_EQ(fields.exitCode, 0) << fields.err.toStdString();
    const QJsonArray objects = fields.Json().object().value(QStringLiteral("objects")).toArray();
    // Four outer fields and the region; the fields in the rows are nested in the region's entry
    // and do not count here. The check has to stop the test, because the fixed indexes below rely
    // on it.
    ASSERT_EQ(objects.size(), 5);
    const QJsonObject region = objects[4].toObject();
    EXPECT_EQ(region.value(QStringLiteral("rowCount")).toInt(), 3);
    const QJsonArray rows = region.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 3);
    // The second field of the last row: rows that were added carry the same fields in the same
    // order as the template's one row.
    EXPECT_EQ(rows[2].toArray()[1].toObject().value(QStringLiteral("grName")).toString(),
              QStringLiteral("note"));
    // Values never travel in a file; the text the fields showed does.
    EXPECT_EQ(objects[0].toObject().value(QStringLiteral("value")).toString(), QString());
    const ToolRun text = RunTool({QStringLiteral("doc"), QStringLiteral("text"), out});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(u'\n');
    // The value is shown with the field's prefix, пан, between the two control characters that
    // enclose the field's text. The word before them belongs to the document itself.
    EXPECT_EQ(lines[0], QStringLiteral("Суддя: \u0013пан Петренко\u0015"));
    // All three rows stand on this one line. Each note shows its value with the suffix, a full
    // stop, hence three times так and a stop.
    EXPECT_EQ(lines[3].count(QStringLiteral("так.")), 3) << lines[3].toStdString();
    EXPECT_EQ(lines[3].count(QStringLiteral("10:30")), 1) << lines[3].toStdString();
    // Of the three time fields one was set, so the other two still show their placeholder.
    EXPECT_EQ(lines[3].count(QStringLiteral("< Текст >")), 2) << lines[3].toStdString();
}

TEST(DocFill, RefusesUnknownNamesAndBadArguments) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.mvd"));
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    };
    // Exit code 1 is for names the template does not have, which takes the document to find out:
    // an unknown field, a row beyond the region's single one, or a field outside any region given
    // to --rows. Exit code 2 is for arguments wrong in themselves: a zero row count, no equals
    // sign, an output not ending in .mvd, or no output.
    const Case cases[] = {
        {{"--set", "nobody=1", "--out", out}, 1, "немає поля nobody"},
        {{"--set", "time#9=1", "--out", out}, 1, "немає поля time у рядку 9"},
        {{"--rows", "judge=2", "--out", out}, 1, "немає області повторення judge"},
        {{"--rows", "time=0", "--out", out}, 2, "is no row count"},
        {{"--set", "judge", "--out", out}, 2, "needs NAME=VALUE"},
        {{"--set", "judge=1", "--out", dir.filePath("out.rtf")}, 2, "(.mvd)"},
        {{"--set", "judge=1"}, 2, "--out OUT.mvd is needed"},
    };
    // Counted by index so that a failure can name its case, as the cases have no names of their
    // own.
    for (size_t i = 0; i < std::size(cases); ++i) {
        QStringList args{QStringLiteral("doc"), QStringLiteral("fill"), Template};
        args << cases[i].args;
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, cases[i].exitCode) << "case " << i << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(cases[i].message)) << "case " << i << run.err.toStdString();
    }
}

}  // namespace
