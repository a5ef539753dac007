// Style attributes: switching flags, clamping, defined sets, inheritance, names, tabs.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Printers.h"
#include "editor/model/styles/BuiltinStyles.h"
#include "editor/model/styles/FontDevice.h"
#include "editor/model/styles/StyleList.h"

namespace {

// Two flags that exclude each other; the test sets first and then second.
struct SwitchCase {
    TMvAttribute first;
    TMvAttribute second;
};

class FlagSwitching : public testing::TestWithParam<SwitchCase> {};

TEST_P(FlagSwitching, SettingOneFlagClearsItsPartnerInBothStyleKinds) {
    TMvCharStyle charStyle;
    TMvParagraphStyle paragraphStyle;
    // The casts give both pointers one type, which the braced list needs.
    for (TMvCustomStyle* style : {static_cast<TMvCustomStyle*>(&charStyle),
                                  static_cast<TMvCustomStyle*>(&paragraphStyle)}) {
        style->SetFlag(GetParam().first, true);
        style->SetFlag(GetParam().second, true);
        EXPECT_FALSE(style->GetFlag(GetParam().first)) << style->ClassName().data();
        EXPECT_TRUE(style->GetFlag(GetParam().second));
        // The partner is off yet still defined, so the style states "off" explicitly and would
        // override a base that has the flag on.
        EXPECT_TRUE(style->IsOwnDefined(GetParam().first));
    }
}

// Each pair appears in both orders, because one run only shows that the later flag clears the
// earlier one.
INSTANTIATE_TEST_SUITE_P(Style, FlagSwitching,
                         testing::Values(SwitchCase{spSuperScript, spSubScript},
                                         SwitchCase{spSubScript, spSuperScript},
                                         SwitchCase{spSmallCaps, spAllCaps},
                                         SwitchCase{spAllCaps, spSmallCaps},
                                         SwitchCase{spStriceout, spDoubleStriceout},
                                         SwitchCase{spDoubleStriceout, spStriceout}));

TEST(Style, OtherFlagsDoNotSwitchEachOtherOff) {
    TMvCharStyle style;
    style.SetBold(true);
    style.SetItalic(true);
    style.SetFlag(spHidden, true);
    EXPECT_TRUE(style.Bold());
    EXPECT_TRUE(style.Italic());
}

TEST(Style, HeightIsClampedAndLanguageIsSixteenBits) {
    TMvCharStyle style;
    // Heights are held between 1 and 360: 0 and -5 rise to 1, 500 drops to 360, and both limits
    // pass unchanged.
    const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {500, 360}, {360, 360}, {1, 1}, {14, 14}};
    for (const auto& [given, stored] : cases) {
        style.SetHeight(given);
        EXPECT_EQ(style.Height(), stored) << given;
    }
    // Only the low 16 bits are kept, so 0x10419 becomes 0x419.
    style.SetInt(spLanguage, 0x10419);
    EXPECT_EQ(style.GetInt(spLanguage), 0x419);
}

