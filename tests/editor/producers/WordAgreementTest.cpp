// The agreement of two texts in their words and order, on small texts whose common subsequence
// is known.

#include <gtest/gtest.h>

#include "WordAgreement.h"

using namespace wordagreement;

namespace {

TEST(WordAgreement, WordsStandBetweenAnyWhiteSpace) {
    // The no-break space and the line separator U+2028 part words too, and a run of spaces, also
    // at either end, yields no empty word.
    EXPECT_EQ(
        Words(u"  Суддя\tІваненко\r\nоголосив\u00A0склад\u2028суду  "),
        QStringList({QStringLiteral("Суддя"), QStringLiteral("Іваненко"),
                     QStringLiteral("оголосив"), QStringLiteral("склад"), QStringLiteral("суду")}));
    EXPECT_TRUE(Words(u" \t\n").isEmpty());
}

TEST(WordAgreement, CommonSubsequenceOverTheLongerText) {
    struct Case {
        const char16_t* reference;
        const char16_t* candidate;
        int common;
        double agreement;
    };
    // The last number is the third over the longer word count: a b c against a b x c shares 3 of 4
    // words, so 0.75. Two empty texts would divide by zero and are defined as 1.
    const Case cases[] = {
        {u"", u"", 0, 1.0},
        {u"a b c", u"a  b\nc", 3, 1.0},
        {u"a b c d", u"", 0, 0.0},
        {u"a b c d", u"a b d", 3, 0.75},       // a word lost
        {u"a b c", u"a b x c", 3, 0.75},       // a word added
        {u"a b c d", u"a c b d", 3, 0.75},     // two words swapped
        {u"a b c d", u"d c b a", 1, 0.25},     // the order reversed
        {u"a a b", u"a b b", 2, 2.0 / 3},      // repeated words counted once each
        {u"a b c d e", u"c d e a b", 3, 0.6},  // a block moved
    };
    for (const Case& c : cases) {
        const QStringList reference = Words(c.reference);
        const QStringList candidate = Words(c.candidate);
        SCOPED_TRACE(QString::fromUtf16(c.reference).toStdString() + " / " +
                     QString::fromUtf16(c.candidate).toStdString());
        EXPECT_EQ(CommonWords(reference, candidate), c.common);
        // The length must not depend on which text is the reference.
        EXPECT_EQ(CommonWords(candidate, reference), c.common);
        EXPECT_DOUBLE_EQ(Agreement(reference, candidate), c.agreement);
    }
}

TEST(WordAgreement, DifferencesNameTheWordsWhereTheTextsPart) {
    const QStringList reference = Words(u"один два три чотири п'ять шість сім");
    EXPECT_EQ(Differences(reference, reference), QStringLiteral("the same words"));
    // Case matters, so ЧОТИРИ replaces чотири. Positions count the reference's words from 0, and
    // position 7 is the end of its seven words. The last lead-in includes шість although the
    // candidate lacks it, as it is cut from the reference.
    EXPECT_EQ(Differences(reference, Words(u"один два три ЧОТИРИ п'ять сім вісім")),
              QStringLiteral("after «один два три» at word 3: the reference has «чотири», the "
                             "candidate «ЧОТИРИ»\n"
                             "after «три чотири п'ять» at word 5: the reference has «шість», the "
                             "candidate «»\n"
                             "after «п'ять шість сім» at word 7: the reference has «», the "
                             "candidate «вісім»"));
    // An added first word has nothing before it, so the lead-in is empty. The limit of 1 is met
    // exactly here, since the rest agrees.
    EXPECT_EQ(Differences(reference, Words(u"нуль один два три чотири п'ять шість сім"), 1),
              QStringLiteral("after «» at word 0: the reference has «», the candidate «нуль»"));
}

}  // namespace
