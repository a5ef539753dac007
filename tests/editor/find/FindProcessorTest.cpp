// The find processor below any window: the walk over the paragraphs with wrap-around in both
// directions, placeholders of empty fields passed over, replacement in the found text's
// formatting, replace-all with its count, caret and undo record, fields left alone in template
// text, and find-all marks that go again without touching the user's own colours.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../objects/ObjectsSupport.h"
#include "editor/find/DocumentFindHost.h"
#include "editor/model/operations/Formatting.h"

namespace {

using editing::Lines;
using editing::Text;

struct Found {
    int paragraph;
    int offset;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
    *os << "(" << f.paragraph << ", " << f.offset << ")";
}

// A document, its window-free host and the processor searching it.
struct Searched {
    std::unique_ptr<TMvTextStorage> document;
    TMvDocumentFindHost host;
    TMvFindProcessor processor;

    explicit Searched(const QString& lines)
        : document(fields::Document(lines)), host(*document), processor(host) {
        processor.FindMode = fmBackground;
    }
    TMvPosition At(int paragraph, int offset) const {
        return TMvPosition(document->Paragraphs(paragraph), offset);
    }
    // The search starts (and a wrapped search ends) at the position.
    void StartAt(int paragraph, int offset) {
        processor.SetStart(At(paragraph, offset));
        processor.SetOrigin(At(paragraph, offset));
    }
    // Every match of one search run, in the order found, until the run ends.
    std::vector<Found> Run() {
        std::vector<Found> found;
        for (int guard = 0; guard < 20 && processor.Search(); ++guard) {
            const TMvPosition& m = processor.LastMatch();
            found.push_back({m.Paragraph()->Index(), m.Offset()});
        }
        return found;
    }
    TMvCharStyle* StyleAt(int paragraph, int offset) const {
        return Text(*document, paragraph)->CharStyleAt(offset);
    }
    void Format(int paragraph, int from, int to, const std::function<void(TMvCharStyle&)>& set) {
        TMvCharStyle style;
        set(style);
        TMvSelection selection;
        selection.Set(document->Paragraphs(paragraph), from, document->Paragraphs(paragraph), to);
        mvformat::SetCharStyle(*document, selection, style);
    }
};

struct WalkCase {
    const char* name;
    const char* lines;
    Found start;
    TFindDirection direction;
    TMvTextFindOptions options;
    const char* text;
    std::vector<Found> found;
};

class FindWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(FindWalk, FindsEachOccurrenceOnceAndStopsBackAtTheStart) {
    const WalkCase& c = GetParam();
    Searched s(QString::fromUtf8(c.lines));
    s.StartAt(c.start.paragraph, c.start.offset);
    s.processor.SetFindText(QString::fromUtf8(c.text));
    s.processor.FindDirection = c.direction;
    s.processor.Options = c.options;
    EXPECT_EQ(s.Run(), c.found) << c.name;
    EXPECT_FALSE(s.processor.Start().IsPlaced()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindWalk,
    testing::Values(
        // From the middle: the rest of the text, then over the end to the start.
        WalkCase{"wraps forwards", "слово і слово|ні|а слово", {1, 0}, fdForward, 0, "слово",
                 {{2, 2}, {0, 0}, {0, 8}}},
        // An occurrence before the caret in its own paragraph is found after wrapping.
        WalkCase{"wraps into the starting paragraph", "слово і слово", {0, 7}, fdForward, 0,
                 "слово", {{0, 8}, {0, 0}}},
        WalkCase{"wraps backwards", "слово і слово|ні|а слово", {1, 0}, fdBack, 0, "слово",
                 {{0, 8}, {0, 0}, {2, 2}}},
        WalkCase{"wraps backwards into the starting paragraph", "слово і слово", {0, 7}, fdBack,
                 0, "слово", {{0, 0}, {0, 8}}},
        // One straddling the start is found once, at the end of the lap.
        WalkCase{"an occurrence across the start", "ааслово", {0, 3}, fdForward, 0, "слово",
                 {{0, 2}}},
        WalkCase{"whole words, case kept", "Слово переслово слово|СЛОВО", {0, 0}, fdForward,
                 foWholeWords | foCaseSensitive, "слово", {{0, 16}}},
        WalkCase{"nothing", "слово", {0, 0}, fdForward, 0, "речення", {}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(FindWalk, PassesOverThePlaceholderOfAnEmptyField) {
    Searched s(QStringLiteral("Поле:  і Текст"));
    TMvEditObject* field = fields::Place<TMvEditObject>(*s.document, 0, 6);
    const QString placeholder = field->Comment();
    ASSERT_FALSE(placeholder.isEmpty());
    const QString chars = Text(*s.document, 0)->Chars();
    const int inField = static_cast<int>(chars.indexOf(placeholder));
    const int after = static_cast<int>(chars.lastIndexOf(placeholder));
    ASSERT_TRUE(inField > 0 && after > inField) << chars.toStdString();
    s.StartAt(0, 0);
    s.processor.SetFindText(placeholder);
    s.processor.FindDirection = fdForward;
    EXPECT_EQ(s.Run(), (std::vector<Found>{{0, after}}));
    s.StartAt(0, Text(*s.document, 0)->ParagraphMarkOffset());
    s.processor.FindDirection = fdBack;
    EXPECT_EQ(s.Run(), (std::vector<Found>{{0, after}}));
    // Once the field holds a value, its text is searched.
    field->SetValueText(placeholder + QStringLiteral(" справи"));
    s.StartAt(0, 0);
    s.processor.FindDirection = fdForward;
    EXPECT_EQ(s.Run().size(), 2u);
}

TEST(FindReplace, TheReplacementTakesTheFoundFormattingAndTheSearchGoesOnAfterIt) {
    Searched s(QStringLiteral("x аб y аб"));
    s.Format(0, 2, 4, [](TMvCharStyle& style) { style.SetBold(true); });
    s.StartAt(0, 0);
    s.processor.SetFindText(QStringLiteral("аб"));
    s.processor.SetReplaceText(QStringLiteral("абв"));
    s.processor.FindDirection = fdForward;
    ASSERT_TRUE(s.processor.ReplaceNext());  // finds the first
    EXPECT_EQ(s.processor.Replacements(), 0);
    ASSERT_TRUE(s.processor.ReplaceNext());  // replaces it, finds the second
    EXPECT_EQ(Lines(*s.document), QStringLiteral("x абв y аб"));
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(s.StyleAt(0, i)->Bold()) << i;
    }
    EXPECT_FALSE(s.StyleAt(0, 5)->Bold());
    EXPECT_EQ(s.processor.LastMatch().Offset(), 8);  // not the "аб" of the replacement
    EXPECT_EQ(s.host.UndoRecords, 1);
    EXPECT_FALSE(s.processor.ReplaceNext());  // replaces the second, nothing more
    EXPECT_EQ(Lines(*s.document), QStringLiteral("x абв y абв"));
    EXPECT_FALSE(s.StyleAt(0, 9)->Bold());
    EXPECT_EQ(s.processor.Replacements(), 2);
}

TEST(FindReplace, ReplaceAllCountsKeepsTheCaretAndRecordsOneUndoState) {
    // The replacement holds the searched text: the run must not meet it again.
    Searched s(QStringLiteral("аб x аб|аб y"));
    s.host.FindMoveCaret(s.At(1, 4));
    s.processor.SetFindText(QStringLiteral("аб"));
    s.processor.SetReplaceText(QStringLiteral("аабб"));
    s.processor.FindDirection = fdBack;
    EXPECT_TRUE(s.processor.ReplaceAll());
    EXPECT_EQ(s.processor.Replacements(), 3);
    EXPECT_EQ(Lines(*s.document), QStringLiteral("аабб x аабб|аабб y"));
    // The caret stands before "y" still, with no selection.
    EXPECT_EQ(s.host.FindCaret().Paragraph(), s.document->Paragraphs(1));
    EXPECT_EQ(s.host.FindCaret().Offset(), 6);
    EXPECT_EQ(s.host.SelectionStart().Offset(), 6);
    EXPECT_EQ(s.host.UndoRecords, 1);
    EXPECT_EQ(s.host.Messages, QStringList{QStringLiteral("Пошук закінчено. ")});
    EXPECT_EQ(s.processor.FindDirection, fdBack);

    Searched none(QStringLiteral("аб"));
    none.processor.SetFindText(QStringLiteral("вг"));
    none.processor.SetReplaceText(QStringLiteral("д"));
    EXPECT_FALSE(none.processor.ReplaceAll());
    EXPECT_EQ(Lines(*none.document), QStringLiteral("аб"));
}

TEST(FindReplace, TemplateTextKeepsTheFieldsButNotTheRegions) {
    Searched s(QStringLiteral("аб |рядок аб"));
    TMvEditObject* field = fields::Place<TMvEditObject>(*s.document, 0, 3);
    field->SetValueText(QStringLiteral("аб"));
    TMvTextParagraph* row = Text(*s.document, 1);
    fields::Region(*s.document, 1, 0, row->ParagraphMarkOffset());
    s.processor.SetFindText(QStringLiteral("аб"));
    s.processor.SetReplaceText(QStringLiteral("вг"));
    EXPECT_TRUE(s.processor.ReplaceAll());
    EXPECT_EQ(s.processor.Replacements(), 2);
    EXPECT_EQ(fields::FieldText(*field).count(QStringLiteral("аб")), 1);
    const QString lines = fields::PlainLines(*s.document);
    EXPECT_TRUE(lines.startsWith(QStringLiteral("вг "))) << lines.toStdString();
    EXPECT_TRUE(lines.endsWith(QStringLiteral("рядок вг"))) << lines.toStdString();
}

TEST(FindAll, MarksEveryOccurrenceAndTheMarksGoWithoutTheUsersColours) {
    constexpr qint32 Mark = 0xFFFF01;
    constexpr qint32 Green = 0x00FF00;
    //               0  3  6  9  12
    Searched s(QStringLiteral("аб y аб z аб аб"));
    // The user's own colours: "y" in the mark's colour, the third "аб" green, the fourth in
    // the mark's colour too.
    s.Format(0, 3, 4, [](TMvCharStyle& style) { style.SetInt(spBackFontColor, Mark); });
    s.Format(0, 10, 12, [](TMvCharStyle& style) { style.SetInt(spBackFontColor, Green); });
    s.Format(0, 13, 15, [](TMvCharStyle& style) { style.SetInt(spBackFontColor, Mark); });
    s.document->SetModified(0, 0);
    s.processor.SetFindText(QStringLiteral("аб"));
    s.processor.FindAll();
    EXPECT_EQ(s.processor.MarkCount(), 4);
    for (int offset : {0, 1, 5, 6, 10, 11, 13, 14}) {
        EXPECT_EQ(s.StyleAt(0, offset)->GetInt(spBackFontColor), Mark) << offset;
    }
    EXPECT_NE(s.StyleAt(0, 2)->GetInt(spBackFontColor), Mark);
    EXPECT_EQ(s.processor.FirstMatch().Offset(), 0);
    EXPECT_EQ(s.host.Messages, QStringList{QStringLiteral("Пошук закінчено. ")});
    EXPECT_FALSE(s.document->IsModified());

    // The layout hears of the marks going, as of any formatting.
    int told = 0;
    s.document->AddContentsListener([&](const TMvContentsChange&) { ++told; });
    s.processor.ClearFoundMarks();
    EXPECT_GT(told, 0);
    EXPECT_EQ(s.processor.MarkCount(), 0);
    for (int offset : {0, 1, 5, 6}) {
        EXPECT_EQ(s.StyleAt(0, offset)->GetInt(spBackFontColor), clNone) << offset;
    }
    EXPECT_EQ(s.StyleAt(0, 3)->GetInt(spBackFontColor), Mark);
    EXPECT_EQ(s.StyleAt(0, 10)->GetInt(spBackFontColor), Green);
    EXPECT_EQ(s.StyleAt(0, 13)->GetInt(spBackFontColor), Mark);
    EXPECT_EQ(s.StyleAt(0, 14)->GetInt(spBackFontColor), Mark);
    EXPECT_FALSE(s.document->IsModified());
}

TEST(FindAll, MarksFollowTheTextEditedWhileTheyStand) {
    Searched s(QStringLiteral("аб x аб"));
    s.processor.SetFindText(QStringLiteral("аб"));
    s.processor.FindAll();
    // Text typed before the second mark and after it is no part of it.
    s.document->InsertText(s.At(0, 5), QStringLiteral("ж"));
    s.document->InsertText(s.At(0, 8), QStringLiteral("ж"));
    EXPECT_EQ(Lines(*s.document), QStringLiteral("аб x жабж"));
    s.processor.Close();
    for (int offset = 0; offset < 8; ++offset) {
        EXPECT_EQ(s.StyleAt(0, offset)->GetInt(spBackFontColor), clNone) << offset;
    }
}

TEST(FindAll, ATextThatDoesNotOccurSelectsNothing) {
    Searched s(QStringLiteral("аб"));
    s.processor.SetFindText(QStringLiteral("вг"));
    s.processor.FindAll();
    EXPECT_EQ(s.processor.MarkCount(), 0);
    EXPECT_FALSE(s.processor.FirstMatch().IsPlaced());
    EXPECT_EQ(s.host.Messages, QStringList{QStringLiteral("Пошук закінчено. ")});
}

}  // namespace

namespace {

TEST(FindProtected, AMatchInAnotherFieldMakesThatFieldTheOneEditedAndIsReplacedThere) {
    Searched s(QStringLiteral("Суддя:  і ;  кінець"));
    TMvEditObject* judge = fields::Place<TMvEditObject>(*s.document, 0, 7);
    judge->SetValueText(QStringLiteral("Петренко"));
    const int second = static_cast<int>(Text(*s.document, 0)->Chars().indexOf(u';')) + 2;
    TMvEditObject* clerk = fields::Place<TMvEditObject>(*s.document, 0, second);
    clerk->SetValueText(QStringLiteral("Іваненко"));
    s.document->SetTextMode(tmProtected);
    s.processor.FindMode = fmInteractive;
    s.host.FindActivate(*judge);
    s.StartAt(0, 0);
    s.processor.SetFindText(QStringLiteral("енко"));
    s.processor.SetReplaceText(QStringLiteral("ук"));
    s.processor.FindDirection = fdForward;
    ASSERT_TRUE(s.processor.Search());
    EXPECT_EQ(s.host.FindCaretObject(), judge);
    ASSERT_TRUE(s.processor.ReplaceNext());  // replaced in the judge's field, found the clerk's
    EXPECT_EQ(s.host.FindCaretObject(), clerk);
    EXPECT_TRUE(fields::PlainLines(*s.document).contains(QStringLiteral("Петрук і")))
        << fields::PlainLines(*s.document).toStdString();
    // The text around the fields is not the form's to change.
    s.processor.SetFindText(QStringLiteral("кінець"));
    s.StartAt(0, 0);
    ASSERT_TRUE(s.processor.Search());
    EXPECT_FALSE(s.processor.ReplaceNext());
    EXPECT_EQ(s.processor.Replacements(), 1);
    EXPECT_TRUE(fields::PlainLines(*s.document).endsWith(QStringLiteral("кінець")));
}

}  // namespace
