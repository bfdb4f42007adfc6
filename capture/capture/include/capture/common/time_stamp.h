#pragma once

#include <cstdint>

namespace capture {

// Rebases the time stamp at the front of a record: a raw day number (at most the day limit)
// moves by `dayDelta` (with 32-bit wrap-around); seconds since 1970 stay as they are.
void RebaseDayStamp(void* record, int32_t dayDelta);

// The day base the libraries rebase onto: 1 January 1997.
int32_t DayNumberOf1997();
int32_t DayNumberOf1980();

}  // namespace capture