TEST(Style, NewStyleReadsHeightTwelveWithNothingDefined) {
    TMvParagraphStyle style;
    EXPECT_EQ(style.Height(), 12);
    // The values read here are defaults supplied for undefined attributes. Reading one does not
    // define it.
    EXPECT_FALSE(style.HasAnyDefined());
    EXPECT_EQ(style.FontName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(style.GetInt(spBackFontColor), clNone);
    EXPECT_EQ(style.GetInt(spFontColor), clAutomatic);
    EXPECT_EQ(style.DefaultTab(), 720);
}

TEST(Style, ParagraphStyleStoresHeightUnlessTen) {
    TMvParagraphStyle paragraph;
    TMvCharStyle character;
    // Both styles define 12, the height an untouched style reads. The character style omits it as
    // a default, while the paragraph style measures against 10 and must write 12 out.
    paragraph.SetHeight(12);
    character.SetHeight(12);
    EXPECT_TRUE(paragraph.IsAttributeStored(spHeight));
    EXPECT_FALSE(character.IsAttributeStored(spHeight));
    paragraph.SetHeight(10);
    EXPECT_FALSE(paragraph.IsAttributeStored(spHeight));
    EXPECT_FALSE(paragraph.IsAttributeStored(spBold));  // not defined
    paragraph.SetBold(false);
    EXPECT_FALSE(paragraph.IsAttributeStored(spBold));  // defined, equal to the default
}

TEST(Style, BetweenBorderSpaceSharesBottomBorderSpace) {
    TMvParagraphStyle style;
    // The two attributes share one value, so a write through either name is read back through the
    // other, and the last write wins.
    style.SetInt(spBottomBorderSpace, 40);
    EXPECT_EQ(style.GetInt(spBetweenBorderSpace), 40);
    style.SetInt(spBetweenBorderSpace, 75);
    EXPECT_EQ(style.GetInt(spBottomBorderSpace), 75);
}

TEST(Style, CharacterStyleIgnoresParagraphAttributes) {
    TMvCharStyle style;
    // Setting an attribute this class does not have is silently ignored, so code working on either
    // kind of style needs no check first.
    style.SetInt(spLeftIndent, 300);
    EXPECT_FALSE(style.IsDefined(spLeftIndent));
    EXPECT_EQ(style.AttributeCount(), 23);
}

TEST(Style, StyleCodeMapsThroughTheBuiltInTable) {
    TMvParagraphStyle style;
    style.SetStyleName(QStringLiteral("Заголовок 1"));
    EXPECT_EQ(style.StyleCode(), QStringLiteral("heading 1"));
    // The lookup ignores case, so the upper-case code still finds the display name. A code missing
    // from the table, like the one set next, serves unchanged as both name and code.
    style.SetStyleCode(QStringLiteral("HEADING 1"));
    EXPECT_EQ(style.StyleName(), QStringLiteral("Заголовок 1"));
    style.SetStyleCode(QStringLiteral("My own"));
    EXPECT_EQ(style.StyleName(), QStringLiteral("My own"));
    EXPECT_EQ(style.StyleCode(), QStringLiteral("My own"));
    EXPECT_EQ(mvbuiltin::Count(), 106);
    EXPECT_EQ(mvbuiltin::DisplayName(QStringLiteral("Input Object")),
              QStringLiteral("Объект ввода"));
    EXPECT_EQ(mvbuiltin::InternalName(QStringLiteral("основной шрифт абзаца")),
              QStringLiteral("Default Paragraph Font"));
}

TEST(StyleAttributes, ForEachMemberVisitsEveryMemberInOrderAcrossTheWholeSet) {
    // Members at the edges of the set's 64-bit words, the last member, and sets with none.
    const std::vector<std::vector<size_t>> cases = {
        {}, {0}, {57}, {0, 1, 2, 63}, {63, 64}, {64, 127, 128}, {5, 130, 191, 192, 255}, {255}};
    for (const std::vector<size_t>& members : cases) {
        TMvSet set;
        for (const size_t m : members) {
            set.set(m);
        }
        std::vector<size_t> visited;
        mvattributes::ForEachMember(set,
                                    [&](TMvAttribute a) { visited.push_back(static_cast<size_t>(a)); });
        // Comparing whole vectors catches a skipped member, a repeated one and a wrong order. The
        // expected lists are therefore written in ascending order.
        EXPECT_EQ(visited, members) << testing::PrintToString(members);
    }
}

TEST(Style, NextTabWithoutStopsIsTheNextDefaultStep) {
    TMvParagraphStyle style;
    // With no stops set, positions are multiples of the default 720: after 1000 comes 1440. The
    // result lies strictly past the given position, so 1440 itself leads to 2160.
    const TMvParagraphStyle::Tab tab = style.NextTab(1000);
    EXPECT_EQ(tab.position, 1440);
    EXPECT_EQ(tab.kind, 0);
    EXPECT_EQ(tab.leader, QChar(u' '));
    EXPECT_EQ(style.NextTab(1440).position, 2160);
}

TEST(Style, TabsAreTenCharacterRecordsReplacedByPosition) {
    TMvParagraphStyle style;
    style.SetTab(4153, 1, u' ');
    style.SetTab(10106, 2, u'.');
    // The position is the key, so this replaces the first stop instead of adding a third.
    style.SetTab(4153, 3, u'-');
    // A record is eight digits of position, one digit of kind and the leader character: 00004153,
    // 3 and a dash, then 00010106, 2 and a dot.
    EXPECT_EQ(style.GetString(spTabs), QStringLiteral("000041533-000101062."));
    EXPECT_EQ(style.TabCount(), 2);
    EXPECT_EQ(style.NextTab(0).position, 4153);
    EXPECT_EQ(style.NextTab(0).kind, 3);
    EXPECT_EQ(style.NextTab(5000).leader, QChar(u'.'));
    // Past the last stop the default steps take over again: 28 times 720 is 20160.
    EXPECT_EQ(style.NextTab(20000).position, 20160);
    style.SetString(spTabs, QStringLiteral("abcdefgh9x"));
    EXPECT_EQ(style.TabAt(0).position, 720);  // digits that do not parse
}

TEST(Style, MergeKeepCommonAndRemoveEqual) {
    TMvCharStyle request;
    request.SetBold(true);
    TMvCharStyle run;
    run.SetItalic(true);
    // The request's defined attributes go into the run, and what the request leaves undefined
    // stays, so italic survives.
    request.MergeInto(run);
    EXPECT_TRUE(run.Bold());
    EXPECT_TRUE(run.Italic());

    TMvParagraphStyle paragraph;
    paragraph.SetItalic(true);
    // Italic is on in both, so the run no longer needs to define it. Bold is undefined in the
    // paragraph style and stays.
    run.RemoveEqual(paragraph);
    EXPECT_FALSE(run.IsDefined(spItalic));
    EXPECT_TRUE(run.IsDefined(spBold));

    TMvCharStyle other;
    other.SetBold(false);
    // Bold is on in one and off in the other, so it is not common and becomes undefined. It then
    // reads as the default, off.
    run.KeepCommon(other);
    EXPECT_FALSE(run.IsDefined(spBold));
    EXPECT_FALSE(run.Bold());
}

TEST(Style, CompareOrdersByClassThenDefinedThenValue) {
    TMvCharStyle plain, bold, notBold;
    TMvParagraphStyle paragraph;
    bold.SetBold(true);
    notBold.SetBold(false);
    // Neither style defines anything, so the class alone decides, and character styles sort first.
    EXPECT_LT(plain.Compare(paragraph), 0);
    EXPECT_GT(paragraph.Compare(plain), 0);
    EXPECT_LT(bold.Compare(plain), 0);    // defined before undefined
    EXPECT_LT(notBold.Compare(bold), 0);  // false before true
    TMvCharStyle bold2;
    bold2.SetBold(true);
    EXPECT_EQ(bold.Compare(bold2), 0);
    EXPECT_TRUE(bold.SameAs(bold2));
}

TEST(Style, CompareIsDecidedByTheFirstAttributeThatDiffers) {
    // Height (attribute 1) comes before Bold (2) and Italic (3).
    struct Case {
        const char* what;
        std::function<void(TMvCharStyle&)> first;
        std::function<void(TMvCharStyle&)> second;
        int expected;
    };
    // In the first case 10 against 14 settles it at Height, and Bold is not consulted. In the
    // second, Height is undefined on both sides and Bold is defined on one, giving -1, although
    // the Italic values alone would give the opposite. In the third the heights tie, and the side
    // lacking Italic sorts later.
    const Case cases[] = {
        {"a lower value before a later attribute only the other defines",
         [](TMvCharStyle& s) { s.SetHeight(10); },
         [](TMvCharStyle& s) {
             s.SetHeight(14);
             s.SetBold(true);
         },
         -1},
        {"an attribute only one defines before a later differing value",
         [](TMvCharStyle& s) {
             s.SetBold(true);
             s.SetItalic(true);
         },
         [](TMvCharStyle& s) { s.SetItalic(false); }, -1},
        {"equal values up to an attribute only the second defines",
         [](TMvCharStyle& s) { s.SetHeight(10); },
         [](TMvCharStyle& s) {
             s.SetHeight(10);
             s.SetItalic(false);
         },
         1},
    };
    for (const Case& c : cases) {
        TMvCharStyle first, second;
        c.first(first);
        c.second(second);
        EXPECT_EQ(first.Compare(second), c.expected) << c.what;
        // Swapping the operands must flip the sign, or the sorted style list would have no
        // consistent order.
        EXPECT_EQ(second.Compare(first), -c.expected) << c.what;
    }
}

TEST(Style, FixedDeviceRealizesDeterministically) {
    // The fixed device does not depend on installed fonts, so exact sizes can be expected: 230 for
    // height 10 and 460 for 20, or 23 per unit.
    TMvFixedFontDevice device;
    TMvCharStyle style;
    style.SetHeight(10);
    EXPECT_EQ(style.Realize(device).charHeight, 230);
    EXPECT_EQ(device.CharWidth(style, u'a'), 100);
    // A carriage return takes no width.
    EXPECT_EQ(device.CharWidth(style, u'\r'), 0);
    style.SetHeight(20);
    EXPECT_FALSE(style.IsRealized());  // a font attribute drops the realised font
    EXPECT_EQ(style.Realize(device).charHeight, 460);
    // While the font is selected, changing a font attribute throws. DeselectFont ends that state
    // and must pair with this call.
    style.SelectFont();
    EXPECT_THROW(style.SetBold(true), EError);
    style.DeselectFont();
}

}  // namespace

