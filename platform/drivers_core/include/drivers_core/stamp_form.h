#pragma once

#include <cstdint>

#include "drivers/adapter.h"

namespace drivers {

// The day-number forms the drivers write in front of a frame: local date as a day count and
// milliseconds since local midnight.
enum class StampForm {
    DaysSince1980,  // Snare95
    AbsoluteDays,   // SnareNT, snare2000: days since 1 January of the year 1
};

struct StampWords {
    uint32_t high;
    uint32_t low;
};

StampWords FormatStamp(const FrameStamp& stamp, StampForm form);

}  // namespace drivers
