#include "core/engine/conditions.h"

#include <algorithm>

#include "core/engine/statistics.h"

namespace core {
namespace {

using Counter = uint64_t NetworkStatistics::*;

constexpr Counter kCountItemCounters[EVENT_COUNT_ITEMS] = {
    &NetworkStatistics::receivedFrames,
    &NetworkStatistics::receivedBytes,
    &NetworkStatistics::capturedFrames,
    &NetworkStatistics::capturedBytes,
    nullptr,  // the error sum
    &NetworkStatistics::broadcastFrames,
    &NetworkStatistics::multicastFrames,
};

constexpr int kErrorSumItem = 4;
constexpr int kCapturedFramesItem = 2;
constexpr int kCapturedBytesItem = 3;

constexpr Counter kErrorSumCounters[] = {
    &NetworkStatistics::crcErrors,     &NetworkStatistics::alignmentErrors,
    &NetworkStatistics::overrunErrors, &NetworkStatistics::longFrames,
    &NetworkStatistics::shortFrames,   &NetworkStatistics::packetLoss,
};

constexpr Counter kErrorItemCounters[EVENT_ERROR_ITEMS] = {
    &NetworkStatistics::crcErrors,     &NetworkStatistics::alignmentErrors,
    &NetworkStatistics::shortFrames,   &NetworkStatistics::longFrames,
    &NetworkStatistics::overrunErrors, &NetworkStatistics::packetLoss,
};

bool Compare(int32_t indication, uint64_t measured, uint64_t threshold) {
    if (indication == EVENT_INDICATION_BELOW)
        return measured <= threshold;
    if (indication == EVENT_INDICATION_ABOVE)
        return measured >= threshold;
    return false;
}

void LowerThreshold(CountEventItem& item, uint64_t zeroed) {
    if (item.enabled != 1 || item.armed != 0 || item.base != EVENT_BASE_CURRENT)
        return;
    item.threshold -= std::min(item.threshold, zeroed);
}

}  // namespace

bool RateItemFires(const RateEventItem& item, uint32_t measured) {
    return item.enabled == 1 && Compare(item.indication, measured, item.threshold);
}

bool CountItemFires(const CountEventItem& item, std::optional<uint64_t> measured) {
    return item.enabled == 1 && measured && *measured >= item.threshold;
}

bool IntervalItemFires(const IntervalEventItem& item, uint32_t now) {
    if (item.enabled != 1 || item.seen != 1)
        return false;
    const uint32_t elapsed = now > item.lastTime ? now - item.lastTime : 0;
    return Compare(item.indication, elapsed, item.seconds);
}

uint64_t CountItemValue(const NetworkStatistics& stats, int item) {
    if (item < 0 || item >= EVENT_COUNT_ITEMS)
        return 0;
    if (item != kErrorSumItem)
        return stats.*kCountItemCounters[item];
    uint64_t sum = 0;
    for (Counter counter : kErrorSumCounters)
        if (IsKept(stats.*counter))
            sum += stats.*counter;
    return sum;
}

std::optional<uint64_t> ErrorItemValue(const NetworkStatistics& stats, int item) {
    if (item < 0 || item >= EVENT_ERROR_ITEMS)
        return std::nullopt;
    const uint64_t value = stats.*kErrorItemCounters[item];
    if (!IsKept(value))
        return std::nullopt;
    return value;
}

void LowerCapturedThresholds(EventInfo& info, uint64_t frames, uint64_t bytes) {
    LowerThreshold(info.countItems[kCapturedFramesItem], frames);
    LowerThreshold(info.countItems[kCapturedBytesItem], bytes);
}

}  // namespace core
