/*
 * Checks the single-byte code pages in both directions, taking the system's iconv as the
 * independent reference. Each PageCase feeds two parameterised tests, one walking all 256 byte
 * values and one converting a whole sample text. The plain tests at the end pin what those leave
 * open: an unassigned byte and characters the page lacks.
 */
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

using codepage::CodePage;

namespace {

// The character glibc's iconv gives for one byte, or -1 where it has none.
int IconvDecode(const char* page, unsigned char byte) {
    // Naming the byte order keeps iconv from writing a byte order mark, which would upset the
    // two-byte length check below.
    iconv_t cd = iconv_open("UTF-16LE", page);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return -2;
    }
    char in[1] = {static_cast<char>(byte)};
    char out[4] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || outLeft != 2) {
        return -1;
    }
    // Low byte first: 16 21 gives 0x2116. The casts stop a byte such as A0 from being
    // sign-extended where char is signed.
    return static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8);
}

struct PageCase {
    CodePage page;
    const char* iconvName;
    QString sample;        // a text in the page
    QByteArray sampleBytes;  // its bytes
};

class CodePageTableTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(CodePageTableTest, EveryByteDecodesLikeIconvAndEncodesBack) {
    const PageCase& c = GetParam();
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, static_cast<char>(b));
        const QString decoded = codepage::Decode(c.page, byte);
        ASSERT_EQ(decoded.size(), 1) << "byte " << b;
        const int expected = IconvDecode(c.iconvName, static_cast<unsigned char>(b));
        ASSERT_NE(expected, -2) << "iconv lacks " << c.iconvName;
        // Where iconv has no character, only the single-character result and the round trip are
        // checked.
        if (expected >= 0) {
            EXPECT_EQ(decoded.at(0).unicode(), expected) << "byte " << b;
        }
        EXPECT_EQ(codepage::Encode(c.page, decoded), byte) << "byte " << b;
    }
}

TEST_P(CodePageTableTest, SampleTextBothWays) {
    const PageCase& c = GetParam();
    EXPECT_EQ(codepage::Decode(c.page, c.sampleBytes), c.sample);
    EXPECT_EQ(codepage::Encode(c.page, c.sample), c.sampleBytes);
    EXPECT_TRUE(codepage::CanEncode(c.page, c.sample));
}

// The literals are split after \xB9 and \xFC because a hex escape would otherwise swallow the
// digit 1 that follows.
INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageTableTest,
    ::testing::Values(
        PageCase{CodePage::Windows1251, "CP1251", QStringLiteral("Справа №1 вiд Їїєґ"),
                 QByteArray("\xD1\xEF\xF0\xE0\xE2\xE0 \xB9" "1 \xE2i\xE4 \xAF\xBF\xBA\xB4")},
        PageCase{CodePage::Cp866, "CP866", QStringLiteral("Суд №1 Її"),
                 QByteArray("\x91\xE3\xA4 \xFC" "1 \xF4\xF5")}));

TEST(CodePage, UnassignedWindows1251ByteIsTheC1Control) {
    EXPECT_EQ(codepage::FromAnsi(QByteArray("\x98")), QString(QChar(0x98)));
}

TEST(CodePage, CharactersOutsideThePageBecomeTheReplacement) {
    const QString text = QStringLiteral("a€✓b");  // € is in 1251, the check mark is not
    EXPECT_EQ(codepage::ToAnsi(text), QByteArray("a\x88?b"));
    // Code page 866 has no euro sign either, so both characters become the given '_', one byte
    // each.
    EXPECT_EQ(codepage::Encode(CodePage::Cp866, text, '_'), QByteArray("a__b"));
    EXPECT_FALSE(codepage::CanEncode(CodePage::Windows1251, text));
}

}  // namespace
