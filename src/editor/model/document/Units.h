#pragma once

#include <QString>
#include <array>

#include "editor/model/streaming/ValueStream.h"

// Measurement units of the editor's dialogs and rulers; all model lengths are twips.
enum TMvMeasurementUnit : int { muCentimeters, muInches, muMillimeters, muPicas, muPoints };

struct TMvUnitParams {
    QString name;
    QString suffix;
    int twipsPerUnit;
    double step;  // of spin controls
};

// The special characters of paragraph text and their escapes in find and replace texts.
struct SymbolRec {
    QChar character;
    QChar letter;  // after "^"
    QString displayName;
};

namespace mvunits {

inline constexpr QChar ParagraphMark = u'\r';
inline constexpr QChar Tab = u'\t';
inline constexpr QChar NonBreakingSpace = u'\u00A0';
inline constexpr QChar LineBreak = u'\v';
inline constexpr QChar SoftHyphen = u'\u001F';
inline constexpr QChar NonBreakingHyphen = u'\u001E';
inline constexpr QChar ObjectPlaceholder = u'\uFFFC';
inline constexpr QChar ObjectTextBegin = u'\u0013';
inline constexpr QChar ObjectTextEnd = u'\u0015';

const TMvEnumInfo& MeasurementUnitType();
const TMvUnitParams& Params(TMvMeasurementUnit unit);
// The unit of a new document: inches where the locale measures in U.S. units.
TMvMeasurementUnit DefaultUnit();

int TwipsFromMm(double mm);
int MmFromTwips(int twips);

// The six special characters, in their fixed order.
const std::array<SymbolRec, 6>& Symbols();
// "^t" and the like become their characters; an unknown "^x" is dropped.
QString ToInternal(const QString& text);
// Special characters become "^" and their letter.
QString FromInternal(const QString& text);

}  // namespace mvunits
