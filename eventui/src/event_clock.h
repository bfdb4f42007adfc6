#pragma once

#include <cstdint>

namespace eventui {

// The process clock's "now" as the record's 32-bit time value: seconds since 1 January 1970 UTC,
// held to what 32 unsigned bits can say.
uint32_t CurrentEventTime();

}  // namespace eventui
