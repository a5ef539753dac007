// Undo and redo in template mode put back the recorded document exactly, and the layout the
// editor shows afterwards is the one a fresh layout of that document gives: the paragraphs the
// restore left as they were keep their lines, the others are broken again.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "../objects/ObjectsSupport.h"
#include "ControlSupport.h"
#include "editor/layout/Layout.h"
#include "editor/model/document/DocumentDump.h"
#include "editor/model/document/NativeFilter.h"

namespace {

using editing::Text;

// Every line of every paragraph and where the pages place them.
QStringList LayoutLines(const TMvTextEditor& editor, const TMvTextStorage& d) {
    QStringList lines;
    const TMvLayout& layout = editor.Layout();
    for (int page = 0; page < layout.PageCount(); ++page) {
        for (const TMvPlacedLine& placed : layout.Pages(page).Lines) {
            lines << QStringLiteral("page %1: paragraph %2 line %3 at %4")
                         .arg(page)
                         .arg(placed.paragraph->Index())
                         .arg(placed.line)
                         .arg(placed.y);
        }
    }
    for (int i = 0; i < d.ParagraphCount(); ++i) {
        const TMvParagraph& p = *d.Paragraphs(i);
        for (int l = 0; l < p.LineCount(); ++l) {
            const TMvLineFormat& line = p.Line(l);
            QString text = QStringLiteral("paragraph %1 line %2: height %3 x %4 width %5 end %6")
                               .arg(i)
                               .arg(l)
                               .arg(line.Height)
                               .arg(line.XOffset)
                               .arg(line.TextWidth)
                               .arg(line.EndKind);
            if (!p.IsTable()) {
                const auto& t = static_cast<const TMvTextLineFormat&>(line);
                text +=
                    QStringLiteral(" chars %1-%2 base %3").arg(t.First).arg(t.Last).arg(t.BaseLine);
            }
            lines << text;
        }
        if (!p.IsTable()) {
            QStringList widths;
            for (QChar w : static_cast<const TMvTextParagraph&>(p).Widths()) {
                widths << QString::number(w.unicode());
            }
            lines << QStringLiteral("paragraph %1 widths %2").arg(i).arg(widths.join(u' '));
        }
    }
    return lines;
}

// The layout as it stands must be the one laid out from nothing.
void ExpectFreshLayout(TMvTextEditor& editor, const TMvTextStorage& d, const char* step) {
    const QStringList shown = LayoutLines(editor, d);
    editor.Layout().Rebuild();
    EXPECT_EQ(shown, LayoutLines(editor, d)) << step;
}

// A template with fields and a region (paragraphs 0-4), long paragraphs that wrap, a bold run,
// a table with text in a cell, and a second section on landscape paper: shown in a narrow
// editor, so most paragraphs have several lines.
struct Shown {
    fields::Template form = fields::MakeTemplate();
    TMvTextStorage& d = *form.document;
    std::unique_ptr<TMvTextEditor> editor;

    Shown() {
        const QString words =
            QStringLiteral("Суд розглянув матеріали справи та вислухав сторони. ");
        TMvTextParagraph* last = Text(d, 4);
        d.InsertText(TMvPosition(last, last->ParagraphMarkOffset()),
                     QStringLiteral("\r\n") + words.repeated(6) + QStringLiteral("\r\n") +
                         words.repeated(4) + QStringLiteral("\r\nПісля таблиці"));
        TMvCharStyle bold;
        bold.SetBold(true);
        d.SetCharStyle(*Text(d, 5), 4, 40, bold);
        TMvTableParagraph* table = d.InsertTable(TMvPosition(Text(d, 6), 0), 2, 0, 2);
        d.InsertText(TMvPosition(table->CellAt(0, 0)->First(), 0), words.repeated(2));
        TMvSection* second = d.AddSection();
        second->SetLandscape(true);
        d.InsertText(TMvPosition(second->First(), 0), words.repeated(5));
        editor = control::Editor(400, 600);
        editor->SetText(d);
        editor->SetCaret(TMvPosition(d.Paragraphs(0), 0));
    }

