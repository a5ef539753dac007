// Input fields: what they show in each text mode, their empty values, setting and editing a
// value, links between fields, MaxLength, list checks, signature places, colours.

#include <gtest/gtest.h>

#include "editor/model/styles/Style.h"
#include "ObjectsSupport.h"

using namespace fields;

namespace {

// Nbsp5 is the value a new edit field holds, and it counts as empty. B and E are the marks that
// enclose a field's text in the lines compared below.
const QString Nbsp5(5, QChar(0xA0));
const QString B(mvinput::TextBegin);
const QString E(mvinput::TextEnd);

TEST(InputFields, ANewEditFieldShowsItsCommentInTheTemplateAndNothingInPreview) {
    auto d = Document(QStringLiteral("Суддя: "));
    // "Суддя: " is seven characters, so the field is placed after the space at the end of the
    // text.
    auto* field = Place<TMvEditObject>(*d, 0, 7);
    EXPECT_EQ(field->Comment(), QStringLiteral("Текст"));
    EXPECT_TRUE(field->IsEmpty());
    EXPECT_EQ(field->GetValueText(), Nbsp5);  // a new edit field holds five non-breaking spaces
    EXPECT_EQ(Lines(*d), QStringLiteral("Суддя: ") + B + QStringLiteral("< Текст >") + E);
    TMvCharStyle style;
    // AdjustStyle changes the style it is given and does not return one, so a new style is passed
    // for each look-up. In the template an empty field gets the light background and the colour of
    // an empty comment.
    field->AdjustStyle(field->BeginPos(), style);
    EXPECT_EQ(style.GetInt(spBackFontColor), mvinput::cl3DLight);
    EXPECT_EQ(style.GetInt(spFontColor), mvinput::EmptyCommentColour);

    d->SetTextMode(tmProtected);
    d->SetTextMode(tmPreview);
    // Preview drops the comment of an empty field and leaves marks only: the begin mark twice and
    // the end mark once. The background goes too, as clNone below shows.
    EXPECT_EQ(Lines(*d), QStringLiteral("Суддя: ") + B + B + E);
    TMvCharStyle preview;
    field->AdjustStyle(field->BeginPos(), preview);
    EXPECT_EQ(preview.GetInt(spBackFontColor), clNone);
}

// Updating a field sets its parts again, most often to the text they hold: that leaves the text
// as it is, but a position inside a part, which each replacement carries past its new text,
// still ends at the field's end.
TEST(InputFields, AnUpdateGivingAPartItsOwnTextMovesOnlyWhatAReplacementWould) {
    auto d = Document(QStringLiteral("Суддя: ."));
    auto* field = Place<TMvEditObject>(*d, 0, 7);
    field->SetValueText(QStringLiteral("Ковальчук"));
    const QString shown = Lines(*d);
    TMvBookmark inside(false);
    // Part 1 is the value, so this position stands after "Ков", inside the text that the update
    // replaces.
    inside.SetPosition(field->BasePoint(1).Paragraph(), field->BasePoint(1).Offset() + 3);
    TMvBookmark after(false);
    // This one stands at the field's end, beyond all its parts. The update gives back the same
    // text, so the position must not move at all.
    after.SetPosition(field->EndPos().Paragraph(), field->EndPos().Offset());
    const int afterOffset = after.Offset();
    field->UpdateContent();
    EXPECT_EQ(Lines(*d), shown);
    EXPECT_EQ(inside.Offset(), field->EndPos().Offset());
    EXPECT_EQ(after.Offset(), afterOffset);
    // At the part's start a position that text inserted there leaves before it stays; one
    // that goes on with the text is carried to the field's end.
    TMvBookmark staying(true);
    // The constructor argument decides what happens at an insertion point: true stays before the
    // new text, false goes on with it. The bookmark inside is set again too, because the first
    // update carried it to the field's end.
    staying.SetPosition(field->BasePoint(1).Paragraph(), field->BasePoint(1).Offset());
    inside.SetPosition(field->BasePoint(1).Paragraph(), field->BasePoint(1).Offset());
    field->UpdateContent();
    EXPECT_EQ(Lines(*d), shown);
    EXPECT_EQ(staying.Offset(), field->BasePoint(1).Offset());
    EXPECT_EQ(inside.Offset(), field->EndPos().Offset());
    EXPECT_EQ(after.Offset(), afterOffset);
}

TEST(InputFields, InProtectedModeTheFirstFieldIsEditedAsFiveSpacesOnTheWindowColour) {
    auto d = Document(QStringLiteral("A B"));
    // The right-hand field is placed first, so the one called first is first in the text but not
    // in order of creation. The test thus shows that the text order decides which field is opened.
    Place<TMvEditObject>(*d, 0, 2);
    auto* first = Place<TMvEditObject>(*d, 0, 1);
    TMvTextObject* edited = nullptr;
    // The switch to protected mode reports the field to edit through this handler. The handler
    // activates it itself, and the checks for an active field below depend on that.
    d->OnEditField = [&](TMvTextObject& object) {
        edited = &object;
        object.Activate(nullptr);
    };
    d->SetTextMode(tmProtected);
    ASSERT_EQ(edited, first);
    EXPECT_EQ(first->GetPartText(1), B + Nbsp5 + E);
    TMvCharStyle style;
    first->AdjustStyle(first->BeginPos(), style);
    EXPECT_EQ(style.GetInt(spBackFontColor), mvinput::clWindow);
    EXPECT_NE(style.GetInt(spFontColor), mvinput::EmptyCommentColour);  // active: not blue
    TMvCharStyle own;
    // A style that already has KeepOwnColour as its background is left alone, while the one above
    // was set to the window colour.
    own.SetInt(spBackFontColor, mvinput::KeepOwnColour);
    first->AdjustStyle(first->BeginPos(), own);
    EXPECT_EQ(own.GetInt(spBackFontColor), mvinput::KeepOwnColour);
}

// A date field given a value the way the field stores it.
struct TRawDate : TMvDateInputObject {
    void Give(const QVariant& v) { StoreValue(v); }
};

TEST(InputFields, EmptyValuesByClass) {
    struct Case {
        bool date;
        QVariant value;
        bool empty;
    };
    // The separator comes from mvdate and is not written out, so the empty date masks below match
    // whatever separator the field works with.
    const QString s = mvdate::Separator();
    // For an edit field only no text, the placeholder or exactly five non-breaking spaces are
    // empty: four of them, a plain space or "?" are values. A date field also counts "?" and a
    // mask without digits as empty, even one without its last part, but a single digit as in "1_"
    // makes it a value.
    const Case cases[] = {
        {false, QString(), true},
        {false, Nbsp5, true},
        {false, QString(4, QChar(0xA0)), false},
        {false, QString(mvunits::ObjectPlaceholder), true},
        {false, QStringLiteral("?"), false},
        {false, QStringLiteral(" "), false},
        {true, QVariant(), true},
        {true, QString(), true},
        {true, Nbsp5, true},
        {true, QStringLiteral("?"), true},
        {true, QStringLiteral("  ") + s + QStringLiteral("  ") + s + QStringLiteral("  "), true},
        {true, QStringLiteral("  ") + s + QStringLiteral("  ") + s, true},
        {true, QStringLiteral("__") + s + QStringLiteral("__") + s + QStringLiteral("__"), true},
        {true, QStringLiteral("1_") + s + QStringLiteral("__") + s + QStringLiteral("__"), false},
        {true, QVariantList{1}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::unique_ptr<TMvInputObject> field;
        if (c.date) {
            // The pointer keeps its own type until the value is in, because Give exists only in
            // TRawDate. After that the field is handled through the base class like the other one.
            auto date = std::make_unique<TRawDate>();
            // Only a stream could give a field an array; it is kept as the field keeps values.
            if (c.value.typeId() == QMetaType::QVariantList) {
                date->Give(c.value);
            } else {
                date->SetFieldValue(c.value);
            }
            field = std::move(date);
        } else {
            field = std::make_unique<TMvEditObject>();
            field->SetFieldValue(c.value);
        }
        EXPECT_EQ(field->IsEmpty(), c.empty) << "case " << i;
    }
}

TEST(InputFields, DisplayedTextByModeSignatureAndPrefix) {
    struct Case {
        TMvTextMode mode;
        QString value;
        bool signature;
        bool printEmpty;
        QString text;  // the whole field
    };
    // Prefix and suffix go with a shown value or with the template's comment. In preview they
    // vanish with an empty value and are left off at a signature place even when it has one.
    // Setting printEmpty hides a value that is there: "Іван" gives the same text as no value.
    const Case cases[] = {
        {tmTemplate, QString(), false, false, B + "пан " + "< Текст >" + "!" + E},
        {tmPreview, QString(), false, false, B + B + E},
        {tmPreview, QStringLiteral("Іван"), false, false, B + "пан " + "Іван" + "!" + E},
        {tmPreview, QStringLiteral("Іван"), false, true, B + B + E},
        {tmPreview, QString(), true, false, B + "(підпис)" + E},
        {tmPreview, QStringLiteral("Іван"), true, false, B + "Іван" + E},
        {tmTemplate, QString(), true, false, B + "пан " + "< (підпис) >" + "!" + E},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto d = Document(QStringLiteral("x"));
        auto* field = Place<TMvEditObject>(*d, 0, 1);
        field->SetPrefix(QStringLiteral("пан "));
        field->SetSuffix(QStringLiteral("!"));
        field->SetSignatureText(QStringLiteral("(підпис)"));
        field->SetIsSignature(c.signature);
        // SetIsSignature(true) has already turned PrintEmpty on, so the flag is combined with the
        // present one. Setting c.printEmpty alone would turn it off again in the signature cases.
        field->SetPrintEmpty(field->PrintEmpty() || c.printEmpty);
        field->SetValueText(c.value);
        if (c.mode == tmPreview) {
            d->SetTextMode(tmProtected);
        }
        d->SetTextMode(c.mode);
        EXPECT_EQ(FieldText(*field), c.text) << "case " << i;
    }
}

TEST(InputFields, ASignaturePlaceTakesItsSettingsFromItsText) {
    TMvEditObject field;
    field.SetSignatureText(QStringLiteral("______ Петренко"));
    // The text has to be there before the switch, since the comment and the empty length are taken
    // from it at this moment.
    field.SetIsSignature(true);
    EXPECT_TRUE(field.PrintEmpty());
    EXPECT_EQ(field.Comment(), QStringLiteral("______ Петренко"));
    // Six underscores, a space and the eight letters of "Петренко" make 15. The filling character
    // is the one the text begins with.
    EXPECT_EQ(field.EmptyLength(), 15);
    EXPECT_EQ(field.EmptyChar(), QStringLiteral("_"));
    field.SetIsSignature(false);
    // Switching off brings back the default comment of an edit field, not the signature text.
    EXPECT_EQ(field.Comment(), QStringLiteral("Текст"));
}

TEST(InputFields, SettingTheSameValueAgainChangesNothing) {
    auto d = Document(QStringLiteral("x"));
    auto* field = Place<TMvEditObject>(*d, 0, 1);
    d->SetTextMode(tmProtected);
    // Cleared after the change of mode, so that only the value set next can raise the flag. It is
    // cleared again before the second call for the same reason.
    d->SetFormModified(false);
    field->SetValueText(QStringLiteral("Іван"));
    EXPECT_TRUE(d->IsFormModified());
    EXPECT_EQ(field->GetPartText(1), QStringLiteral("Іван"));
    d->SetFormModified(false);
    field->SetValueText(QStringLiteral("Іван"));
    EXPECT_FALSE(d->IsFormModified());
}

TEST(InputFields, CommittingAnEditTakesTheTextThroughTheAnsiCodePage) {
    auto d = Document(QStringLiteral("x"));
    auto* field = Place<TMvEditObject>(*d, 0, 1);
    d->SetTextMode(tmProtected);
    Edit(*field, QStringLiteral("Суд \u20AC\u4E2D"));
    d->SetFormModified(false);
    TMvTextObject* next = nullptr;
    // Leaving the field commits the edit. The second character after the space has no place in
    // code page 1251 and becomes "?", while the euro sign survives.
    field->Deactivate(TMvTextObject::erElsewhere, next);
    EXPECT_EQ(field->GetValueText(), QStringLiteral("Суд \u20AC?"));  // the euro is in 1251
    EXPECT_TRUE(d->IsFormModified());
    EXPECT_FALSE(field->IsActive());
    // The text on show is replaced as well, so the field does not go on displaying a character its
    // value has lost.
    EXPECT_EQ(field->GetPartText(1), QStringLiteral("Суд \u20AC?"));
}

TEST(InputFields, LinksBetweenFields) {
    auto d = Document(QStringLiteral("a b c d|Рядок: x"));
    // Placed from the right, so the offsets on the left stay where they were.
    auto* b2 = Place<TMvEditObject>(*d, 0, 7);
    auto* b1 = Place<TMvEditObject>(*d, 0, 5);
    auto* a2 = Place<TMvEditObject>(*d, 0, 3);
    auto* a1 = Place<TMvEditObject>(*d, 0, 1);
    // In "Рядок: x" offsets 6 to 8 hold the space and the "x". The field placed at 7 therefore
    // falls inside the region and gets it as its parent, which is asserted because the link check
    // for region fields rests on it.
    auto* region = Region(*d, 1, 6, 8);
    auto* inRegion = Place<TMvEditObject>(*d, 1, 7);
    ASSERT_EQ(inRegion->Parent(), region);
    for (TMvInputObject* f : {a1, a2}) {
        // Fields with the same link name form a group. A direct link passes on any value, an empty
        // one too, while the other kind set below fills only peers that are still empty.
        f->SetDirectLink(QStringLiteral("A"));
    }
    inRegion->SetDirectLink(QStringLiteral("A"));
    for (TMvInputObject* f : {b1, b2}) {
        f->SetNotDirectLink(QStringLiteral("B"));
    }
    a1->SetValueText(QStringLiteral("Петренко"));
    EXPECT_EQ(a2->GetValueText(), QStringLiteral("Петренко"));
    // The peer's shown text must follow along with its value, without an update asked for by the
    // caller.
    EXPECT_EQ(a2->GetPartText(1), QStringLiteral("Петренко"));
    EXPECT_TRUE(inRegion->IsEmpty());  // a region's field is not filled from outside
    a2->SetValueText(QString());
    EXPECT_EQ(a1->GetValueText(), QString());  // clearing one clears the other

    b1->SetValueText(QStringLiteral("перший"));
    EXPECT_EQ(b2->GetValueText(), QStringLiteral("перший"));
    b1->SetValueText(QStringLiteral("другий"));
    // b2 took "перший" while it was empty. It now holds a value, so the second change of b1 passes
    // it by.
    EXPECT_EQ(b2->GetValueText(), QStringLiteral("перший"));  // only empty peers are filled
}

TEST(InputFields, AnEditLeftWithoutPropagationLinksWhenTheFieldIsLeft) {
    auto d = Document(QStringLiteral("a b"));
    auto* a2 = Place<TMvEditObject>(*d, 0, 3);
    auto* a1 = Place<TMvEditObject>(*d, 0, 1);
    a1->SetDirectLink(QStringLiteral("A"));
    a2->SetDirectLink(QStringLiteral("A"));
    d->SetTextMode(tmProtected);
    Edit(*a1, QStringLiteral("так"));
    // With false the text becomes the field's value but the linked fields are not told. The
    // pending flag remembers this until Deactivate passes the value on, so a2 is still empty here.
    a1->CommitEdit(false);
    EXPECT_TRUE(a1->LinkPropagationPending());
    EXPECT_TRUE(a2->IsEmpty());
    TMvTextObject* next = nullptr;
    a1->Deactivate(TMvTextObject::erForward, next);
    EXPECT_FALSE(a1->LinkPropagationPending());
    EXPECT_EQ(a2->GetValueText(), QStringLiteral("так"));
    // Leaving forward also returns the field to go to, here the next one in the text.
    EXPECT_EQ(next, a2);
}

TEST(InputFields, MaxLengthCutsTypedAndPastedText) {
    auto d = Document(QStringLiteral("x"));
    auto* field = Place<TMvEditObject>(*d, 0, 1);
    field->SetMaxLength(5);
    field->SetValueText(QStringLiteral("абв"));
    struct Case {
        QString typed;
        QString kept;
    };
    // The value has three letters and the limit is five, so two more fit: one or two typed letters
    // pass whole and "гдеж" is cut to "гд". The string is shortened in place, so each case works
    // on its own copy.
    for (const Case& c : {Case{QStringLiteral("г"), QStringLiteral("г")},
                          Case{QStringLiteral("гд"), QStringLiteral("гд")},
                          Case{QStringLiteral("гдеж"), QStringLiteral("гд")}}) {
        QString text = c.typed;
        field->FilterTypedText(field->BasePoint(1), text);
        EXPECT_EQ(text, c.kept) << c.typed.toStdString();
    }
    // Zero means no limit, so the same four letters now pass although the value is there.
    field->SetMaxLength(0);
    QString unlimited = QStringLiteral("гдеж");
    field->FilterTypedText(field->BasePoint(1), unlimited);
    EXPECT_EQ(unlimited, QStringLiteral("гдеж"));

    field->SetMaxLength(5);
    auto source = Document(QStringLiteral("12345|678"));
    TMvSelection one;
    one.Set(source->Paragraphs(0), 0, source->Paragraphs(0), 5);
    // A paste is limited by shortening the selection, not by changing the source: with room for
    // two, "12345" shrinks to "12".
    field->FilterPastedSelection(field->BasePoint(1), one);
    EXPECT_EQ(source->GetText(one), QStringLiteral("12"));
}

TEST(InputFields, AListFieldRefusesAValueOutsideItsListWhenLeft) {
    struct Case {
        bool listCheck;
        QString typed;
        bool refused;
    };
    const Case cases[] = {
        {true, QStringLiteral("відмовити"), false},
        {true, QStringLiteral("інше"), true},
        {false, QStringLiteral("інше"), false},
        {true, Nbsp5, false},  // an empty value is never checked
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto d = Document(QStringLiteral("x"));
        auto* list = Place<TMvComboBoxObject>(*d, 0, 1);
        list->SetList({QStringLiteral("задовольнити"), QStringLiteral("відмовити")});
        list->SetListCheck(c.listCheck);
        // A valid value is set before the edit, so a refusal can be seen to leave the old value in
        // place and not just an empty field.
        list->SetValueText(QStringLiteral("задовольнити"));
        d->SetTextMode(tmProtected);
        Edit(*list, c.typed);
        TMvTextObject* next = nullptr;
        try {
            list->Deactivate(TMvTextObject::erForward, next);
            // Reached only when leaving the field did not throw, so a case that should be refused
            // fails here instead of passing unnoticed. The catch block holds the opposite check.
            EXPECT_FALSE(c.refused) << "case " << i;
            EXPECT_FALSE(list->IsActive());
        } catch (const EError& e) {
            EXPECT_TRUE(c.refused) << "case " << i;
            EXPECT_EQ(e.Message(), QStringLiteral("Значение должно быть в списке!"));
            EXPECT_EQ(list->GetValueText(), QStringLiteral("задовольнити"));
            EXPECT_TRUE(list->IsActive());  // the caret stays in the field
        }
    }
}

TEST(InputFields, ThePopUpListOffersTheLinesAndChoosingOneSetsTheValue) {
    auto d = Document(QStringLiteral("x"));
    auto* list = Place<TMvComboBoxObject>(*d, 0, 1);
    list->SetList({QStringLiteral("так"), QStringLiteral("ні")});
    EXPECT_EQ(list->PopupWindowClass(), QByteArray("TMvPopupListBox"));
    // The field is empty, which matches no line of the list, so there is no current item. After a
    // choice the current item follows the value.
    EXPECT_EQ(list->PopupCurrent(), -1);
    list->ChoosePopupItem(1);
    EXPECT_EQ(list->GetValueText(), QStringLiteral("ні"));
    EXPECT_EQ(list->PopupCurrent(), 1);
    list->ChoosePopupItem(7);  // outside the list: nothing
    EXPECT_EQ(list->GetValueText(), QStringLiteral("ні"));
}

TEST(InputFields, TheDropButtonStandsOnTheFirstSuffixCharacterOfAnActiveField) {
    auto d = Document(QStringLiteral("x"));
    auto* list = Place<TMvComboBoxObject>(*d, 0, 1);
    list->SetIsDirectory(true);
    const TMvPosition button = list->BasePoint(2);
    const TMvPosition value = list->BasePoint(1);
    // The first character of the suffix part has flags 1 and 2 on top of the 4 and 8 that the
    // value part has too.
    EXPECT_EQ(list->GetHitFlags(button), 1 | 2 | 4 | 8);
    EXPECT_EQ(list->GetHitFlags(value), 4 | 8);
    TMvSelection selection;
    // MouseDownAt returns true only when the field is active, the editor is not read-only and the
    // click is on the button. The three refusals each break one of these conditions.
    EXPECT_FALSE(list->MouseDownAt(button, false, selection));  // not active
    d->SetTextMode(tmProtected);
    list->Activate(nullptr);
    EXPECT_FALSE(list->MouseDownAt(button, true, selection));  // a read-only editor
    EXPECT_FALSE(list->MouseDownAt(value, false, selection));
    // The button's position is asked for again, because activating the field can change the length
    // of the text in front of it.
    ASSERT_TRUE(list->MouseDownAt(list->BasePoint(2), false, selection));
    // On success the selection is filled with the whole text being edited.
    EXPECT_EQ(d->GetText(selection), list->GetEditText());

    TMvDBGridObject grid;
    EXPECT_TRUE(grid.IsDirectory());
    EXPECT_EQ(grid.PopupWindowClass(), QByteArray("TMvPopupDBGrid"));
    EXPECT_EQ(grid.Comment(), QStringLiteral("Довідник"));
}

TEST(InputFields, ProtectedTextIsEditableOnlyInsideTheValuePart) {
    auto d = Document(QStringLiteral("x"));
    auto* field = Place<TMvEditObject>(*d, 0, 1);
    field->SetPrefix(QStringLiteral("пре"));
    TMvParagraph* p = d->Paragraphs(0);
    EXPECT_FALSE(field->IsEditableAt(*p, field->BasePoint(1).Offset()));  // template
    d->SetTextMode(tmProtected);
    // One character before the value is the last of the prefix "пре", which stays fixed even in
    // protected mode.
    EXPECT_FALSE(field->IsEditableAt(*p, field->BasePoint(1).Offset() - 1));  // the prefix
    EXPECT_TRUE(field->IsEditableAt(*p, field->BasePoint(1).Offset()));
    // The end of the value counts as inside, so text can be added after its last character. One
    // position further is refused.
    EXPECT_TRUE(field->IsEditableAt(*p, field->BasePoint(2).Offset()));
    EXPECT_FALSE(field->IsEditableAt(*p, field->BasePoint(2).Offset() + 1));
}

TEST(InputFields, TabNavigationSkipsFieldsWithoutTabStopAndWraps) {
    auto d = Document(QStringLiteral("a b c"));
    auto* f1 = Place<TMvEditObject>(*d, 0, 1);
    // Placing f1 made the paragraph longer, so the next places are looked up in the current text
    // and not counted from "a b c". The fields end up in the text in the order f1, f2, f3.
    auto* f2 = Place<TMvEditObject>(*d, 0, Text(*d, 0)->Chars().indexOf(u'b') + 1);
    auto* f3 = Place<TMvEditObject>(*d, 0, Text(*d, 0)->ParagraphMarkOffset());
    f2->SetTabStop(false);
    d->SetTextMode(tmProtected);
    TMvTextObject* next = nullptr;
    f1->Activate(nullptr);
    // Deactivate only reports the next field through its second argument. The test activates that
    // one itself before it leaves it.
    f1->Deactivate(TMvTextObject::erForward, next);
    EXPECT_EQ(next, f3);
    f3->Activate(nullptr);
    f3->Deactivate(TMvTextObject::erForward, next);
    EXPECT_EQ(next, f1);  // round the document
    f1->Activate(nullptr);
    f1->Deactivate(TMvTextObject::erBackward, next);
    // Going back from the first field leads round to the last one, so the search wraps in both
    // directions.
    EXPECT_EQ(next, f3);
}

}  // namespace
