#include <cstring>

#include "eventrules/eventdlg/condition_rules.h"

namespace tw::eventdlg {
namespace {

// Every number of a dialog, in the order the dialog checks them; nothing when one is refused.
template <size_t N>
std::optional<std::array<uint32_t, N>> ReadValues(const std::array<ConditionRow, N>& rows) {
    std::array<uint32_t, N> values{};
    for (size_t i = 0; i < N; ++i) {
        const std::optional<uint32_t> value = ReadConditionValue(rows[i].value);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

}  // namespace

TrafficEventItems TrafficItemsOf(const EventInfo& info) {
    TrafficEventItems items;
    std::memcpy(items.rateItems, info.rateItems, sizeof items.rateItems);
    std::memcpy(items.countItems, info.countItems, sizeof items.countItems);
    return items;
}

void StoreTrafficItems(const TrafficEventItems& items, EventInfo& info) {
    std::memcpy(info.rateItems, items.rateItems, sizeof info.rateItems);
    std::memcpy(info.countItems, items.countItems, sizeof info.countItems);
}

ErrorEventItems ErrorItemsOf(const EventInfo& info) {
    ErrorEventItems items;
    std::memcpy(items.items, info.errorItems, sizeof items.items);
    return items;
}

void StoreErrorItems(const ErrorEventItems& items, EventInfo& info) {
    std::memcpy(info.errorItems, items.items, sizeof info.errorItems);
}

TrafficRows FillTrafficRows(const TrafficEventItems& items) {
    TrafficRows rows;
    for (int i = 0; i < EVENT_RATE_ITEMS; ++i)
        rows.rate[i] = RateRowFromItem(items.rateItems[i]);
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        rows.count[i] = CountRowFromItem(items.countItems[i]);
    return rows;
}

ErrorRows FillErrorRows(const ErrorEventItems& items) {
    ErrorRows rows;
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        rows[i] = CountRowFromItem(items.items[i]);
    return rows;
}

TimeRows FillTimeRows(const EventTimeItems& items) {
    TimeRows rows;
    for (int i = 0; i < EVENT_INTERVAL_ITEMS; ++i)
        rows.interval[i] = IntervalRowFromItem(items.intervalItems[i]);
    rows.dateTicked = items.dateCondition.enabled == 1;
    rows.dateTime = EventTimeToLocal(items.dateCondition.time);
    return rows;
}

bool WriteTrafficRows(const TrafficRows& rows, TrafficEventItems& items) {
    const auto rateValues = ReadValues(rows.rate);
    if (!rateValues)
        return false;
    const auto countValues = ReadValues(rows.count);
    if (!countValues)
        return false;
    for (int i = 0; i < EVENT_RATE_ITEMS; ++i)
        WriteRateRow(rows.rate[i], (*rateValues)[i], EVENT_RATE_ITEM_CODES[i], items.rateItems[i]);
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        WriteCountRow(rows.count[i], (*countValues)[i], EVENT_KIND_TRAFFIC,
                      EVENT_COUNT_ITEM_CODES[i], items.countItems[i]);
    return true;
}

bool WriteErrorRows(const ErrorRows& rows, ErrorEventItems& items) {
    const auto values = ReadValues(rows);
    if (!values)
        return false;
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        WriteCountRow(rows[i], (*values)[i], EVENT_KIND_ERROR, EVENT_ERROR_ITEM_CODES[i],
                      items.items[i]);
    return true;
}

// A date and time that make no time value are refused like a bad number, never stored as -1.
bool WriteTimeRows(const TimeRows& rows, EventTimeItems& items) {
    const auto values = ReadValues(rows.interval);
    if (!values)
        return false;
    const std::optional<uint32_t> time = LocalTimeToEventTime(rows.dateTime);
    if (!time)
        return false;
    for (int i = 0; i < EVENT_INTERVAL_ITEMS; ++i)
        WriteIntervalRow(rows.interval[i], (*values)[i], items.intervalItems[i]);
    items.dateCondition.enabled = rows.dateTicked ? 1 : 0;
    items.dateCondition.time = *time;
    return true;
}

}  // namespace tw::eventdlg
