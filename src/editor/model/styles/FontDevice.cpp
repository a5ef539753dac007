#include "editor/model/styles/FontDevice.h"

TMvFontMetrics TMvFixedFontDevice::Metrics(const TMvCharStyle& style) {
    const int em = style.Height() * 20;
    TMvFontMetrics m;
    m.charHeight = em * 23 / 20;  // a line is 115 % of the em
    m.descent = em / 4;
    m.baseLine = m.charHeight - m.descent;
    m.charSet = 204;  // Cyrillic
    m.family = style.FontName().contains(QStringLiteral("Courier"), Qt::CaseInsensitive) ? ffModern
                                                                                         : ffRoman;
    m.pitch = m.family == ffModern ? 1 : 2;
    return m;
}

int TMvFixedFontDevice::CharWidth(const TMvCharStyle& style, QChar c) {
    switch (c.unicode()) {
        case 0x000D:
        case 0x0013:
        case 0x0015:
        case 0x001F:
            return 0;
        default:
            break;
    }
    const int half = style.Height() * 10;
    return style.Bold() ? half + half / 10 : half;
}
