// Two native snapshots of a document compared paragraph by paragraph, and the run of
// paragraphs in which they differ put back into the document: the document then writes the
// other snapshot's bytes exactly.
#include <gtest/gtest.h>

#include <functional>

#include "SampleDocument.h"
#include "editor/model/document/DocumentDump.h"
#include "editor/model/document/NativeFilter.h"

namespace {

TMvTextParagraph* Text(TMvParagraph* paragraph) {
    return static_cast<TMvTextParagraph*>(paragraph);
}

// The sample's paragraphs: the title (0), the body with two objects (1), the table, the second
// section's paragraph, then the cells' paragraphs; the last cell holds two.
TMvTextParagraph* SecondSection(TMvTextStorage& d) {
    return Text(d.Sections(1)->First());
}
TMvTextParagraph* LastCell(TMvTextStorage& d) {
    return Text(d.Tables(0)->CellAt(1, 1)->First());
}

enum Outcome {
    Same,      // nothing differs
    Replaced,  // a run differs, and putting it back gives the target
    Whole,     // the snapshots differ outside a run of paragraphs
};

struct Case {
    const char* name;
    std::function<void(TMvTextStorage&)> edit;
    Outcome outcome;
    // Expected run: the first paragraph (in the edited document) and the paragraph counts.
    std::function<int(TMvTextStorage&)> first = [](TMvTextStorage&) { return 0; };
    int count = 0;
    int targetCount = 0;
};

const Case Cases[] = {
    {"nothing changed", [](TMvTextStorage&) {}, Same},
    {"typing in the first paragraph",
     [](TMvTextStorage& d) { d.InsertText(TMvPosition(d.Paragraphs(0), 2), QStringLiteral("ий")); },
     Replaced, [](TMvTextStorage&) { return 0; }, 1, 1},
    {"typing in the last paragraph of the main text",
     [](TMvTextStorage& d) {
         d.InsertText(TMvPosition(SecondSection(d), 3), QStringLiteral("ще"));
     },
     Replaced, [](TMvTextStorage& d) { return SecondSection(d)->Index(); }, 1, 1},
    {"typing in the last paragraph of all",
     [](TMvTextStorage& d) {
         d.InsertText(TMvPosition(d.Paragraphs(d.ParagraphCount() - 1), 0), QStringLiteral("ще"));
     },
     Replaced, [](TMvTextStorage& d) { return d.ParagraphCount() - 1; }, 1, 1},
    {"splitting the second section's paragraph",
     [](TMvTextStorage& d) {
         d.InsertText(TMvPosition(SecondSection(d), 3), QStringLiteral("\r\n"));
     },
     Replaced, [](TMvTextStorage& d) { return SecondSection(d)->Index(); }, 2, 1},
    {"joining a cell's two paragraphs", [](TMvTextStorage& d) { LastCell(d)->JoinNext(); },
     Replaced, [](TMvTextStorage& d) { return LastCell(d)->Index(); }, 1, 2},
    {"plain text inside a styled run (use counts change)",
     [](TMvTextStorage& d) {
         d.InsertText(TMvPosition(LastCell(d), 2), QStringLiteral("x"), d.DefaultCharStyle());
     },
     Replaced, [](TMvTextStorage& d) { return LastCell(d)->Index(); }, 1, 1},
    {"splitting the title: the objects after it move to another paragraph",
     [](TMvTextStorage& d) {
         d.InsertText(TMvPosition(d.Paragraphs(0), 3), QStringLiteral("\r\n"));
     },
     Whole},
    {"typing inside an object",
     [](TMvTextStorage& d) { d.InsertText(TMvPosition(d.Paragraphs(1), 15), QStringLiteral("x")); },
     Whole},
    {"a style new to the list",
     [](TMvTextStorage& d) {
         TMvCharStyle smallCaps;
         smallCaps.SetSmallCaps(true);
         d.SetCharStyle(*Text(d.Paragraphs(0)), 0, 3, smallCaps);
     },
     Whole},
    {"a section's page setup", [](TMvTextStorage& d) { d.Sections(1)->SetLandscape(false); },
     Whole},
};

TEST(NativeSnapshot, TheRunThatDiffersIsFoundAndPuttingItBackGivesTheOtherSnapshot) {
    for (const Case& c : Cases) {
        TMvTextStorage d;
        BuildSampleDocument(d);
        const TMvNativeSnapshot target = mvnative::Snapshot(d);
        ASSERT_EQ(target.paragraphs.size(), static_cast<size_t>(d.ParagraphCount()));
        const QStringList targetDump = mvdump::ToText(d);
        c.edit(d);
        const TMvNativeSnapshot current = mvnative::Snapshot(d);

        const std::optional<TMvParagraphDifference> difference =
            mvnative::DifferingParagraphs(current, target);
        if (c.outcome == Whole) {
            EXPECT_FALSE(difference) << c.name;
            continue;
        }
        ASSERT_TRUE(difference) << c.name;
        if (c.outcome == Same) {
            EXPECT_EQ(difference->count, 0) << c.name;
            continue;
        }
        const QByteArrayView run =
            QByteArrayView(target.bytes)
                .sliced(difference->begin, difference->end - difference->begin);
        EXPECT_EQ(difference->first, c.first(d)) << c.name;
        EXPECT_EQ(difference->count, c.count) << c.name;
        EXPECT_EQ(difference->targetCount, c.targetCount) << c.name;
        d.ReplaceParagraphs(difference->first, difference->count, run);
        EXPECT_EQ(mvnative::Save(d), target.bytes) << c.name;
        EXPECT_EQ(mvdump::ToText(d), targetDump) << c.name;
    }
}

// Paragraphs that are not plain text, or that hold an object, are never replaced; damaged
// data leaves the document as it was.
TEST(NativeSnapshot, ReplacingRefusesTablesObjectsAndDamagedData) {
    TMvTextStorage d;
    BuildSampleDocument(d);
    const TMvNativeSnapshot snapshot = mvnative::Snapshot(d);
    const QByteArray before = mvnative::Save(d);
    auto bytesOf = [&](int i) {
        const TMvNativeSnapshot::Paragraph& p = snapshot.paragraphs[static_cast<size_t>(i)];
        return QByteArrayView(snapshot.bytes).sliced(p.begin, p.end - p.begin);
    };
    const int table = d.Tables(0)->Index();
    EXPECT_THROW(d.ReplaceParagraphs(table, 1, bytesOf(0)), EError);  // a table is replaced
    EXPECT_THROW(d.ReplaceParagraphs(0, 1, bytesOf(table)), EError);  // a table is read
    EXPECT_THROW(d.ReplaceParagraphs(1, 1, bytesOf(1)), EError);      // the objects' paragraph
    EXPECT_THROW(d.ReplaceParagraphs(0, 1, bytesOf(0).chopped(1)), EError);
    EXPECT_THROW(d.ReplaceParagraphs(0, 1, QByteArrayView()), EError);
    EXPECT_EQ(mvnative::Save(d), before);
}

}  // namespace
