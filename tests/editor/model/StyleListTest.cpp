// The sorted style list: collapsing equal styles, use counts, names, inheritance, streaming.

#include <gtest/gtest.h>

#include "Printers.h"
#include "editor/model/styles/StyleArray.h"

namespace {

// Returns a fresh unnamed style with Bold defined. Bold(false) defines it too, as off, which is
// not the same as leaving it undefined.
std::unique_ptr<TMvCharStyle> Bold(bool bold = true) {
    auto style = std::make_unique<TMvCharStyle>();
    style->SetBold(bold);
    return style;
}

// Googletest builds a new fixture for each test, so every test starts with an empty list. Class
// registration runs again each time and has to tolerate the repeat.
class StyleList : public testing::Test {
protected:
    void SetUp() override { mvstyles::RegisterClasses(); }
    TMvStyleList list;
};

TEST_F(StyleList, EqualUnnamedStylesCollapseAndVanishWithTheirLastRun) {
    TMvCharStyle* first = list.AddAs(Bold());
    // The second style equals the first, so the list gives back the pointer it already holds and
    // does not grow.
    TMvCharStyle* second = list.AddAs(Bold());
    EXPECT_EQ(first, second);
    EXPECT_EQ(list.Count(), 1);

    TMvStyleArray runs(list);
    // Uses are counted in characters, not runs: one run of 5 gives 5, and deleting 3 leaves 2.
    runs.Insert(0, 5, first);
    EXPECT_EQ(first->UseCount(), 5);
    runs.Delete(0, 3);
    EXPECT_EQ(first->UseCount(), 2);
    // This frees the style, so first must not be dereferenced afterwards.
    runs.Delete(0, 2);
    EXPECT_EQ(list.Count(), 0);  // freed with its last character
}

TEST_F(StyleList, RevisionGrowsWithEveryChangeOfTheList) {
    // What a caller found in the list holds while the revision stays.
    const auto changes = [this](const std::function<void()>& step) {
        const quint64 before = list.Revision();
        step();
        return list.Revision() != before;
    };
    TMvCharStyle* bold = nullptr;
    EXPECT_TRUE(changes([&] { bold = list.AddAs(Bold()); }));
    // Adding an equal style or searching for one leaves the list as it was, so pointers found
    // earlier remain good and the revision must not move.
    EXPECT_FALSE(changes([&] { EXPECT_EQ(list.AddAs(Bold()), bold); }));
    EXPECT_FALSE(changes([&] { EXPECT_EQ(list.FindEqual(*Bold()), bold); }));
    // The number of styles stays the same here, but a change inside a listed style can alter its
    // place and what it equals, so it counts as a change.
    EXPECT_TRUE(changes([&] { bold->SetItalic(true); }));
    EXPECT_TRUE(changes([&] {
        // The array is local to the step, so its destructor gives up the single character before
        // the revision is compared.
        TMvStyleArray runs(list);
        runs.Insert(0, 1, bold);
    }));  // its last run gone, the unnamed style is freed
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(StyleList, NamedStyleStaysWithNoUse) {
    auto named = Bold();
    named->SetStyleName(QStringLiteral("Акцент"));
    TMvCustomStyle* style = list.Add(std::move(named));
    TMvStyleArray runs(list);
    runs.Insert(0, 2, style);
    // Clearing drops the count from 2 to 0. The name is what keeps the style, where an unnamed one
    // would be freed.
    runs.Clear();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(style->UseCount(), 0);
    EXPECT_EQ(list.FindByName(QStringLiteral("Акцент")), style);
    EXPECT_EQ(list.FindByName(QString()), nullptr);
}

TEST_F(StyleList, UnnamedStyleMatchingANamedOneReturnsTheNamedOne) {
    auto named = Bold();
    named->SetStyleName(QStringLiteral("Strong"));
    TMvCustomStyle* style = list.Add(std::move(named));
    // The probe has no name and equal formatting, so the named style stands in for it. Its name is
    // no reason to store a second copy.
    EXPECT_EQ(list.Add(*Bold()), style);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(StyleList, NameTakenByOtherFormattingIsRefused) {
    auto a = Bold(true);
    a->SetStyleName(QStringLiteral("X"));
    list.Add(std::move(a));
    auto b = Bold(false);
    b->SetStyleName(QStringLiteral("X"));
    try {
        list.Add(std::move(b));
        // FAIL returns from the test and does not throw EError, so the handler below sees just
        // what the list throws.
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("!!!!"));
    }
}

TEST_F(StyleList, UseCountOfAStyleInNoListIsRefused) {
    // Use counts belong to listed styles. This one was never added, so even counting one use up is
    // refused.
    TMvCharStyle loose;
    try {
        loose.ChangeUseCount(1);
        FAIL();
    } catch (const EInvalidStyleModification& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Запрещено изменять стиль который уже используется"));
    }
}

TEST_F(StyleList, ListStaysSortedWhenAStyleChanges) {
    TMvCharStyle* plain = list.AddAs(std::make_unique<TMvCharStyle>());
    TMvCharStyle* bold = list.AddAs(Bold());
    auto* paragraph = list.AddAs(std::make_unique<TMvParagraphStyle>());
    // Bold comes first because a defined attribute sorts before an undefined one. The paragraph
    // style comes last because the class is compared before the attributes.
    EXPECT_EQ(bold->Index(), 0);
    EXPECT_EQ(plain->Index(), 1);
    EXPECT_EQ(paragraph->Index(), 2);
    plain->SetHeight(10);  // attribute 1 defined now: sorts before the bold one
    EXPECT_EQ(plain->Index(), 0);
    // Comparing neighbours is enough to show that the whole list is in order.
    for (int i = 1; i < list.Count(); ++i) {
        EXPECT_LE(list.Items(i - 1)->Compare(*list.Items(i)), 0);
    }
}

TEST_F(StyleList, BasedOnPassesAttributesDownAndFollowsChanges) {
    auto parentOwned = std::make_unique<TMvParagraphStyle>();
    parentOwned->SetStyleName(QStringLiteral("Base"));
    parentOwned->SetLeftIndent(500);
    auto* parent = list.AddAs(std::move(parentOwned));
    auto childOwned = std::make_unique<TMvParagraphStyle>();
    childOwned->SetStyleName(QStringLiteral("Child"));
    childOwned->SetBold(true);
    auto* child = list.AddAs(std::move(childOwned));
    child->SetBasedOn(parent);
    EXPECT_EQ(child->LeftIndent(), 500);
    // IsDefined also counts what comes from the base, while IsOwnDefined looks at the style alone.
    // The pair tells an inherited value from a set one.
    EXPECT_TRUE(child->IsDefined(spLeftIndent));
    EXPECT_FALSE(child->IsOwnDefined(spLeftIndent));

    parent->SetLeftIndent(800);
    EXPECT_EQ(child->LeftIndent(), 800);
    child->SetLeftIndent(100);  // its own value wins
    parent->SetLeftIndent(900);
    EXPECT_EQ(child->LeftIndent(), 100);
    // The child is already based on the parent, so this would close a loop and looking up an
    // inherited value would have no end.
    EXPECT_THROW(parent->SetBasedOn(child), EParentTypeIsDiffer);
}

TEST_F(StyleList, StyleWritesStoredPropertiesAndSets) {
    TMvCharStyle style;
    style.SetBold(true);
    style.SetHeight(14);
    TMvWriter writer;
    mvstream::WriteObject(writer, style);
    // Height comes before Bold although it was set later, because properties follow attribute
    // order. The 0x06 0x0c pair is a string tag and the length 12; property names carry a length
    // without a tag. Of the two final zeros, the first closes the set and the second the property
    // list. The literal is split before Bold because B is a hex digit and would be read as part of
    // the escape.
    const QByteArray expected = QByteArray("\x06\x0cTMvCharStyle") + "\x06Height\x02\x0e" +
                                "\x04"
                                "Bold\x09" +
                                "\x09IsDefined\x0b\x08spHeight\x06spBold" + QByteArray(2, '\0');
    EXPECT_EQ(writer.Data(), expected);
}

TEST_F(StyleList, RoundTripKeepsFormattingNamesBasesTabsAndCounts) {
    auto* normal = list.AddAs(std::make_unique<TMvParagraphStyle>());
    normal->SetStyleName(QStringLiteral("Обычный"));
    normal->SetFontName(QStringLiteral("Arial"));
    normal->SetTab(4153, 1, u' ');
    normal->SetFloat(spLineSpacing, 1.5f);
    // Normal already has its name and attributes at this point. A blank paragraph style added
    // while normal was still blank would have collapsed into it.
    auto* heading = list.AddAs(std::make_unique<TMvParagraphStyle>());
    heading->SetStyleName(QStringLiteral("Заголовок 1"));
    heading->SetBold(true);
    heading->SetBasedOn(normal);
    auto* full = list.AddAs(std::make_unique<TMvCharStyle>());
    // Assigning the value an attribute already reads still defines it, so the stream must also
    // carry attributes that are defined but equal to their defaults.
    for (int a = 0; a < CharAttributeCount; ++a) {
        full->ResetAttribute(a);
        full->SetInt(a, full->GetInt(a));
    }
    full->SetString(spFontName, QStringLiteral("Courier New"));
    TMvStyleArray runs(list);
    runs.Insert(0, 4, full);

    TMvWriter writer;
    mvstream::WriteProperties(writer, list);
    // WriteProperties leaves the property list open, so the caller has to close it.
    writer.WriteListEnd();

    TMvStyleList read;
    TMvReader reader(writer.Data());
    mvstream::ReadProperties(reader, read);
    ASSERT_EQ(read.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const TMvCustomStyle& a = *list.Items(i);
        const TMvCustomStyle& b = *read.Items(i);
        EXPECT_TRUE(a.SameAs(b)) << i;
        EXPECT_EQ(a.StyleName(), b.StyleName());
        EXPECT_EQ(a.UseCount(), b.UseCount());
        // The two lists own different objects, so bases are compared by position, with -1 for no
        // base.
        EXPECT_EQ(a.BasedOn() ? a.BasedOn()->Index() : -1, b.BasedOn() ? b.BasedOn()->Index() : -1);
    }
    auto* readHeading =
        static_cast<TMvParagraphStyle*>(read.FindByName(QStringLiteral("Заголовок 1")));
    ASSERT_NE(readHeading, nullptr);
    EXPECT_EQ(readHeading->FontName(), QStringLiteral("Arial"));  // inherited, not stored
    EXPECT_EQ(readHeading->GetFloat(spLineSpacing), 1.5f);
    EXPECT_EQ(readHeading->NextTab(0).position, 4153);

    // Writing the read list again must give the same bytes, which also covers data the loop above
    // does not compare.
    TMvWriter again;
    mvstream::WriteProperties(again, read);
    again.WriteListEnd();
    EXPECT_EQ(again.Data(), writer.Data());
    runs.Clear();
}

TEST_F(StyleList, UnknownDefinedSetMemberIsRefused) {
    // The four closing zeros end, in order, the set, the style's properties, the Items list and
    // the properties of the style list itself.
    const QByteArray bytes = QByteArray("\x05Items\x01\x06\x0cTMvCharStyle") +
                             "\x09IsDefined\x0b\x06spBold\x06spNope" + QByteArray(4, '\0');
    TMvReader reader(bytes);
    TMvStyleList read;
    try {
        mvstream::ReadProperties(reader, read);
        FAIL();
    } catch (const EMvReadError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid property value"));
    }
}

TEST_F(StyleList, BasedOnIndexOutOfTheListOrInACycleIsRefused) {
    // Each string holds one base index per style. The first has a single style pointing at index
    // 5, past the end; the second has style 0 based on 1 and style 1 based on 0.
    for (const char* bases : {"\x05", "\x01\x00"}) {
        TMvStyleList source;
        TMvWriter writer;
        writer.WriteStr("Items");
        writer.WriteListBegin();
        // strlen stops at the zero byte that is the second index of the cycle case, so one is
        // added there. The loop runs once for the first string and twice for the second.
        for (size_t i = 0; i < std::strlen(bases) + (bases[0] == 1 ? 1 : 0); ++i) {
            writer.WriteString(QStringLiteral("TMvCharStyle"));
            writer.WriteStr("BasedOn");
            writer.WriteInteger(bases[i]);
            writer.WriteListEnd();
        }
        writer.WriteListEnd();
        writer.WriteListEnd();
        TMvReader reader(writer.Data());
        TMvStyleList read;
        EXPECT_THROW(mvstream::ReadProperties(reader, read), EMvReadError);
    }
}

}  // namespace

namespace {

TEST_F(StyleList, PublishedSetsReadTheFlagsButAreNotStored) {
    TMvParagraphStyle style;
    TMvWriter writer;
    writer.WriteStr("Options");
    TMvSet options;
    options.set(1);  // poKeepWithNext
    writer.WriteSet(options, mvtypes::ParagraphProperties());
    writer.WriteStr("FontProperties");
    TMvSet font;
    // Set members are numbered by position: 0 turns Bold on and 10 turns Hidden on, as the checks
    // after reading show.
    font.set(0).set(10);  // fpBold, feHidden
    writer.WriteSet(font, mvtypes::FontProperties());
    writer.WriteListEnd();
    TMvReader reader(writer.Data());
    mvstream::ReadProperties(reader, style);
    EXPECT_TRUE(style.GetFlag(spKeepWithNext));
    EXPECT_FALSE(style.GetFlag(spKeepTogether));
    EXPECT_TRUE(style.Bold());
    EXPECT_TRUE(style.Hidden());

    TMvWriter out;
    mvstream::WriteProperties(out, style);
    // Reading accepts the grouped set, but writing uses the individual attribute, so a flag is not
    // stored in two places.
    EXPECT_FALSE(out.Data().contains("Options"));
    EXPECT_TRUE(out.Data().contains("KeepWithNext"));
}

}  // namespace

namespace {

TEST_F(StyleList, AnUnusedParentStaysAndARemovedOneIsForgotten) {
    auto* parent = list.AddAs(Bold());
    auto childOwned = std::make_unique<TMvCharStyle>();
    childOwned->SetItalic(true);
    auto* child = list.AddAs(std::move(childOwned));
    child->SetBasedOn(parent);
    TMvStyleArray runs(list);
    runs.Insert(0, 2, parent);
    runs.Insert(2, 1, child);
    runs.Delete(0, 2);  // the parent's last run goes
    // Being a base keeps an unnamed style listed with no characters left. The assertion stops the
    // test here if it is gone, since the lines below dereference it.
    ASSERT_EQ(list.Locate(parent), parent->Index());
    EXPECT_EQ(child->BasedOn(), parent);
    EXPECT_TRUE(child->Bold());

    // An explicit delete goes ahead although a child depends on the style. The child's base
    // becomes null and it loses Bold, which it had only by inheritance.
    list.Delete(parent->Index());
    EXPECT_EQ(child->BasedOn(), nullptr);
    EXPECT_FALSE(child->IsDefined(spBold));
    runs.Clear();
}

}  // namespace
