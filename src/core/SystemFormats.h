#pragma once

#include "core/DateTime.h"

#include <QString>

// The "system" short date and long time formats in one place. They follow the desktop's
// locale; TAVRIN_SHORT_DATE_FORMAT and TAVRIN_LONG_TIME_FORMAT (Qt format strings) pin them,
// so that tests and installations do not depend on the machine's locale.
namespace systemformats {

QString ShortDateFormat();
QString LongTimeFormat();

QString FormatShortDate(TDateTime value);
QString FormatLongTime(TDateTime value);

}  // namespace systemformats
