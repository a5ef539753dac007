/*
 * Converts text between UTF-16 and two 8-bit code pages by table lookup. Only the upper 128
 * characters of a page are written out; the full decoding table and the reverse table are derived
 * from them on first use and then shared, unchanged, by later calls. Decoding indexes by byte and
 * encoding by UTF-16 code unit, so the length in units equals the length in bytes both ways.
 * Encode and CanEncode share one per-character test, so CanEncode is true exactly when Encode
 * would substitute nothing.
 */
#include "platform/text/CodePage.h"

#include <array>
#include <memory>

namespace codepage {
namespace {

using UpperHalf = std::array<char16_t, 128>;

// Bytes 0x80..0xFF; the lower half is ASCII in both pages.
constexpr UpperHalf kWindows1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Position is meaning here: entry i is the character of byte 0x80 + i, so entries cannot be
// reordered or dropped.
constexpr UpperHalf kCp866 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

const UpperHalf& TableOf(CodePage page) {
    return page == CodePage::Windows1251 ? kWindows1251 : kCp866;
}

// The reverse of a table: one byte per UTF-16 code unit (0 where the page has none), built once
// per page, so that encoding is a single lookup per character.
using Reverse = std::array<unsigned char, 0x10000>;

// Inverts a table: entry 0 of kCp866 is 0x0410, so reverse[0x0410] becomes 0x80. Stored bytes
// start at 0x80, which leaves 0 free to mean "none". A character listed twice would keep only its
// last byte.
std::unique_ptr<Reverse> BuildReverse(const UpperHalf& table) {
    auto reverse = std::make_unique<Reverse>();
    reverse->fill(0);
    for (int i = 0; i < 128; ++i) {
        (*reverse)[table[i]] = static_cast<unsigned char>(0x80 + i);
    }
    return reverse;
}

// The first call builds both pages' tables, whichever is asked for; initialisation of local
// statics is thread-safe, and the returned reference outlives the call.
const Reverse& ReverseOf(CodePage page) {
    static const auto windows1251 = BuildReverse(kWindows1251);
    static const auto cp866 = BuildReverse(kCp866);
    return page == CodePage::Windows1251 ? *windows1251 : *cp866;
}

bool EncodeChar(const Reverse& reverse, char16_t c, char* out) {
    // ASCII must be answered before the lookup, as the reverse table holds nothing below 0x80.
    // This also lets U+0000 encode as byte 0 and still count as found.
    if (c < 0x80) {
        *out = static_cast<char>(c);
        return true;
    }
    const unsigned char b = reverse[c];
    *out = static_cast<char>(b);
    // On false, *out already holds 0, so a caller that keeps the output has to overwrite it.
    return b != 0;
}

// Every byte's character, ASCII included, so that decoding is one lookup without a branch
// (text that mixes Cyrillic and ASCII would mispredict it at every change).
using WholeTable = std::array<char16_t, 256>;

WholeTable BuildWhole(const UpperHalf& table) {
    WholeTable whole{};
    for (int b = 0; b < 0x80; ++b) {
        whole[b] = static_cast<char16_t>(b);
    }
    // Starting at 0x80 makes the raw byte the index, with no offset to subtract when decoding.
    std::copy(table.begin(), table.end(), whole.begin() + 0x80);
    return whole;
}

const WholeTable& WholeOf(CodePage page) {
    static const WholeTable windows1251 = BuildWhole(kWindows1251);
    static const WholeTable cp866 = BuildWhole(kCp866);
    return page == CodePage::Windows1251 ? windows1251 : cp866;
}

}  // namespace

QString Decode(CodePage page, QByteArrayView bytes) {
    const WholeTable& table = WholeOf(page);
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    // Plain char may be signed; byte 0xC0 would then index the table at -64.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out[i] = table[in[i]];
    }
    return text;
}

QByteArray Encode(CodePage page, QStringView text, char replacement) {
    const Reverse& reverse = ReverseOf(page);
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    // A surrogate pair is looked up as two separate units, neither of which is in the tables, so
    // one such character yields two replacements.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!EncodeChar(reverse, text[i].unicode(), &out[i])) {
            out[i] = replacement;
        }
    }
    return bytes;
}

bool CanEncode(CodePage page, QStringView text) {
    const Reverse& reverse = ReverseOf(page);
    // EncodeChar writes through its pointer even when it fails, so it needs a real target.
    char unused;
    for (const QChar c : text) {
        if (!EncodeChar(reverse, c.unicode(), &unused)) {
            return false;
        }
    }
    // Reached for empty text too.
    return true;
}

}  // namespace codepage
