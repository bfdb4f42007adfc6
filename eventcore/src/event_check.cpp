#include "eventcore/event_info.h"

namespace {

// Only exactly 1 counts as set; the dialogs may leave other values behind.
template <typename Item>
bool isSet(const Item& item) {
    return item.enabled == 1;
}

template <typename Item>
bool anySet(const Item* items, int count) {
    for (int i = 0; i < count; ++i)
        if (isSet(items[i]))
            return true;
    return false;
}

bool filterConditionSet(const FilterSettings& filter) {
    DecodedFilter decoded;
    FilDecode(&decoded, &filter);
    return CheckFiltering(&decoded) == 1;
}

}  // namespace

namespace tw::events {

int TrfEvtCheck(const EventInfo* info) {
    if (!info)
        return 0;
    return anySet(info->rateItems, EVENT_RATE_ITEMS) || anySet(info->countItems, EVENT_COUNT_ITEMS);
}

int ErrEvtCheck(const CountEventItem* errorItems) {
    if (!errorItems)
        return 0;
    return anySet(errorItems, EVENT_ERROR_ITEMS);
}

int TimEvtCheck(const EventTimeItems* timeItems) {
    if (!timeItems)
        return 0;
    return isSet(timeItems->dateCondition) ||
           anySet(timeItems->intervalItems, EVENT_INTERVAL_ITEMS);
}

int EventInfoCheck(const EventInfo* info) {
    if (!info)
        return 0;
    return TrfEvtCheck(info) || ErrEvtCheck(info->errorItems) || filterConditionSet(info->filter) ||
           TimEvtCheck(&info->timeItems);
}

}  // namespace tw::events
