/*
 * Converts between twips and the units people read, and between special characters and their caret
 * escapes. Both escape directions search the one table from Symbols(), so a row added there works
 * each way. The tables are function-local statics, built at the first call and handed out by
 * reference.
 */
#include "editor/model/document/Units.h"

#include <QLocale>
#include <cmath>

namespace mvunits {

const TMvEnumInfo& MeasurementUnitType() {
    static const TMvEnumInfo type{
        "TMvMeasurementUnit",
        {"muCentimeters", "muInches", "muMillimeters", "muPicas", "muPoints"}};
    return type;
}

const TMvUnitParams& Params(TMvMeasurementUnit unit) {
    static const std::array<TMvUnitParams, 5> table{{
        {QStringLiteral("Сантиметры"), QStringLiteral(" см"), 567, 0.1},
        {QStringLiteral("Дюймы"), QStringLiteral("\""), 1440, 0.1},
        {QStringLiteral("Милиметры"), QStringLiteral(" мм"), 57, 1.0},
        {QStringLiteral("Пики"), QStringLiteral(" пк"), 240, 0.1},
        {QStringLiteral("Пункты"), QStringLiteral(" п"), 20, 0.5},
    }};
    // Clamping keeps at() from throwing on a number outside the enum: 7 gives the points row and
    // -1 the centimetres row.
    return table.at(static_cast<size_t>(std::clamp(static_cast<int>(unit), 0, 4)));
}

TMvMeasurementUnit DefaultUnit() {
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? muInches : muCentimeters;
}

int TwipsFromMm(double mm) {
    return static_cast<int>(std::lround(mm * 1440.0 / 25.4));
}

int MmFromTwips(int twips) {
    // Rounds to whole millimetres, so small lengths vanish: 20 twips is about 0.35 mm and gives 0,
    // while 567 twips gives 10.
    return static_cast<int>(std::lround(twips * 25.4 / 1440.0));
}

const std::array<SymbolRec, 6>& Symbols() {
    static const std::array<SymbolRec, 6> table{{
        {Tab, u't', QStringLiteral("Табуляция")},
        {NonBreakingSpace, u's', QStringLiteral("Неразрывный пробел")},
        {LineBreak, u'|', QStringLiteral("Разрыв строки")},
        {SoftHyphen, u'-', QStringLiteral("Мягкий перенос")},
        {NonBreakingHyphen, u'~', QStringLiteral("Неразрывный дефис")},
        {u'^', u'^', QStringLiteral("Символ крышки ^")},
    }};
    return table;
}

QString ToInternal(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'^') {
            result += text[i];
            continue;
        }
        // A caret that ends the text has no letter to go with it and is dropped.
        if (++i >= text.size()) {
            break;
        }
        for (const SymbolRec& s : Symbols()) {
            // The match is case-sensitive, so "^T" does not give a tab.
            if (s.letter == text[i]) {
                result += s.character;
                break;
            }
        }
    }
    return result;
}

QString FromInternal(const QString& text) {
    QString result;
    for (const QChar c : text) {
        const auto it = std::find_if(Symbols().begin(), Symbols().end(),
                                     [c](const SymbolRec& s) { return s.character == c; });
        if (it == Symbols().end()) {
            result += c;
        } else {
            // The caret has a row of its own and comes out doubled, so ToInternal gives back the
            // exact text passed in here.
            result += u'^';
            result += it->letter;
        }
    }
    return result;
}

}  // namespace mvunits
