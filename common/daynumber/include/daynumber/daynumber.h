#pragma once

#include "tw/export.h"

// Day numbers: a signed count of days, 0 being 1 January of the year 1 in the proleptic
// Gregorian calendar (1997-01-01 is 729024). Each library that carries these routines builds
// this one source in and exports them.
TW_EXTERN_C_BEGIN

// 1 for a leap year, else 0.
TW_API int gdi_isleap(int year);
// The day number of the date. A month above 12 counts the whole year before it, one below 1
// none of it.
TW_API int gdate_dmytoday(int year, int month, int day);
// The date of the day number; a null pointer is skipped. Days before the year 1 give years 0,
// -1, ... of the same calendar.
TW_API void gdate_daytodmy(int dayNumber, int* year, int* month, int* day);
// Days in the month of that year; 0 for a month outside 1 to 12.
TW_API int gdate_monthdays(int month, int year);
// 0 Sunday, 1 Monday ... 6 Saturday.
TW_API int gdate_weekday(int dayNumber);

TW_EXTERN_C_END
