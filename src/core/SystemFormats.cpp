#include "core/SystemFormats.h"

#include <QRegularExpression>

namespace systemformats {
namespace {

const QString CShortDateFormat = QStringLiteral("dd.MM.yyyy");
const QString CLongTimeFormat = QStringLiteral("HH:mm:ss");

QString FromEnvironment(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The C and POSIX locales: Qt's own defaults, with English month names.
bool IsCLocale(const QLocale& locale) {
    return locale.language() == QLocale::C;
}

// Every year field of a Qt date format ("y", "yy", "yyy") becomes "yyyy"; quoted text stays.
QString WithFourDigitYear(const QString& format) {
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
        }
        if (quoted || c != u'y') {
            result += c;
            ++i;
            continue;
        }
        while (i < format.size() && format[i] == u'y') {
            ++i;
        }
        result += QStringLiteral("yyyy");
    }
    return result;
}

}  // namespace

QString ShortDateFormatOf(const QLocale& locale) {
    if (IsCLocale(locale)) {
        return CShortDateFormat;
    }
    return WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString LongTimeFormatOf(const QLocale& locale) {
    if (IsCLocale(locale)) {
        return CLongTimeFormat;
    }
    // Qt's long time format names the time zone; a time of day in a journal has none.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return format.trimmed();
}

QString ShortDateFormat() {
    return FromEnvironment("TAVRIN_SHORT_DATE_FORMAT", ShortDateFormatOf(QLocale::system()));
}

QString LongTimeFormat() {
    return FromEnvironment("TAVRIN_LONG_TIME_FORMAT", LongTimeFormatOf(QLocale::system()));
}

QString FormatShortDate(TDateTime value) {
    return datetime::ToQDateTime(value).date().toString(ShortDateFormat());
}

QString FormatLongTime(TDateTime value) {
    return datetime::ToQTime(value).toString(LongTimeFormat());
}

}  // namespace systemformats
