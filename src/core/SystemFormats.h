#pragma once

#include "core/DateTime.h"

#include <QLocale>
#include <QString>

// The "system" short date and long time formats in one place. They follow the desktop's
// locale, with two changes that a court document needs: the year always has four digits, and
// the C or POSIX locale (which has English month names) gives dd.MM.yyyy and HH:mm:ss.
// TAVRIN_SHORT_DATE_FORMAT and TAVRIN_LONG_TIME_FORMAT (Qt format strings) pin them, so that
// tests and installations do not depend on the machine's locale.
namespace systemformats {

QString ShortDateFormat();
QString LongTimeFormat();

// The formats a locale gives, before the environment's pins.
QString ShortDateFormatOf(const QLocale& locale);
QString LongTimeFormatOf(const QLocale& locale);

QString FormatShortDate(TDateTime value);
QString FormatLongTime(TDateTime value);

}  // namespace systemformats
