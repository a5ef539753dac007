// The effective styles of runs: a field's characters share one adjusted style, and what the
// field changes follows the field's state from one look-up to the next, each field's own.

#include <gtest/gtest.h>

#include "editor/layout/LayoutSupport.h"
#include "editor/layout/RunStyles.h"
#include "editor/objects/EditObject.h"
#include "editor/objects/ObjectClasses.h"

using layouttest::TestDocument;

namespace {

struct TwoFields : TestDocument {
    TMvEditObject* first = nullptr;
    TMvEditObject* second = nullptr;

    TwoFields() {
        mvobjects::RegisterClasses();
        Fill(QStringLiteral("a b c"));
        second = Place(3);
        first = Place(1);
    }
    TMvEditObject* Place(int offset) {
        return static_cast<TMvEditObject*>(document.InsertObjectAt(
            std::make_unique<TMvEditObject>(), TMvPosition(document.Paragraphs(0), offset)));
    }
    // An offset inside the field's value part.
    static int ValueOffset(const TMvTextObject& field) { return field.BasePoint(1).Offset() + 1; }
};

TEST(RunStyles, AFieldsCharactersShareOneStyleThatFollowsTheFieldFromLookUpToLookUp) {
    TwoFields t;
    t.second->SetValueText(QStringLiteral("значення"));
    TMvRunStyles styles(t.device);
    const TMvTextParagraph& p = t.Paragraph(0);
    const int plainColour = styles.At(p, 0).style->FontColor();

    // The empty first field shows its comment in the comment colour on the template colour,
    // the filled second its value in the plain colour: the look-up of one field's style must
    // not leave its changes on the other's.
    const TMvRunStyle& empty = styles.At(p, TwoFields::ValueOffset(*t.first));
    EXPECT_EQ(empty.style->FontColor(), mvinput::EmptyCommentColour);
    EXPECT_EQ(empty.style->GetInt(spBackFontColor), mvinput::cl3DLight);
    EXPECT_EQ(&styles.At(p, TwoFields::ValueOffset(*t.first) + 1), &empty);
    const TMvRunStyle& filled = styles.At(p, TwoFields::ValueOffset(*t.second));
    EXPECT_EQ(filled.style->FontColor(), plainColour);
    EXPECT_EQ(filled.style->GetInt(spBackFontColor), mvinput::cl3DLight);
    EXPECT_EQ(styles.At(p, 0).style->GetInt(spBackFontColor), clNone);
    EXPECT_EQ(styles.At(p, TwoFields::ValueOffset(*t.first)).style->FontColor(),
              mvinput::EmptyCommentColour);

    // Filled, and in preview, without the styles being cleared in between.
    t.first->SetValueText(QStringLiteral("так"));
    EXPECT_EQ(styles.At(p, TwoFields::ValueOffset(*t.first)).style->FontColor(), plainColour);
    t.document.SetTextMode(tmPreview);
    EXPECT_EQ(styles.At(p, TwoFields::ValueOffset(*t.first)).style->GetInt(spBackFontColor),
              clNone);
    EXPECT_EQ(styles.At(p, TwoFields::ValueOffset(*t.second)).style->GetInt(spBackFontColor),
              clNone);
    // Cleared, the styles are made anew and say the same.
    styles.Clear();
    EXPECT_EQ(styles.At(p, TwoFields::ValueOffset(*t.first)).style->GetInt(spBackFontColor),
              clNone);
    EXPECT_EQ(styles.At(p, 0).style->FontColor(), plainColour);
}

}  // namespace
