// A region over a table row: filling it gives one table row per datum with copies of the
// row's fields in the row's cells and the row's cell formatting, and a template with such a
// region comes back the same from the native format and from RTF.

#include <gtest/gtest.h>

#include "../io/RtfRoundTripSupport.h"
#include "ObjectsSupport.h"
#include "editor/model/document/Flow.h"
#include "editor/model/document/NativeFilter.h"

using namespace fields;

namespace {

// "Журнал" then a table of a header row and a region row of three fields (time, action,
// actor), then "Кінець".
struct TableTemplate {
    std::unique_ptr<TMvTextStorage> document;
    TMvReproductingObject* region = nullptr;
};

TableTemplate MakeTableTemplate() {
    TableTemplate t;
    t.document = Document(QStringLiteral("Журнал|Кінець"));
    TMvTextStorage& d = *t.document;
    TMvTableParagraph* table = d.InsertTable(TMvPosition(d.Paragraphs(0), 0), 3, 1500, 2);
    table->SetHeaderRowCount(1);
    const QStringList heads = {QStringLiteral("Час"), QStringLiteral("Дія"),
                               QStringLiteral("Учасник")};
    for (int c = 0; c < 3; ++c) {
        d.InsertText(TMvPosition(table->CellAt(0, c)->First(), 0), heads.at(c));
        TMvTableCell& cell = *table->CellAt(1, c);
        cell.Border(TMvTableCell::Bottom).width = 40;  // the copies keep the row's borders
        auto* field = static_cast<TMvEditObject*>(
            d.InsertObjectAt(std::make_unique<TMvEditObject>(), TMvPosition(cell.First(), 0)));
        field->SetGrName(QStringLiteral("f%1").arg(c));
    }
    TMvParagraph* first = table->CellAt(1, 0)->First();
    auto region = std::make_unique<TMvReproductingObject>();
    region->SetTableRow(true);
    t.region = static_cast<TMvReproductingObject*>(
        d.InsertObjectAround(std::move(region), TMvPosition(first, 0),
                             TMvPosition(first, first->ParagraphMarkOffset())));
    return t;
}

// The cells of the main text's tables row by row ("|" between cells, "/" between rows).
QString TableRows(const TMvTextStorage& document) {
    QStringList rows;
    for (int i = 0; i < document.MainCount(); ++i) {
        const auto* table = dynamic_cast<const TMvTableParagraph*>(document.Paragraphs(i));
        for (int r = 0; table && r < table->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->ColumnCount(); ++c) {
                const TMvParagraph* p = table->CellAt(r, c)->First();
                cells << p->GetText(0, p->ParagraphMarkOffset())
                             .remove(mvinput::TextBegin)
                             .remove(mvinput::TextEnd)
                             .remove(QChar(0x13))
                             .remove(QChar(0x15));
            }
            rows << cells.join(u'|');
        }
    }
    return rows.join(u'/');
}

void FillRow(TMvReproductingObject& region, int row, const QStringList& values) {
    for (int c = 0; c < values.size(); ++c) {
        region.FieldAt(c, row)->SetValueText(values.at(c));
    }
}

TEST(TableRowRegion, FilledWithThreeRowsGivesThreeTableRowsWithTheirValuesInTheirCells) {
    TableTemplate t = MakeTableTemplate();
    TMvReproductingObject& region = *t.region;
    ASSERT_EQ(region.RowCount(), 1);
    ASSERT_EQ(region.FieldsPerRow(), 3);
    const std::vector<QStringList> data = {{"10:00", "Відкриття", "Суддя"},
                                           {"10:05", "Допит", "Свідок"},
                                           {"10:20", "Перерва", "Секретар"}};
    FillRow(region, 0, data[0]);
    region.AddRows(3, [&](int row) { FillRow(region, row, data.at(static_cast<size_t>(row))); });
    ASSERT_EQ(region.RowCount(), 3);
    EXPECT_EQ(region.FieldCount(), 9);
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(region.FieldAt(c, row)->GetValueText(), data[row][c]) << row << "/" << c;
            EXPECT_EQ(region.RowOf(*region.FieldAt(c, row)), row);
        }
    }
    // Each copy is generated from the first row's field of its column.
    EXPECT_EQ(static_cast<TMvEditObject*>(region.FieldAt(1, 2))->GenID(),
              static_cast<TMvEditObject*>(region.FieldAt(1, 0))->ID());
    const QString text = TableRows(*t.document);
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("10:00|Відкриття|Суддя/10:05|Допит|Свідок/10:20|Перерва|Секретар")))
        << text.toStdString();
    TMvTableParagraph* copy = region.RowTable(2);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ColumnCount(), 3);
    EXPECT_EQ(copy->Column(0).defined, 1500);
    EXPECT_EQ(copy->CellAt(0, 1)->Border(TMvTableCell::Bottom).width, 40);
    EXPECT_EQ(copy->HeaderRowCount(), 0);
    EXPECT_EQ(copy->Next()->GetText(0, 6), QStringLiteral("Кінець"));

    // A row deleted takes its table with it.
    region.DeleteRow(1);
    EXPECT_EQ(region.RowCount(), 2);
    EXPECT_TRUE(TableRows(*t.document)
                    .endsWith(QStringLiteral("10:00|Відкриття|Суддя/10:20|Перерва|Секретар")));
}

TEST(TableRowRegion, ATemplateWithTheRegionComesBackFromBothFormats) {
    mvnative::Register();
    TableTemplate t = MakeTableTemplate();
    ASSERT_TRUE(t.region->AddRow());
    TMvTextStorage native;
    mvnative::Load(native, mvnative::Save(*t.document));
    const QByteArray written = rtftest::Write(*t.document);
    EXPECT_TRUE(written.contains("\\trhdr"));
    std::unique_ptr<TMvTextStorage> rtf = rtftest::Read(written);
    for (TMvTextStorage* read : {&native, rtf.get()}) {
        TMvReproductingObject* region = nullptr;
        for (int i = 0; i < read->ObjectCount() && !region; ++i) {
            region = dynamic_cast<TMvReproductingObject*>(read->Objects(i));
        }
        ASSERT_TRUE(region);
        EXPECT_TRUE(region->TableRow());
        EXPECT_EQ(region->RowCount(), 2);
        EXPECT_EQ(region->FieldsPerRow(), 3);
        const auto* head = dynamic_cast<const TMvTableParagraph*>(read->Paragraphs(1));
        ASSERT_TRUE(head);
        EXPECT_EQ(head->HeaderRowCount(), 1);
        ASSERT_TRUE(region->AddRow());
        EXPECT_EQ(region->RowCount(), 3);
        EXPECT_EQ(region->FieldAt(2, 2)->GrName(), QStringLiteral("f2"));
    }
    // What was read from RTF is a fixed point of writing and reading.
    const QByteArray again = rtftest::Write(*rtftest::Read(written));
    EXPECT_EQ(rtftest::Write(*rtftest::Read(again)).toStdString(), again.toStdString());
}

}  // namespace
