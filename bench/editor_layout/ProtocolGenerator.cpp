/*
 * Builds sample RTF by arithmetic alone, so a given page count yields the same bytes on each call.
 * ProtocolRtf appends to one byte array and passes its loop index n to Speech and Table, which
 * derive lengths and seeds from it for Sentence, where the words are picked. Paragraphs reset
 * their formatting with \pard and \plain, so bold or centring from one does not leak into the
 * next.
 */
#include "ProtocolGenerator.h"

namespace {

// Windows-1251 escapes of Ukrainian words a protocol is made of.
const char* const Words[] = {
    "\\'f1\\'f3\\'e4",                                     // суд
    "\\'ef\\'ee\\'e7\\'e8\\'e2\\'e0\\'f7",                 // позивач
    "\\'e2\\'b3\\'e4\\'ef\\'ee\\'e2\\'b3\\'e4\\'e0\\'f7",  // відповідач
    "\\'f1\\'e2\\'b3\\'e4\\'ee\\'ea",                      // свідок
    "\\'e7\\'e0\\'ff\\'e2\\'e8\\'e2",                      // заявив
    "\\'f9\\'ee",                                          // що
    "\\'ef\\'f0\\'ee\\'f2\\'ee\\'ea\\'ee\\'eb",            // протокол
    "\\'e7\\'e0\\'f1\\'b3\\'e4\\'e0\\'ed\\'ed\\'ff",       // засідання
    "\\'e4\\'ee\\'e3\\'ee\\'e2\\'b3\\'f0",                 // договір
    "\\'e2\\'b3\\'e4",                                     // від
    "12.03.2024",
    "\\'f0\\'ee\\'ea\\'f3",                                     // року
    "\\'ef\\'b3\\'e4\\'f2\\'e2\\'e5\\'f0\\'e4\\'e6\\'f3\\'ba",  // підтверджує
    "\\'ee\\'e1\\'f1\\'f2\\'e0\\'e2\\'e8\\'ed\\'e8",            // обставини
    "\\'f1\\'ef\\'f0\\'e0\\'e2\\'e8",                           // справи
    "\\'b3",                                                    // і
};
constexpr int WordCount = sizeof(Words) / sizeof(Words[0]);

QByteArray Sentence(int seed, int words) {
    QByteArray s;
    for (int i = 0; i < words; ++i) {
        if (i > 0) {
            s += ' ';
        }
        // The offset i * (i + 3) is even, so a sentence draws only on even or only on odd entries:
        // seed 1 takes 7, 11, 1, 9. A negative seed could index before the array.
        s += Words[(seed * 7 + i * 3 + i * i) % WordCount];
    }
    return s + ". ";
}

QByteArray Speech(int n) {
    QByteArray p = "\\pard\\plain\\qj\\fi567\\sa60\\f0\\fs24 {\\b ";
    p += n % 3 == 0 ? "\\'d1\\'f3\\'e4\\'e4\\'ff:" : "\\'cf\\'ee\\'e7\\'e8\\'e2\\'e0\\'f7:";
    p += "} ";
    const int sentences = 2 + n % 5;
    for (int s = 0; s < sentences; ++s) {
        // Only a third sentence is italic, so speeches with n % 5 == 0, which have two, get none.
        if (s == 2) {
            p += "{\\i " + Sentence(n + s, 6 + (n + s) % 9) + "}";
        } else {
            p += Sentence(n + s, 6 + (n + s) % 11);
        }
    }
    return p + "\\par\n";
}

QByteArray Table(int n) {
    QByteArray t;
    for (int row = 0; row < 4; ++row) {
        // Each row repeats its definition because \trowd resets it. The \cellx values are right
        // edges in twips; 9300 fits the 9355 between the side margins (11906 - 1701 - 850).
        t += "\\trowd\\trgaph108\\trleft0"
             "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
             "\\clbrdrr\\brdrs\\brdrw10\\cellx2800"
             "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
             "\\clbrdrr\\brdrs\\brdrw10\\cellx6200"
             "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
             "\\clbrdrr\\brdrs\\brdrw10\\cellx9300\\pard\\intbl\\plain\\f0\\fs22 ";
        for (int cell = 0; cell < 3; ++cell) {
            t += Sentence(n + row * 3 + cell, 2 + (row + cell) % 4) + "\\cell ";
        }
        t += "\\row\n";
    }
    return t;
}

}  // namespace

QByteArray ProtocolRtf(int pages) {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}"
        "{\\f1\\fswiss\\fcharset204 Arial;}}"
        "\\paperw11906\\paperh16838\\margl1701\\margr850\\margt1134\\margb1134\n"
        "\\pard\\plain\\qc\\sa240\\b\\f0\\fs28 \\'cf\\'d0\\'ce\\'d2\\'ce\\'ca\\'ce\\'cb "
        "\\'f1\\'f3\\'e4\\'ee\\'e2\\'ee\\'e3\\'ee "
        "\\'e7\\'e0\\'f1\\'b3\\'e4\\'e0\\'ed\\'ed\\'ff\\par\n";
    // About eleven speeches fill a page.
    const int speeches = pages * 11;
    for (int n = 0; n < speeches; ++n) {
        if (n % 20 == 0) {
            rtf += "\\pard\\plain\\keepn\\qc\\sb240\\sa120\\b\\f1\\fs26 " +
                   QByteArray::number(n / 20 + 1) + ". " + Sentence(n, 4) + "\\par\n";
        }
        rtf += Speech(n);
        // The first table follows n = 45, so four pages (44 speeches) have none. The next
        // paragraph's \pard ends the table text.
        if (n % 90 == 45) {
            rtf += Table(n);
        }
    }
    // \sectd clears the section settings, so the landscape section states its own size, with width
    // and height swapped, and margins.
    rtf +=
        "\\sect\\sectd\\lndscpsxn\\pgwsxn16838\\pghsxn11906\\margl1134\\margr1134\\margt850"
        "\\margb850\\pard\\plain\\f0\\fs24 ";
    rtf += Sentence(1, 30) + "\\par\n}";
    return rtf;
}
