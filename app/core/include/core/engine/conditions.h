#pragma once

#include <cstdint>
#include <optional>

#include "eventcore/event_info.h"

// The tests of single event and trigger items against measured values. What firing does (the
// state change, the event) is the engine's.
namespace core {

// A per-second item fires when set and the value is at or below (indication 0) or at or above
// (indication 2) its threshold.
bool RateItemFires(const RateEventItem& item, uint32_t measured);

// A cumulative or error item fires when set and the counter has reached its threshold; a
// counter that the driver does not keep (no value) never fires.
bool CountItemFires(const CountEventItem& item, std::optional<uint64_t> measured);

// An interval item fires when set, a frame of its kind was seen, and the seconds since that
// frame are at or below (indication 0) or at or above (indication 2) its seconds.
bool IntervalItemFires(const IntervalEventItem& item, uint32_t now);

// The counter or sum that cumulative item i watches: received frames, received bytes, captured
// frames, captured bytes, errors with packet loss (the kept ones only), broadcasts, multicasts.
uint64_t CountItemValue(const NetworkStatistics& stats, int item);

// The driver counter that error item i watches, in the row order of the error dialog (CRC,
// alignment, short, long, overrun, packet loss); no value when the driver does not keep it.
std::optional<uint64_t> ErrorItemValue(const NetworkStatistics& stats, int item);

// The captured counters were zeroed from `frames` and `bytes`. An armed "Current Value" item on
// either keeps counting from the value it was armed at, so its threshold drops by what was
// zeroed (never below 0); every other item is left as it is.
void LowerCapturedThresholds(EventInfo& info, uint64_t frames, uint64_t bytes);

}  // namespace core
