#pragma once

#include <cstdint>

#include "tw/export.h"

namespace tw::events {

// The process clock's "now" as the record's 32-bit time value: seconds since 1 January 1970 UTC,
// held to what 32 unsigned bits can say.
TW_API uint32_t CurrentEventTime();

}  // namespace tw::events
