// The binary value encoding: tags, integer widths, strings, sets, floats and damaged input.

#include <gtest/gtest.h>

#include "Printers.h"

#include "editor/model/streaming/ValueStream.h"

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

struct IntegerCase {
    qint32 value;
    const char* bytes;
};

class IntegerEncoding : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerEncoding, UsesTheSmallestTagAndReadsBack) {
    TMvWriter writer;
    writer.WriteInteger(GetParam().value);
    // Both sides are turned into hex text so that a failure prints readable bytes.
    EXPECT_EQ(writer.Data().toHex(), Hex(GetParam().bytes).toHex());
    TMvReader reader(writer.Data());
    EXPECT_EQ(reader.ReadInteger(), GetParam().value);
    // Reaching the end shows that the reader consumed exactly what was written.
    EXPECT_TRUE(reader.AtEnd());
}

// The values sit on both sides of each width limit. Tag 02 carries one byte, 03 two and 04 four,
// low byte first, so 128 no longer fits one signed byte and becomes 03 80 00. The minimum is
// written as a subtraction because 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(ValueStream, IntegerEncoding,
                         testing::Values(IntegerCase{0, "0200"}, IntegerCase{127, "027f"},
                                         IntegerCase{-128, "0280"}, IntegerCase{128, "038000"},
                                         IntegerCase{-129, "037fff"}, IntegerCase{32767, "03ff7f"},
                                         IntegerCase{32768, "0400800000"},
                                         IntegerCase{-32769, "04ff7fffff"},
                                         IntegerCase{-2147483647 - 1, "0400000080"}));

struct StringCase {
    QString text;
    QByteArray bytes;
};

class StringEncoding : public testing::TestWithParam<StringCase> {};

TEST_P(StringEncoding, PicksShortLongOrWideAndReadsBack) {
    TMvWriter writer;
    writer.WriteString(GetParam().text);
    EXPECT_EQ(writer.Data().toHex(), GetParam().bytes.toHex());
    TMvReader reader(writer.Data());
    EXPECT_EQ(reader.ReadString(), GetParam().text);
    EXPECT_TRUE(reader.AtEnd());
}

// Tag 06 has a one-byte length, so 255 is its limit and 256 characters switch to tag 0c with a
// four-byte length. Cyrillic text fits the short form at one byte per letter.
INSTANTIATE_TEST_SUITE_P(
    ValueStream, StringEncoding,
    testing::Values(StringCase{QStringLiteral("abc"), Hex("0603616263")},
                    StringCase{QString(), Hex("0600")},
                    StringCase{QStringLiteral("Обычный"), Hex("0607cee1fbf7edfbe9")},
                    StringCase{QString(255, u'x'), Hex("06ff") + QByteArray(255, 'x')},
                    StringCase{QString(256, u'x'), Hex("0c00010000") + QByteArray(256, 'x')},
                    // A character outside Windows-1251 would be lost as ANSI: a wide string.
                    StringCase{QStringLiteral("a\u263A"), Hex("1202000000"
                                                              "6100"
                                                              "3a26")}));

TEST(ValueStream, WideStringCountsCharacters) {
    TMvWriter writer;
    // The count is 3 although six bytes follow, two per character with the low byte first. This
    // call writes the wide form even for text that would fit the short one.
    writer.WriteWideString(QStringLiteral("Аб\r"));
    EXPECT_EQ(writer.Data().toHex(), Hex("1203000000"
                                         "1004"
                                         "3104"
                                         "0d00")
                                         .toHex());
}

TEST(ValueStream, ScalarTags) {
    TMvWriter writer;
    writer.WriteBoolean(false);
    writer.WriteBoolean(true);
    writer.WriteIdent("muInches");
    writer.WriteListBegin();
    writer.WriteListEnd();
    writer.WriteSingle(1.5f);
    writer.WriteFloat(1.0);
    // The booleans are bare tags, 08 for false and 09 for true, with no value byte. The identifier
    // has a one-byte length, here 8. The last value is a ten-byte extended float with the mantissa
    // first and the exponent at the end.
    EXPECT_EQ(writer.Data().toHex(), Hex("0809"
                                         "07086d75496e63686573"
                                         "0100"
                                         "0f0000c03f"
                                         "05"
                                         "0000000000000080ff3f")
                                         .toHex());
}