    void ExpectFreshLayout(const char* step) { ::ExpectFreshLayout(*editor, d, step); }
};

struct Edit {
    const char* name;
    std::function<void(Shown&)> apply;
};

TMvTextParagraph* Cell(TMvTextStorage& d) {
    return static_cast<TMvTextParagraph*>(d.Tables(0)->CellAt(0, 0)->First());
}

TMvTextParagraph* SecondSection(TMvTextStorage& d) {
    return static_cast<TMvTextParagraph*>(d.Sections(1)->First());
}

const Edit Edits[] = {
    {"typing in a wrapped paragraph",
     [](Shown& s) { s.d.InsertText(TMvPosition(Text(s.d, 5), 12), QStringLiteral("ще слово ")); }},
    {"splitting a paragraph",
     [](Shown& s) { s.d.InsertText(TMvPosition(Text(s.d, 5), 30), QStringLiteral("\r\n")); }},
    {"a new character style",
     [](Shown& s) {
         TMvCharStyle italic;
         italic.SetItalic(true);
         s.d.SetCharStyle(*Text(s.d, 5), 50, 90, italic);
     }},
    {"text in a table cell",
     [](Shown& s) { s.d.InsertText(TMvPosition(Cell(s.d), 0), QStringLiteral("Позивач ")); }},
    {"a field's value", [](Shown& s) { s.form.judge->SetFieldValue(QStringLiteral("Коваль")); }},
    {"deleting the region's paragraph", [](Shown& s) { s.d.DeleteParagraph(3); }},
    {"text in the second section",
     [](Shown& s) {
         TMvSection* second = s.d.Sections(1);
         s.d.InsertText(TMvPosition(second->First(), 3), QStringLiteral("вставка "));
     }},
    {"typing in the first paragraph",
     [](Shown& s) { s.d.InsertText(TMvPosition(Text(s.d, 0), 2), QStringLiteral("ще ")); }},
    {"typing in the last paragraph of the text",
     [](Shown& s) {
         s.d.InsertText(TMvPosition(s.d.Paragraphs(s.d.ParagraphCount() - 1), 0),
                        QStringLiteral("кінець "));
     }},
    {"plain text inside the bold run",
     [](Shown& s) {
         s.d.InsertText(TMvPosition(Text(s.d, 5), 10), QStringLiteral("так "),
                        s.d.DefaultCharStyle());
     }},
    {"splitting the second section's paragraph",
     [](Shown& s) { s.d.InsertText(TMvPosition(SecondSection(s.d), 20), QStringLiteral("\r\n")); }},
    {"splitting the second section's paragraph twice",
     [](Shown& s) {
         s.d.InsertText(TMvPosition(SecondSection(s.d), 20), QStringLiteral("\r\nдва\r\n"));
     }},
    {"joining two paragraphs before the table", [](Shown& s) { Text(s.d, 5)->JoinNext(); }},
    {"deleting across two paragraphs",
     [](Shown& s) {
         TMvSelection selection;
         selection.Set(Text(s.d, 5), 20, Text(s.d, 6), 10);
         s.d.DeleteSelection(selection);
     }},
    {"the last style of a run removed",
     [](Shown& s) { s.d.SetCharStyle(*Text(s.d, 5), 4, 40, *s.d.DefaultCharStyle()); }},
};

// Every edit is undone and redone with the snapshots in memory and on disk; the restored
// document writes the very bytes it was recorded with.
TEST(EditorControlUndo, RestoredDocumentIsTheRecordedOneAndIsLaidOutAsFromNothing) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const TMvUndoSaveMode mode : {usmMemory, usmDisk}) {
        for (const Edit& edit : Edits) {
            const std::string name =
                std::string(edit.name) + (mode == usmDisk ? " (disk)" : " (memory)");
            Shown s;
            s.editor->UndoProcessor().SetRootTempDirectory(root.path());
            s.editor->UndoProcessor().SetUndoSaveMode(mode);
            const QStringList before = mvdump::ToText(s.d);
            const QByteArray beforeBytes = mvnative::Save(s.d);
            s.editor->UndoProcessor().SaveState(ukTyping);
            edit.apply(s);
            const QStringList after = mvdump::ToText(s.d);
            const QByteArray afterBytes = mvnative::Save(s.d);
            ASSERT_NE(before, after) << name;

            s.editor->Undo();
            EXPECT_EQ(mvdump::ToText(s.d), before) << name;
            EXPECT_EQ(mvnative::Save(s.d), beforeBytes) << name;
            s.ExpectFreshLayout(name.c_str());

            s.editor->Redo();
            EXPECT_EQ(mvdump::ToText(s.d), after) << name;
            EXPECT_EQ(mvnative::Save(s.d), afterBytes) << name;
            s.ExpectFreshLayout(name.c_str());
        }
    }
}

