#include <gtest/gtest.h>

#include <QScrollBar>

#include "../model/Printers.h"
#include "../operations/EditingSupport.h"
#include "ControlSupport.h"

using control::Key;
using control::TypeKeys;

namespace {

// An editor in the simple view of a text long enough for three pages.
std::unique_ptr<TMvTextEditor> LongText() {
    auto editor = control::Editor(700, 500);
    QStringList lines;
    for (int i = 0; i < 150; ++i) {
        lines << QStringLiteral("рядок %1").arg(i);
    }
    lines[3] = QStringLiteral("найдовший рядок першої сторінки, що тягнеться далеко праворуч");
    editing::Fill(editor->Text(), lines.join(u'|'));
    editor->SetViewingMode(vmSimple);
    editor->SetCaret(TMvPosition(editor->Text().Paragraphs(0), 0));
    return editor;
}

}  // namespace

TEST(EditorSimpleView, TheTextBlocksFollowEachOtherWithoutGapsAsWideAsTheWidestLine) {
    auto editor = LongText();
    const std::vector<QRect>& blocks = editor->ShownRects();
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks.front().top(), 0);
    for (size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].top(), blocks[i - 1].bottom() + 1) << i;
        EXPECT_EQ(blocks[i].width(), blocks[0].width()) << i;
        // A block is as high as the lines on it, less than its paper.
        EXPECT_LT(blocks[i - 1].height(), editor->PageRects()[i - 1].height()) << i;
    }
    // The widest line reaches the block's right edge; the text width of the paper is wider.
    const TMvParagraph* line = editor->Text().Paragraphs(3);
    const QRect longest = editor->RectOf(TMvPosition(const_cast<TMvParagraph*>(line), line->ParagraphMarkOffset()));
    ASSERT_FALSE(longest.isEmpty());
    EXPECT_LT(blocks[0].width() + 100, static_cast<int>(editor->PageRects()[0].width()));
    EXPECT_NEAR(longest.right(), blocks[0].right() - editor->horizontalScrollBar()->value(), 3);
    // The view is scrolled through blocks, not paper.
    EXPECT_EQ(editor->verticalScrollBar()->maximum() + editor->viewport()->height(),
              blocks.back().bottom() + 1);
}

TEST(EditorSimpleView, ClicksAndKeysFindTheTextAndAGrowingBlockMovesTheOnesBelow) {
    auto editor = LongText();
    TMvTextStorage& d = editor->Text();
    const TMvPosition target(d.Paragraphs(2), 4);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, control::PointOf(*editor, target));
    EXPECT_EQ(editor->Caret().Paragraph(), target.Paragraph());
    EXPECT_EQ(editor->Caret().Offset(), 4);
    // New lines on the last page make its block higher.
    const int lastHeight = editor->ShownRects().back().height();
    Key(*editor, Qt::Key_End, Qt::ControlModifier);
    Key(*editor, Qt::Key_Return);
    Key(*editor, Qt::Key_Return);
    EXPECT_GT(editor->ShownRects().back().height(), lastHeight);
    // A line more at the top pushes text over the pages: the blocks still follow each other.
    editor->SetCaret(target);
    Key(*editor, Qt::Key_Return);
    TypeKeys(*editor, QStringLiteral("новий"));
    const std::vector<QRect>& blocks = editor->ShownRects();
    for (size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].top(), blocks[i - 1].bottom() + 1) << i;
    }
    // Back to the page view: the pages stand apart again.
    editor->SetViewingMode(vmPageLayout);
    EXPECT_EQ(editor->ShownRects(), editor->PageRects());
    EXPECT_GT(editor->PageRects()[1].top(), editor->PageRects()[0].bottom() + 1);
}