#include "editor/model/styles/Borders.h"

namespace {

TEST(StyleBorders, ParagraphBordersAreStyleAttributesWithDefinedParts) {
    TMvParagraphStyle style;
    TMvParagraphBorders borders(style);
    // The borders object works directly on the style it was given, so a setter here shows up at
    // once in the style's attributes.
    borders.Side(TMvCustomBorders::sTop)->SetLineStyle(lsDouble);
    borders.Side(TMvCustomBorders::sTop)->SetWidth(15);
    EXPECT_EQ(style.GetInt(spTopBorderLineStyle), lsDouble);
    EXPECT_EQ(style.GetInt(spTopBorderWidth), 15);
    EXPECT_EQ(borders.Side(TMvCustomBorders::sTop)->DefinedMask(),
              TMvCustomBorder::pLineStyle | TMvCustomBorder::pWidth);
    EXPECT_EQ(borders.Side(5), nullptr);  // no vertical inside border

    // Only the defined parts travel.
    TMvBorders target;
    // The source defines neither colour nor space, so both of these values must survive the
    // Assign.
    target.Side(TMvCustomBorders::sTop)->SetColor(0x123456);
    target.Side(TMvCustomBorders::sTop)->SetSpace(40);
    target.Assign(borders);
    EXPECT_EQ(target.Side(TMvCustomBorders::sTop)->LineStyle(), lsDouble);
    EXPECT_EQ(target.Side(TMvCustomBorders::sTop)->Color(), 0x123456);
    EXPECT_EQ(target.Side(TMvCustomBorders::sTop)->Space(), 40);

    borders.Side(TMvCustomBorders::sBetween)->SetSpace(60);
    EXPECT_EQ(style.GetInt(spBottomBorderSpace), 60);  // between shares the bottom space
}

TEST(StyleBorders, CharacterBorderServesAllFourSides) {
    TMvCharStyle style;
    TMvCharBorders borders(style);
    // One border is stored for the character, so setting the left side changes what the bottom
    // side reads.
    borders.Side(TMvCustomBorders::sLeft)->SetLineStyle(lsDot);
    EXPECT_EQ(borders.Side(TMvCustomBorders::sBottom)->LineStyle(), lsDot);
    EXPECT_EQ(borders.Side(TMvCustomBorders::sBetween), nullptr);
    borders.Side(0)->SetSpace(99);  // the character border has no space
    EXPECT_EQ(borders.Side(0)->Space(), 0);
    borders.SetShadowed(true);
    EXPECT_TRUE(style.GetFlag(spCharBorderShadowed));
}

TEST(Style, UpdateBracketAnnouncesOnce) {
    TMvCharStyle style;
    int changes = 0;
    style.OnChange = [&](TMvCustomStyle&) { ++changes; };
    style.BeginStyleUpdate();
    style.SetBold(true);
    style.SetItalic(true);
    // Brackets nest. Ending the inner one announces nothing, and ending the outermost reports all
    // three changes in a single call.
    style.BeginStyleUpdate();
    style.SetHeight(14);
    style.EndStyleUpdate();
    EXPECT_EQ(changes, 0);
    style.EndStyleUpdate();
    EXPECT_EQ(changes, 1);
    style.SetBold(true);  // neither a new value nor newly defined
    EXPECT_EQ(changes, 1);
}

}  // namespace