// Rows that are whole paragraphs, added to a region, are undone and redone as any edit, and the
// region put back goes on adding rows.
TEST(EditorControlUndo, RowsOfWholeParagraphsAreUndoneAndRedone) {
    fields::FieldRow f = fields::MakeFieldRow();
    TMvTextStorage& d = *f.document;
    f.time->SetValueText(QStringLiteral("10:00"));
    auto editor = control::Editor(400, 600);
    editor->SetText(d);
    const QByteArray before = mvnative::Save(d);
    editor->UndoProcessor().SaveState(ukTyping);
    ASSERT_TRUE(f.region->AddRow());
    ASSERT_TRUE(f.region->AddRow());
    const QByteArray after = mvnative::Save(d);
    ExpectFreshLayout(*editor, d, "rows added");

    editor->Undo();
    EXPECT_EQ(mvnative::Save(d), before);
    EXPECT_EQ(fields::PlainLines(d).toStdString(), "Рядок: 10:00.|Кінець");
    ExpectFreshLayout(*editor, d, "undo");
    editor->Redo();
    EXPECT_EQ(mvnative::Save(d), after);
    ExpectFreshLayout(*editor, d, "redo");
    auto* region = dynamic_cast<TMvReproductingObject*>(d.Objects(0));
    ASSERT_TRUE(region);
    ASSERT_EQ(region->RowCount(), 3);
    ASSERT_TRUE(region->AddRow());
    EXPECT_EQ(region->FieldAt(0, 3)->Parent(), region);
    EXPECT_EQ(fields::PlainLines(d).toStdString(),
              "Рядок: 10:00.|Рядок: < Текст >.|Рядок: < Текст >.|Рядок: < Текст >.|Кінець");
}

// An undo that changes one paragraph replaces only that one: the others stay the same
// paragraphs, with their lines, and the caret returns to where it was recorded.
TEST(EditorControlUndo, UndoOfTypingReplacesOnlyTheTypedParagraph) {
    Shown s;
    TMvParagraph* first = s.d.Paragraphs(0);
    TMvParagraph* typed = s.d.Paragraphs(5);
    s.editor->SetCaret(TMvPosition(typed, 12));
    s.editor->UndoProcessor().SaveState(ukTyping);
    s.d.InsertText(TMvPosition(typed, 12), QStringLiteral("ще слово "));
    s.editor->Undo();
    EXPECT_EQ(s.d.Paragraphs(0), first);
    EXPECT_NE(s.d.Paragraphs(5), typed);
    EXPECT_EQ(s.editor->Caret().Paragraph(), s.d.Paragraphs(5));
    EXPECT_EQ(s.editor->Caret().Offset(), 12);
    s.ExpectFreshLayout("undo of typing");
}

// A change of the display made while the history stands between records lays everything out
// again: no line kept from before the change survives the next restore.
TEST(EditorControlUndo, RestoreAfterADisplayChangeKeepsNoOldLines) {
    Shown s;
    s.editor->UndoProcessor().SaveState(ukTyping);
    s.d.InsertText(TMvPosition(Text(s.d, 5), 12), QStringLiteral("ще "));
    s.editor->Undo();
    s.d.SetDisplayFlags(s.d.DisplayFlags() ^ 1);
    s.editor->Redo();
    s.ExpectFreshLayout("redo after the display flags changed");
}

}  // namespace
