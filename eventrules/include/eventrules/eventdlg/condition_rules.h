#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "eventcore/event_info.h"
#include "netutil/time_fields.h"
#include "tw/export.h"

// The rules of the Event Settings dialog and its three condition dialogs, free of widgets: what
// a row shows for an item, how a row's state is read back into the item, and which lamps burn.
namespace tw::eventdlg {

inline constexpr int kInvalidDataWarning = 1102;

// Every number field: up to 5 digits, its spin from 1 to 99999.
inline constexpr int kValueEditChars = 5;
inline constexpr uint32_t kMinConditionValue = 1;
inline constexpr uint32_t kMaxConditionValue = 99999;

// The drop-down lists, in list order; the index of an entry is what a row holds.
inline constexpr std::array<const char*, 2> kIndicationChoices{"above", "below"};
inline constexpr std::array<const char*, 2> kCounterChoices{"One shot", "Successive"};
inline constexpr std::array<const char*, 2> kBaseChoices{"Current Value", "Default Value"};
inline constexpr int kNoSelection = -1;

// What one row of a condition dialog shows. A row uses the lists that it has: rate and interval
// rows indication and counter, count rows base.
struct ConditionRow {
    bool ticked = false;
    int indication = kNoSelection;  // 0 "above", 1 "below"
    int counter = 0;                // 0 "One shot", 1 "Successive"
    int base = 0;                   // 0 "Current Value", 1 "Default Value"
    std::string value;              // the number field's text
    friend bool operator==(const ConditionRow&, const ConditionRow&) = default;
};

TW_API ConditionRow RateRowFromItem(const RateEventItem& item);
TW_API ConditionRow CountRowFromItem(const CountEventItem& item);
TW_API ConditionRow IntervalRowFromItem(const IntervalEventItem& item);

// A number field read as an unsigned decimal: only digits, 1 to 99999; anything else (empty
// included) is refused.
TW_API std::optional<uint32_t> ReadConditionValue(std::string_view text);

// Writing a row back, with its number already read.
TW_API void WriteRateRow(const ConditionRow& row, uint32_t value, int32_t code,
                         RateEventItem& item);
TW_API void WriteCountRow(const ConditionRow& row, uint32_t value, int32_t kind, int32_t code,
                          CountEventItem& item);
TW_API void WriteIntervalRow(const ConditionRow& row, uint32_t value, IntervalEventItem& item);

// The parts of the record each condition dialog edits, as copies it owns.
struct TrafficEventItems {
    RateEventItem rateItems[EVENT_RATE_ITEMS];
    CountEventItem countItems[EVENT_COUNT_ITEMS];
};
struct ErrorEventItems {
    CountEventItem items[EVENT_ERROR_ITEMS];
};

TW_API TrafficEventItems TrafficItemsOf(const EventInfo& info);
TW_API void StoreTrafficItems(const TrafficEventItems& items, EventInfo& info);
TW_API ErrorEventItems ErrorItemsOf(const EventInfo& info);
TW_API void StoreErrorItems(const ErrorEventItems& items, EventInfo& info);

struct TrafficRows {
    std::array<ConditionRow, EVENT_RATE_ITEMS> rate;
    std::array<ConditionRow, EVENT_COUNT_ITEMS> count;
};
using ErrorRows = std::array<ConditionRow, EVENT_ERROR_ITEMS>;
struct TimeRows {
    std::array<ConditionRow, EVENT_INTERVAL_ITEMS> interval;
    bool dateTicked = false;
    TimeFields dateTime{};  // local date of the date picker, time of the time picker
};

TW_API TrafficRows FillTrafficRows(const TrafficEventItems& items);
TW_API ErrorRows FillErrorRows(const ErrorEventItems& items);
TW_API TimeRows FillTimeRows(const EventTimeItems& items);

// OK of a condition dialog: every number is read, ticked or not; when one is refused (or, in
// the time dialog, the date and time do not make a time value) nothing is written and false
// comes back, for warning 1102.
TW_API bool WriteTrafficRows(const TrafficRows& rows, TrafficEventItems& items);
TW_API bool WriteErrorRows(const ErrorRows& rows, ErrorEventItems& items);
TW_API bool WriteTimeRows(const TimeRows& rows, EventTimeItems& items);

// Local date and time fields as the record's time value (daylight saving as the system decides);
// nothing when they name no time that 32 unsigned bits since 1970 can hold.
TW_API std::optional<uint32_t> LocalTimeToEventTime(const TimeFields& local);
// The local date and time of a time value.
TW_API TimeFields EventTimeToLocal(uint32_t time);

// Which lamps of the Event Settings dialog burn for a record.
struct EventLamps {
    bool traffic = false;
    bool error = false;
    bool filter = false;
    bool time = false;
    friend bool operator==(const EventLamps&, const EventLamps&) = default;
};
TW_API bool FilterLampLit(const FilterSettings& filter);
TW_API EventLamps LampsOf(const EventInfo& info);

}  // namespace tw::eventdlg
