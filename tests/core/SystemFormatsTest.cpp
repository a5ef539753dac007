/*
 * Checks the date and time formats derived from a given QLocale, and the two environment variables
 * that replace them. Formats are compared either as strings or by what they make of one fixed date
 * and time.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTime>

#include "core/SystemFormats.h"

namespace {

// Day 14 cannot pass for a month, and month 3 and hour 9 have one digit, so both the order and the
// zero padding show: 14.03.2005 against 3/14/2005.
const QDate MarchFourteenth(2005, 3, 14);
const QTime MorningTime(9, 5, 7);

TEST(SystemFormats, TheCLocaleGivesNumericDatesAndTwentyFourHourTimes) {
    EXPECT_EQ(systemformats::ShortDateFormatOf(QLocale::c()), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(systemformats::LongTimeFormatOf(QLocale::c()), QStringLiteral("HH:mm:ss"));
}

TEST(SystemFormats, EveryLocaleGivesAFourDigitYear) {
    const struct {
        QLocale::Language Language;
        QLocale::Territory Territory;
        const char* Date;
    } cases[] = {
        {QLocale::Ukrainian, QLocale::Ukraine, "14.03.2005"},
        {QLocale::Russian, QLocale::Russia, "14.03.2005"},
        {QLocale::German, QLocale::Germany, "14.03.2005"},
        {QLocale::English, QLocale::UnitedStates, "3/14/2005"},
        {QLocale::English, QLocale::UnitedKingdom, "14/03/2005"},
    };
    for (const auto& c : cases) {
        const QLocale locale(c.Language, c.Territory);
        EXPECT_EQ(MarchFourteenth.toString(systemformats::ShortDateFormatOf(locale)),
                  QString::fromUtf8(c.Date))
            << locale.name().toStdString();
    }
}

TEST(SystemFormats, TheUkrainianLongTimeHasNoTimeZone) {
    const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
    EXPECT_EQ(MorningTime.toString(systemformats::LongTimeFormatOf(ukrainian)),
              QStringLiteral("09:05:07"));
}

TEST(SystemFormats, TheEnvironmentPinsBothFormats) {
    // The variables belong to the whole process, so they are removed at the end; the EXPECT checks
    // carry on after a failure and so still reach that cleanup.
    qputenv("TAVRIN_SHORT_DATE_FORMAT", "yyyy-MM-dd");
    qputenv("TAVRIN_LONG_TIME_FORMAT", "H.mm");
    EXPECT_EQ(systemformats::ShortDateFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(systemformats::LongTimeFormat(), QStringLiteral("H.mm"));
    qunsetenv("TAVRIN_SHORT_DATE_FORMAT");
    qunsetenv("TAVRIN_LONG_TIME_FORMAT");
}

}  // namespace
