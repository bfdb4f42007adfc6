#include "daynumber/daynumber.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Date {
    int year, month, day;
    bool operator==(const Date&) const = default;
};

Date FromDayNumber(int n) {
    Date date{-1, -1, -1};
    gdate_daytodmy(n, &date.year, &date.month, &date.day);
    return date;
}

void PrintTo(const Date& d, std::ostream* os) {
    *os << d.year << "-" << d.month << "-" << d.day;
}

TEST(DayNumber, KnownDates) {
    const struct {
        Date date;
        int dayNumber;
    } cases[] = {
        {{1, 1, 1}, 0},         {{1970, 1, 1}, 719162},    {{1980, 1, 1}, 722814},
        {{1997, 1, 1}, 729024}, {{2000, 2, 29}, 730178},   {{2000, 3, 1}, 730179},
        {{1900, 3, 1}, 693654}, {{9999, 12, 31}, 3652058},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gdate_dmytoday(c.date.year, c.date.month, c.date.day), c.dayNumber);
        EXPECT_EQ(FromDayNumber(c.dayNumber), c.date);
    }
}

TEST(DayNumber, LeapYearsMonthsAndWeekdays) {
    EXPECT_EQ(gdi_isleap(2000), 1);
    EXPECT_EQ(gdi_isleap(1900), 0);
    EXPECT_EQ(gdi_isleap(2004), 1);
    EXPECT_EQ(gdi_isleap(2003), 0);
    EXPECT_EQ(gdate_monthdays(2, 2004), 29);
    EXPECT_EQ(gdate_monthdays(2, 1900), 28);
    EXPECT_EQ(gdate_monthdays(12, 2003), 31);
    EXPECT_EQ(gdate_monthdays(4, 2003), 30);
    EXPECT_EQ(gdate_weekday(0), 1);       // 1 January 1: a Monday
    EXPECT_EQ(gdate_weekday(729024), 3);  // 1 January 1997: a Wednesday
    EXPECT_EQ(gdate_weekday(719162), 4);  // 1 January 1970: a Thursday
}

// Every day of years 1 to 9999, walked forward one day at a time, against both directions.
TEST(DayNumber, RoundTripYears1To9999) {
    int expected = 0;
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= gdate_monthdays(month, year); ++day, ++expected) {
                const int n = gdate_dmytoday(year, month, day);
                ASSERT_EQ(n, expected) << year << "-" << month << "-" << day;
                ASSERT_EQ(FromDayNumber(n), (Date{year, month, day})) << n;
            }
        }
    }
}

TEST(DayNumber, ExactFarBeyondYear9999) {
    for (int n = 3652059; n <= 3100000 * 2; n += 997) {
        const Date date = FromDayNumber(n);
        ASSERT_GE(date.month, 1);
        ASSERT_LE(date.month, 12);
        ASSERT_GE(date.day, 1);
        ASSERT_LE(date.day, gdate_monthdays(date.month, date.year));
        ASSERT_EQ(gdate_dmytoday(date.year, date.month, date.day), n);
    }
    const Date last = FromDayNumber(INT_MAX);
    EXPECT_EQ(gdate_dmytoday(last.year, last.month, last.day), INT_MAX);
}

TEST(DayNumber, MonthOutsideTheTableStaysInside) {
    EXPECT_EQ(gdate_monthdays(0, 2004), 0);
    EXPECT_EQ(gdate_monthdays(13, 2004), 0);
    EXPECT_EQ(gdate_monthdays(-5, 2004), 0);
    EXPECT_EQ(gdate_monthdays(INT_MAX, 2004), 0);
    // Month 13 counts the whole year, like the first month of the next one.
    EXPECT_EQ(gdate_dmytoday(2003, 13, 1), gdate_dmytoday(2004, 1, 1));
    EXPECT_EQ(gdate_dmytoday(2004, 13, 1), gdate_dmytoday(2005, 1, 1));
    EXPECT_EQ(gdate_dmytoday(2004, 200, 1), gdate_dmytoday(2005, 1, 1));
    EXPECT_EQ(gdate_dmytoday(2004, 0, 1), gdate_dmytoday(2004, 1, 1));
    EXPECT_EQ(gdate_dmytoday(2004, INT_MIN, 1), gdate_dmytoday(2004, 1, 1));
}

TEST(DayNumber, NegativeDayNumbersGiveEarlierYears) {
    EXPECT_EQ(FromDayNumber(-1), (Date{0, 12, 31}));
    EXPECT_EQ(FromDayNumber(-366), (Date{0, 1, 1}));  // the year 0 is a leap year
    EXPECT_EQ(FromDayNumber(-367), (Date{-1, 12, 31}));
    for (int n : {-1, -366, -367, -146097, -1000000, INT_MIN}) {
        const Date date = FromDayNumber(n);
        ASSERT_GE(date.month, 1);
        ASSERT_LE(date.month, 12);
        ASSERT_GE(date.day, 1);
        ASSERT_LE(date.day, gdate_monthdays(date.month, date.year));
        EXPECT_EQ(gdate_dmytoday(date.year, date.month, date.day), n);
    }
    EXPECT_EQ(gdate_weekday(-1), 0);  // the Sunday before 1 January 1
    EXPECT_EQ(gdate_weekday(-2), 6);
    EXPECT_EQ(gdate_weekday(INT_MIN), ((int64_t{INT_MIN} + 1) % 7 + 7) % 7);
    EXPECT_EQ(gdate_weekday(INT_MAX), static_cast<int>((int64_t{INT_MAX} + 1) % 7));
}

TEST(DayNumber, NullOutputsAreSkipped) {
    int year = 0;
    gdate_daytodmy(730178, &year, nullptr, nullptr);
    EXPECT_EQ(year, 2000);
    int day = 0;
    gdate_daytodmy(730178, nullptr, nullptr, &day);
    EXPECT_EQ(day, 29);
    gdate_daytodmy(730178, nullptr, nullptr, nullptr);
}

}  // namespace
