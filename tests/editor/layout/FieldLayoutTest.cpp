#include <gtest/gtest.h>

#include "editor/layout/LayoutSupport.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ObjectClasses.h"

using layouttest::Describe;
using layouttest::TestDocument;

namespace {

// A document on the fixed device (a character 100 wide, a line 230 high) with objects.
struct FieldDocument : TestDocument {
    explicit FieldDocument(int width) : TestDocument(width, 2000) { mvobjects::RegisterClasses(); }

    template <class T>
    T* Place(int offset) {
        return static_cast<T*>(document.InsertObjectAt(
            std::make_unique<T>(), TMvPosition(document.Paragraphs(0), offset)));
    }
    // The incremental layout as it stands equals a fresh one of the same text.
    void ExpectSameAsFresh(const char* when) {
        const std::string incremental = Describe(*layout).toStdString();
        layout->Rebuild();
        EXPECT_EQ(incremental, Describe(*layout).toStdString()) << when;
    }
};

void Leave(TMvTextObject& field) {
    TMvTextObject* next = nullptr;
    field.Deactivate(TMvTextObject::erElsewhere, next);
}

// The button stands on the first character of the suffix part: the end delimiter without a
// suffix, the suffix's first letter with one (which keeps its own width after the button).
TEST(FieldLayout, TheDropButtonIsAsWideAsTheLineOnlyWhileItsFieldIsActive) {
    struct Case {
        QString suffix;
        int ownWidth;
    };
    for (const Case& c : {Case{QString(), 0}, Case{QStringLiteral("грн"), 100}}) {
        FieldDocument t(5000);
        t.Fill(QStringLiteral("ab"));
        auto* list = t.Place<TMvComboBoxObject>(1);
        list->SetIsDirectory(true);
        list->SetSuffix(c.suffix);
        list->SetValueText(QStringLiteral("так"));
        t.document.SetTextMode(tmProtected);
        const int lineHeight = t.Line(0, 0).NaturalHeight;
        ASSERT_EQ(lineHeight, 230);
        EXPECT_EQ(t.Paragraph(0).WidthAt(list->BasePoint(2).Offset()), c.ownWidth)
            << c.suffix.toStdString();
        // Active, the value part gains its two delimiters, which have no width.
        const int inactiveWidth = t.Line(0, 0).TextWidth;

        list->Activate(nullptr);
        ASSERT_TRUE(list->IsActive());
        EXPECT_EQ(list->GetPartText(1), QStringLiteral("\u0013так\u0015"));
        EXPECT_EQ(t.Paragraph(0).WidthAt(list->BasePoint(2).Offset()), c.ownWidth + lineHeight);
        EXPECT_EQ(t.Line(0, 0).TextWidth, inactiveWidth + lineHeight);
        t.ExpectSameAsFresh("active");

        Leave(*list);
        ASSERT_FALSE(list->IsActive());
        EXPECT_EQ(t.Paragraph(0).WidthAt(list->BasePoint(2).Offset()), c.ownWidth);
        EXPECT_EQ(t.Line(0, 0).TextWidth, inactiveWidth);
        t.ExpectSameAsFresh("left");
    }
}

// The button's width wraps the line when activation makes the field too wide, and leaving
// gives the text its line back.
TEST(FieldLayout, ActivationThatWrapsTheLineIsLaidOutAsAFreshLayoutWould) {
    FieldDocument t(1100);  // "aaa bbb", the field's "z" and " cc" fill the line
    t.Fill(QStringLiteral("aaa bbb cc"));
    auto* list = t.Place<TMvComboBoxObject>(7);  // after "aaa bbb"
    list->SetIsDirectory(true);
    list->SetComment(QString());
    list->SetValueText(QStringLiteral("z"));
    t.document.SetTextMode(tmProtected);
    const QString before = t.Ranges(0);
    ASSERT_EQ(t.Paragraph(0).LineCount(), 1) << before.toStdString();
    list->Activate(nullptr);
    EXPECT_EQ(t.Paragraph(0).LineCount(), 2) << t.Ranges(0).toStdString();
    t.ExpectSameAsFresh("active");
    Leave(*list);
    EXPECT_EQ(t.Ranges(0), before);
    t.ExpectSameAsFresh("left");
}

// A field's text breaks where its characters let it: the comment of an empty field in the
// template breaks at its spaces; the five no-break spaces of an empty field without a comment
// do not, so the whole field goes to the next line.
TEST(FieldLayout, AnEmptyFieldBreaksOnlyWhereItsTextAllows) {
    struct Case {
        TMvTextMode mode;
        QString comment;
        bool breaksInsideTheField;
    };
    for (const Case& c :
         {Case{tmTemplate, QStringLiteral("Текст"), true}, Case{tmProtected, QString(), false},
          Case{tmTemplate, QString(), false}}) {
        FieldDocument t(1000);
        t.Fill(QStringLiteral("aaaaaa z"));
        auto* field = t.Place<TMvEditObject>(7);  // after "aaaaaa "
        field->SetComment(c.comment);
        t.document.SetTextMode(c.mode);
        field->UpdateContent();
        const int begin = field->BeginPos().Offset();
        const int end = field->EndPos().Offset();
        ASSERT_GE(t.Paragraph(0).LineCount(), 2);
        const int secondLine = t.Line(0, 1).First;
        const bool inside = secondLine > begin && secondLine < end;
        EXPECT_EQ(inside, c.breaksInsideTheField)
            << "mode " << c.mode << " comment " << c.comment.toStdString() << ": "
            << t.Ranges(0).toStdString() << " field " << begin << "-" << end;
        if (!c.breaksInsideTheField) {
            EXPECT_EQ(secondLine, begin);  // after the space before the field
        }
        t.ExpectSameAsFresh("mode set");
    }
}

}  // namespace
