#include "daynumber/daynumber.h"

#include <cstdint>

namespace {

constexpr int kMonthDaysTable[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The calendar repeats every 400 years; days and years before the year 1 are shifted into
// it by whole cycles so that every division below works on non-negative values.
constexpr int64_t kCycleDays = 146097;
constexpr int64_t kCycleYears = 400;

// Leap days in the years 1 .. years.
int64_t LeapDaysBefore(int64_t years) {
    return years / 4 - years / 100 + years / 400;
}

int64_t DaysBeforeMonth(int64_t year, int month) {
    int64_t sum = 0;
    for (int m = 1; m < month && m <= 12; ++m)
        sum += kMonthDaysTable[m - 1];
    if (month > 2 && gdi_isleap(static_cast<int>(year)))
        ++sum;
    return sum;
}

int64_t DayNumberOf(int64_t year, int month, int day) {
    int64_t cycles = 0;
    if (year < 1)
        cycles = (1 - year + kCycleYears - 1) / kCycleYears;
    const int64_t p = year + cycles * kCycleYears - 1;
    return p * 365 + LeapDaysBefore(p) + DaysBeforeMonth(year, month) + day - 1 -
           cycles * kCycleDays;
}

}  // namespace

int gdi_isleap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int gdate_dmytoday(int year, int month, int day) {
    return static_cast<int>(DayNumberOf(year, month, day));
}

void gdate_daytodmy(int dayNumber, int* year, int* month, int* day) {
    int64_t n = dayNumber;
    int64_t cycles = 0;
    if (n < 0)
        cycles = (-n + kCycleDays - 1) / kCycleDays;
    n += cycles * kCycleDays;

    // a counts the whole years before the date. Start at or above it (365.2425 days a year,
    // less at most 2 for the rounded leap days) and step back while the leap days of the
    // estimate do not fit.
    const int64_t byCommonYears = n / 365;
    const int64_t byMeanYears = (n + 2) * kCycleYears / kCycleDays + 1;
    int64_t a = byMeanYears < byCommonYears ? byMeanYears : byCommonYears;
    int64_t r = n - a * 365;
    while (r < LeapDaysBefore(a)) {
        --a;
        r += 365;
    }
    r -= LeapDaysBefore(a);

    const int64_t y = a + 1;
    int m = 1;
    for (; m < 12; ++m) {
        const int length = gdate_monthdays(m, static_cast<int>(y));
        if (r < length)
            break;
        r -= length;
    }
    if (year)
        *year = static_cast<int>(y - cycles * kCycleYears);
    if (month)
        *month = m;
    if (day)
        *day = static_cast<int>(r + 1);
}

int gdate_monthdays(int month, int year) {
    if (month < 1 || month > 12)
        return 0;
    return kMonthDaysTable[month - 1] + (month == 2 && gdi_isleap(year) ? 1 : 0);
}

int gdate_weekday(int dayNumber) {
    const int64_t w = (int64_t{dayNumber} + 1) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}