TEST(ValueStream, ExtendedFloatsRoundTrip) {
    for (const double value : {0.0, 1.0, -2.5, 1e-300, 123456.789, 3.4e38}) {
        TMvWriter writer;
        writer.WriteFloat(value);
        TMvReader reader(writer.Data());
        // Exact equality is right here: the extended format has more mantissa and exponent bits
        // than a double, so nothing is rounded.
        EXPECT_EQ(reader.ReadFloat(), value);
    }
}

// A member's number is its position in this list, so 0 is fpBold and 2 is fpStriceout.
const TMvEnumInfo& Fonts() {
    static const TMvEnumInfo type{"TMvFontProperties", {"fpBold", "fpItalic", "fpStriceout"}};
    return type;
}

TEST(ValueStream, SetWritesMemberNamesInOrderClosedByAnEmptyName) {
    TMvSet set;
    set.set(2).set(0);
    TMvWriter writer;
    writer.WriteSet(set, Fonts());
    // Member 2 was set first, yet the names come out in member order. Lengths stand in separate
    // literals because the f of the names is a hex digit and would join the escape.
    EXPECT_EQ(writer.Data(), Hex("0b") +
                                 "\x06"
                                 "fpBold"
                                 "\x0b"
                                 "fpStriceout" +
                                 Hex("00"));
    TMvReader reader(writer.Data());
    EXPECT_EQ(reader.ReadSet(Fonts()), set);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(ValueStream, SetWithAnUnknownMemberIsRefusedAfterTheWholeSet) {
    // The unknown name comes first, so the reader has to pass fpItalic and the closing zero before
    // it throws. The integer 5 after the set shows where it stopped.
    const QByteArray bytes = Hex("0b") +
                             "\x04"
                             "fpNo"
                             "\x08"
                             "fpItalic" +
                             Hex("00") + Hex("0205");
    TMvReader reader(bytes);
    try {
        reader.ReadSet(Fonts());
        FAIL() << "an unknown member was accepted";
    } catch (const EMvReadError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid property value"));
    }
    EXPECT_EQ(reader.ReadInteger(), 5);  // the rest of the set was consumed
}

TEST(ValueStream, WrongTagIsAnInvalidValue) {
    // These bytes are a valid integer, but a set was asked for.
    TMvReader reader(Hex("0205"));
    try {
        reader.ReadSet(Fonts());
        FAIL();
    } catch (const EMvReadError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid property value"));
    }
}

TEST(ValueStream, TruncatedInputIsAReadError) {
    // The inputs end before the tag, inside an integer, inside a string of declared length 5,
    // after a huge wide count, after a length of 16 with no data, and inside a float. A declared
    // length must be checked against the bytes that remain.
    for (const char* hex : {"", "03ff", "0605616263", "12ffffff7f4100", "0c10000000", "05000000"}) {
        TMvReader reader(Hex(hex));
        EXPECT_THROW(reader.SkipValue(), EMvReadError) << hex;
        // The first reader has already moved on, so the second check starts afresh.
        TMvReader again(Hex(hex));
        EXPECT_THROW(again.ReadString(), EMvReadError) << hex;
    }
}

TEST(ValueStream, SkipValueSkipsNestedLists) {
    const QByteArray bytes =
        Hex("01"
            "0201"
            "01"
            "0603616263"
            "00"
            "1201000000"
            "4100"
            "00"
            "0207");
    TMvReader reader(bytes);
    // One call passes the outer list with its inner list and strings, and stops before the 7.
    reader.SkipValue();
    EXPECT_EQ(reader.ReadInteger(), 7);
}

TEST(ValueStream, DeepNestingIsRefusedNotRecursed) {
    // Each byte opens another list. Recursing without a limit could exhaust the stack and end the
    // process, so the depth has to be refused with an ordinary read error.
    TMvReader reader(QByteArray(100000, '\x01'));
    EXPECT_THROW(reader.SkipValue(), EMvReadError);
}

}  // namespace
