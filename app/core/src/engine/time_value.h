#pragma once

#include <cstdint>

#include "win/time.h"

namespace core {

// Now as the 32-bit time value of the event records and their interval stamps; a clock set
// before 1970 reads as 0.
inline uint32_t NowTimeValue() {
    const int64_t now = win::CurrentTime();
    return now < 0 ? 0 : static_cast<uint32_t>(now);
}

}  // namespace core
