#include "core/SystemFormats.h"

#include <QLocale>
#include <QRegularExpression>

namespace systemformats {
namespace {
QString FromEnvironment(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}
}  // namespace

QString ShortDateFormat() {
    return FromEnvironment("TAVRIN_SHORT_DATE_FORMAT",
                           QLocale::system().dateFormat(QLocale::ShortFormat));
}

QString LongTimeFormat() {
    // Qt's long time format names the time zone; a time of day in a journal has none.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return FromEnvironment("TAVRIN_LONG_TIME_FORMAT", format.trimmed());
}

QString FormatShortDate(TDateTime value) {
    return datetime::ToQDateTime(value).date().toString(ShortDateFormat());
}

QString FormatLongTime(TDateTime value) {
    return datetime::ToQTime(value).toString(LongTimeFormat());
}

}  // namespace systemformats
