// Run once per locale of the environment (LC_ALL), with the formats not pinned: the desktop's
// locale must give a court date with four-digit year and numeric month, and a time of day
// without time zone, whether it is Ukrainian or the C or POSIX locale.
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/DateTime.h"
#include "core/SystemFormats.h"

namespace {

TEST(DesktopFormats, CourtDatesHaveFourDigitYearsAndNumericMonths) {
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("TAVRIN_SHORT_DATE_FORMAT"));
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("TAVRIN_LONG_TIME_FORMAT"));
    const TDateTime value = datetime::FromQDateTime(QDateTime(QDate(2005, 3, 14), QTime(9, 5, 7)));
    EXPECT_EQ(systemformats::FormatShortDate(value), QStringLiteral("14.03.2005"));
    EXPECT_EQ(systemformats::FormatLongTime(value), QStringLiteral("09:05:07"));
}

}  // namespace
