/*
 * Works out where a page number stands on the paper and how its font is described to the user.
 */
#include "editor/print/PageNum.h"

#include <QStringList>

QFont TPageNum::DefaultFont() {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(10);
    return font;
}

QPoint TPageNum::Anchor(const TMvPageGeometry& page) const {
    constexpr int topBaseline = 228;  // 4 mm
    const int leftMargin = page.text.left;
    const int rightMargin = page.paperWidth - page.text.right;
    const int y = AtBottom ? page.text.bottom : topBaseline;
    // The middle is that of the text area, not of the paper: width 11906 with margins 1701 and 567
    // gives (11906 + 1701 - 567) / 2 = 6520. Any value other than left or centre counts as right.
    switch (Align) {
        case alLeft:
            return {leftMargin, y};
        case alCentre:
            return {qRound((page.paperWidth + leftMargin - rightMargin) / 2.0), y};
        default:
            return {page.paperWidth - rightMargin, y};
    }
}

QString TPageNum::Describe(const QFont& font) {
    // The size is rounded to whole points, so 10.5 reads as 11.
    QString text = QStringLiteral("%1, %2").arg(font.family()).arg(qRound(font.pointSizeF()));
    const std::pair<bool, const char16_t*> styles[] = {{font.bold(), u"Жирный"},
                                                       {font.italic(), u"Курсив"},
                                                       {font.underline(), u"Подчеркнутый"},
                                                       {font.strikeOut(), u"Зачеркнутый"}};
    for (const auto& [set, name] : styles) {
        if (set) {
            text += QStringLiteral(", ") + QString::fromUtf16(name);
        }
    }
    return text;
}
