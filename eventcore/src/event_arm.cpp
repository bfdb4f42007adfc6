#include <initializer_list>

#include "eventcore/event_info.h"

namespace {

using Counter = uint64_t NetworkStatistics::*;

// The driver marks a counter it does not keep with 0xFFFFFFFF; such a counter adds nothing, or
// a "Current Value" threshold would start four billion counts away.
uint64_t driverCounter(const NetworkStatistics& stats, Counter counter) {
    const uint64_t value = stats.*counter;
    return value == NETWORK_COUNTER_NOT_KEPT ? 0 : value;
}

uint64_t receiveErrors(const NetworkStatistics& stats) {
    uint64_t sum = 0;
    for (Counter counter : {&NetworkStatistics::crcErrors, &NetworkStatistics::alignmentErrors,
                            &NetworkStatistics::overrunErrors, &NetworkStatistics::longFrames,
                            &NetworkStatistics::shortFrames, &NetworkStatistics::packetLoss})
        sum += driverCounter(stats, counter);
    return sum;
}

using CounterReader = uint64_t (*)(const NetworkStatistics&);

// In the order of the cumulative items.
constexpr CounterReader kCountItemCounters[EVENT_COUNT_ITEMS] = {
    [](const NetworkStatistics& s) { return s.receivedFrames; },
    [](const NetworkStatistics& s) { return s.receivedBytes; },
    [](const NetworkStatistics& s) { return s.capturedFrames; },
    [](const NetworkStatistics& s) { return s.capturedBytes; },
    receiveErrors,
    [](const NetworkStatistics& s) { return s.broadcastFrames; },
    [](const NetworkStatistics& s) { return s.multicastFrames; },
};

// In the row order of the error items.
constexpr Counter kErrorItemCounters[EVENT_ERROR_ITEMS] = {
    &NetworkStatistics::crcErrors,     &NetworkStatistics::alignmentErrors,
    &NetworkStatistics::shortFrames,   &NetworkStatistics::longFrames,
    &NetworkStatistics::overrunErrors, &NetworkStatistics::packetLoss,
};

void armItem(CountEventItem& item, uint64_t counter) {
    if (item.armed != 1)
        return;
    item.armed = 0;
    item.threshold = item.base != EVENT_BASE_CURRENT ? item.value : counter + item.value;
}

}  // namespace

namespace tw::events {

void SumEvtCheck(EventInfo* info, const NetworkStatistics* stats) {
    if (!info || !stats)
        return;
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        armItem(info->countItems[i], kCountItemCounters[i](*stats));
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        armItem(info->errorItems[i], driverCounter(*stats, kErrorItemCounters[i]));
}

}  // namespace tw::events
