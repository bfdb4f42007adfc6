#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "tw/export.h"

// The six-integer time of the event and trigger conditions and the traffic history.
struct TimeFields {
    int32_t year;    // four digits
    int32_t month;   // 1-12
    int32_t day;     // 1-31
    int32_t hour;    // 0-23; 24 after TimeSecInc stepped past midnight
    int32_t minute;  // 0-59
    int32_t second;  // 0-59
};
static_assert(sizeof(TimeFields) == 24);
static_assert(offsetof(TimeFields, hour) == 12);
static_assert(offsetof(TimeFields, second) == 20);

TW_EXTERN_C_BEGIN

// Local time of the value; all fields 0 when it cannot be converted.
TW_API void TimeCnv(time_t value, TimeFields* out);
// One second on; 1 while the hour stays below 24. The date fields never change.
TW_API int TimeSecInc(TimeFields* fields);
// Year, month and day from a day-log name "YYYYMMDD.trf"; the time fields become 0, and so does
// a field that does not start with a digit.
TW_API void DateFileToDate(const char* name, TimeFields* out);

TW_EXTERN_C_END
