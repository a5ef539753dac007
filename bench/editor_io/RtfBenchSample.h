#pragma once

// The 200-page RTF document of the reader and writer benchmarks (about 1 MB of formatted
// Ukrainian text with tables), and a document's body repeated up to about 50 MB.

#include <QByteArray>

namespace rtfbench {

inline constexpr int Pages = 200;

// One page (about 5 KB): a heading, paragraphs of justified text with bold, italic, underlined and
// coloured runs in Windows-1251 bytes, and a small table of three rows.
inline QByteArray Page(int number) {
    static const QByteArray sentence =
        "\\'d1\\'f3\\'e4\\'e4\\'ff \\'ee\\'e3\\'ee\\'eb\\'ee\\'f1\\'e8\\'e2 "
        "\\'f1\\'ea\\'eb\\'e0\\'e4 "
        "\\'f1\\'f3\\'e4\\'f3 \\'f2\\'e0 \\'f0\\'ee\\'e7'\\'ff\\'f1\\'ed\\'e8\\'e2 \\'f1\\'f2\\'ee"
        "\\'f0\\'ee\\'ed\\'e0\\'ec \\'bf\\'f5\\'ed\\'b3 \\'EF\\'f0\\'e0\\'e2\\'e0. ";
    QByteArray page;
    page +=
        "\\pard\\plain\\s1\\qc\\sb240\\sa120\\b\\fs28 \\'d1\\'f2\\'ee\\'f0\\'b3\\'ed\\'ea\\'e0 " +
        QByteArray::number(number) + "\\par\n";
    for (int p = 0; p < 4; ++p) {
        page += "\\pard\\plain\\qj\\fi567\\sa120\\f0\\fs24 ";
        for (int s = 0; s < 5; ++s) {
            switch ((p + s) % 4) {
                case 0:
                    page += "{\\b " + sentence + "}";
                    break;
                case 1:
                    page += "{\\i\\cf2 " + sentence + "}";
                    break;
                case 2:
                    page += "{\\ul\\f1 " + sentence + "}";
                    break;
                default:
                    page += sentence;
            }
        }
        page += "\\par\n";
    }
    for (int row = 0; row < 3; ++row) {
        page +=
            "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx3000"
            "\\clbrdrt\\brdrs\\brdrw10\\cellx6000\\cellx9000\\pard\\intbl\\plain\\fs20 ";
        for (int cell = 0; cell < 3; ++cell) {
            page += "\\'ca\\'ee\\'eb\\'ee\\'ed\\'ea\\'e0 " + QByteArray::number(cell) + "\\cell ";
        }
        page += "\\row\n";
    }
    page += "\\pard\\page\\par\n";
    return page;
}

inline QByteArray Document() {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}"
        "{\\f1\\fswiss\\fcharset204 "
        "Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\qc\\b\\fs28 heading 1;}}"
        "\\paperw11906\\paperh16838\\margl1701\\margr850\\margt1134\\margb1134\n";
    for (int page = 1; page <= Pages; ++page) {
        rtf += Page(page);
    }
    rtf += "}";
    return rtf;
}

inline constexpr qsizetype LargeSize = 50 * 1024 * 1024;

// The document's header, then its body (from the first \pard to the closing brace) repeated
// until the document holds about 50 MB.
inline QByteArray RepeatedBody(const QByteArray& rtf) {
    const qsizetype bodyStart = rtf.indexOf("\\pard");
    const qsizetype bodyEnd = rtf.lastIndexOf('}');
    if (bodyStart < 0 || bodyEnd <= bodyStart) {
        return {};
    }
    const QByteArray body = rtf.mid(bodyStart, bodyEnd - bodyStart);
    QByteArray large = rtf.left(bodyStart);
    large.reserve(LargeSize + rtf.size());
    while (large.size() < LargeSize) {
        large += body;
    }
    return large + rtf.mid(bodyEnd);
}

}  // namespace rtfbench
