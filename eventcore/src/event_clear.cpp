#include "eventcore/event_clock.h"
#include "eventcore/event_info.h"

namespace {

constexpr uint32_t kDefaultRateThreshold = 100;
constexpr uint64_t kDefaultCountValue = 100;
constexpr uint64_t kDefaultErrorValue = 1;
constexpr uint32_t kDefaultIntervalSeconds = 100;

void clearCountItem(CountEventItem& item, uint64_t value) {
    item.enabled = 0;
    item.base = EVENT_BASE_CURRENT;
    item.value = value;
    item.threshold = 0;
    item.armed = 0;
}

}  // namespace

namespace tw::events {

void TrfEvtClear(EventInfo* info) {
    if (!info)
        return;
    for (RateEventItem& item : info->rateItems) {
        item.enabled = 0;
        item.indication = EVENT_INDICATION_ABOVE;
        item.mode = EVENT_MODE_ONE_SHOT;
        item.threshold = kDefaultRateThreshold;
    }
    for (CountEventItem& item : info->countItems)
        clearCountItem(item, kDefaultCountValue);
}

void ErrEvtClear(CountEventItem* errorItems) {
    if (!errorItems)
        return;
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        clearCountItem(errorItems[i], kDefaultErrorValue);
}

void TimEvtClear(EventTimeItems* timeItems) {
    if (!timeItems)
        return;
    timeItems->dateCondition.enabled = 0;
    timeItems->dateCondition.time = CurrentEventTime();
    for (IntervalEventItem& item : timeItems->intervalItems) {
        item.enabled = 0;
        item.indication = EVENT_INDICATION_ABOVE;
        item.mode = EVENT_MODE_ONE_SHOT;
        item.seconds = kDefaultIntervalSeconds;
        item.seen = 0;
    }
}

void EventInfoClear(EventInfo* info) {
    if (!info)
        return;
    TrfEvtClear(info);
    ErrEvtClear(info->errorItems);
    ResetFilter(&info->filter);
    TimEvtClear(&info->timeItems);
}

}  // namespace tw::events
