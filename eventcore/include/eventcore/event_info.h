#pragma once

#include <cstddef>
#include <cstdint>

#include "eventcore/network_statistics.h"
#include "netutil/filter_settings.h"
#include "tw/export.h"

// One complete set of event conditions. The program keeps three (event configuration, start
// trigger, stop trigger) and copies each as one block; the dialogs edit it; the capture engine
// tests it. A condition is "set" only when its `enabled` holds exactly 1.

inline constexpr int EVENT_RATE_ITEMS = 7;
inline constexpr int EVENT_COUNT_ITEMS = 7;
inline constexpr int EVENT_ERROR_ITEMS = 6;
inline constexpr int EVENT_INTERVAL_ITEMS = 2;

// indication of rate and interval items; any other value never fires.
inline constexpr int32_t EVENT_INDICATION_BELOW = 0;  // at or below the threshold
inline constexpr int32_t EVENT_INDICATION_ABOVE = 2;  // at or above the threshold

// mode of rate and interval items.
inline constexpr int32_t EVENT_MODE_ONE_SHOT = 0;
inline constexpr int32_t EVENT_MODE_SUCCESSIVE = 1;  // event configuration only

// base of count items.
inline constexpr int32_t EVENT_BASE_CURRENT = 0;  // counted from the counter's value at arming
inline constexpr int32_t EVENT_BASE_DEFAULT = 1;  // the value itself is the threshold

// Indexes of intervalItems.
inline constexpr int EVENT_INTERVAL_RECEIVE = 0;
inline constexpr int EVENT_INTERVAL_CAPTURE = 1;

// The kind an event carries into the event log.
enum EventKind : int32_t {
    EVENT_KIND_UNDEFINED = 0,
    EVENT_KIND_ERROR = 1,  // error items
    EVENT_KIND_WARNING = 2,
    EVENT_KIND_ATTENTION = 3,
    EVENT_KIND_INFORMATION = 4,
    EVENT_KIND_TIME = 5,     // date condition and interval items
    EVENT_KIND_TRAFFIC = 6,  // rate and cumulative items
    EVENT_KIND_DANGER = 7,
    EVENT_KIND_FILTER = 8,  // filter condition
    EVENT_KIND_ATTACK = 9,
};

// The code an event carries into the event log.
enum EventCode : int32_t {
    EVENT_CODE_TIME = 0x1000,
    EVENT_CODE_RECEIVE_INTERVAL = 0x1001,
    EVENT_CODE_CAPTURE_INTERVAL = 0x1002,

    EVENT_CODE_RECEIVED_PACKETS_PER_SEC = 0x2000,
    EVENT_CODE_RECEIVED_KBYTES_PER_SEC = 0x2001,
    EVENT_CODE_CAPTURED_PACKETS_PER_SEC = 0x2002,
    EVENT_CODE_CAPTURED_KBYTES_PER_SEC = 0x2003,
    EVENT_CODE_ERRORS_PER_SEC = 0x2004,
    EVENT_CODE_BROADCAST_PACKETS_PER_SEC = 0x2005,
    EVENT_CODE_MULTICAST_PACKETS_PER_SEC = 0x2006,

    EVENT_CODE_RECEIVED_PACKETS = 0x2500,
    EVENT_CODE_RECEIVED_KBYTES = 0x2501,
    EVENT_CODE_CAPTURED_PACKETS = 0x2502,
    EVENT_CODE_CAPTURED_KBYTES = 0x2503,
    EVENT_CODE_ERRORS = 0x2504,
    // Broadcast and multicast counts once shared the codes of the two items above, so their
    // events could not be told apart in the log; each now has a code of its own.
    EVENT_CODE_BROADCAST_PACKETS = 0x2505,
    EVENT_CODE_MULTICAST_PACKETS = 0x2506,

    EVENT_CODE_CRC_ERRORS = 0x3000,
    EVENT_CODE_ALIGNMENT_ERRORS = 0x3001,
    EVENT_CODE_OVERRUN = 0x3002,
    EVENT_CODE_LONG_PACKET_ERRORS = 0x3003,
    EVENT_CODE_SHORT_PACKET_ERRORS = 0x3004,
    EVENT_CODE_PACKET_LOSS_ERRORS = 0x3005,

    EVENT_CODE_FILTER = 0x4000,
};

// The code each item reports, by item index.
inline constexpr EventCode EVENT_RATE_ITEM_CODES[EVENT_RATE_ITEMS] = {
    EVENT_CODE_RECEIVED_PACKETS_PER_SEC,
    EVENT_CODE_RECEIVED_KBYTES_PER_SEC,
    EVENT_CODE_CAPTURED_PACKETS_PER_SEC,
    EVENT_CODE_CAPTURED_KBYTES_PER_SEC,
    EVENT_CODE_ERRORS_PER_SEC,
    EVENT_CODE_BROADCAST_PACKETS_PER_SEC,
    EVENT_CODE_MULTICAST_PACKETS_PER_SEC,
};
inline constexpr EventCode EVENT_COUNT_ITEM_CODES[EVENT_COUNT_ITEMS] = {
    EVENT_CODE_RECEIVED_PACKETS,  EVENT_CODE_RECEIVED_KBYTES, EVENT_CODE_CAPTURED_PACKETS,
    EVENT_CODE_CAPTURED_KBYTES,   EVENT_CODE_ERRORS,          EVENT_CODE_BROADCAST_PACKETS,
    EVENT_CODE_MULTICAST_PACKETS,
};
// Error items lie in the row order of the error dialog, not in the counters' order.
inline constexpr EventCode EVENT_ERROR_ITEM_CODES[EVENT_ERROR_ITEMS] = {
    EVENT_CODE_CRC_ERRORS,         EVENT_CODE_ALIGNMENT_ERRORS, EVENT_CODE_SHORT_PACKET_ERRORS,
    EVENT_CODE_LONG_PACKET_ERRORS, EVENT_CODE_OVERRUN,          EVENT_CODE_PACKET_LOSS_ERRORS,
};

// Byte rows (items 1 and 3) hold the number as entered and are compared with byte counts.
struct RateEventItem {
    int32_t enabled;
    int32_t kind;  // EventKind
    int32_t code;  // EventCode
    int32_t indication;
    int32_t mode;
    uint32_t threshold;  // 1..99999
};

// Cumulative and error conditions.
struct CountEventItem {
    int32_t enabled;
    int32_t kind;
    int32_t code;
    int32_t base;
    uint64_t value;      // 1..99999 as entered
    uint64_t threshold;  // counter value at which it fires; set by SumEvtCheck
    int32_t armed;       // 1: SumEvtCheck computes threshold and clears this
    uint32_t padding;
};

// Conditions on the seconds since the last received or captured frame. kind and code are never
// used: these report EVENT_KIND_TIME with the item's fixed code.
struct IntervalEventItem {
    int32_t enabled;
    int32_t kind;
    int32_t code;
    int32_t indication;
    int32_t mode;
    uint32_t seconds;   // 1..99999
    int32_t seen;       // capture engine: a frame of the item's kind arrived while enabled
    uint32_t lastTime;  // capture engine: seconds since 1970 UTC of that frame
};

// One-time condition at a date and time.
struct DateEventItem {
    int32_t enabled;
    uint32_t time;  // seconds since 1 January 1970 UTC
};

// The time part, which the time dialog edits and TimEvtClear / TimEvtCheck take on its own.
struct EventTimeItems {
    IntervalEventItem intervalItems[EVENT_INTERVAL_ITEMS];
    DateEventItem dateCondition;
};

struct EventInfo {
    RateEventItem rateItems[EVENT_RATE_ITEMS];
    CountEventItem countItems[EVENT_COUNT_ITEMS];
    CountEventItem errorItems[EVENT_ERROR_ITEMS];
    FilterSettings filter;  // a condition when the decoded filter sets any criterion
    EventTimeItems timeItems;
};

static_assert(sizeof(RateEventItem) == 24);
static_assert(offsetof(RateEventItem, kind) == 4);
static_assert(offsetof(RateEventItem, code) == 8);
static_assert(offsetof(RateEventItem, indication) == 12);
static_assert(offsetof(RateEventItem, mode) == 16);
static_assert(offsetof(RateEventItem, threshold) == 20);

static_assert(sizeof(CountEventItem) == 40);
static_assert(offsetof(CountEventItem, kind) == 4);
static_assert(offsetof(CountEventItem, code) == 8);
static_assert(offsetof(CountEventItem, base) == 12);
static_assert(offsetof(CountEventItem, value) == 16);
static_assert(offsetof(CountEventItem, threshold) == 24);
static_assert(offsetof(CountEventItem, armed) == 32);

static_assert(sizeof(IntervalEventItem) == 32);
static_assert(offsetof(IntervalEventItem, kind) == 4);
static_assert(offsetof(IntervalEventItem, code) == 8);
static_assert(offsetof(IntervalEventItem, indication) == 12);
static_assert(offsetof(IntervalEventItem, mode) == 16);
static_assert(offsetof(IntervalEventItem, seconds) == 20);
static_assert(offsetof(IntervalEventItem, seen) == 24);
static_assert(offsetof(IntervalEventItem, lastTime) == 28);

static_assert(sizeof(DateEventItem) == 8);
static_assert(offsetof(DateEventItem, time) == 4);

static_assert(sizeof(EventTimeItems) == 72);
static_assert(offsetof(EventTimeItems, dateCondition) == 64);

static_assert(sizeof(EventInfo) == 8952);
static_assert(offsetof(EventInfo, countItems) == 168);
static_assert(offsetof(EventInfo, errorItems) == 448);
static_assert(offsetof(EventInfo, filter) == 688);
static_assert(offsetof(EventInfo, timeItems) == 8880);
static_assert(offsetof(EventInfo, timeItems.intervalItems) == 8880);
static_assert(offsetof(EventInfo, timeItems.dateCondition) == 8944);

// None of these takes a lock or shows a message; a null pointer is ignored (checks give 0).
// The clear functions leave kind, code and lastTime as they are.
namespace tw::events {

// Every part back to its defaults; the filter is reset; the date condition holds "now".
TW_API void EventInfoClear(EventInfo* info);
// Rate items: off, above, one shot, 100. Cumulative items: off, current value, 100.
TW_API void TrfEvtClear(EventInfo* info);
// The six error items: off, current value, 1.
TW_API void ErrEvtClear(CountEventItem* errorItems);
// Interval items: off, above, one shot, 100 seconds, not seen. Date condition: off, now.
TW_API void TimEvtClear(EventTimeItems* timeItems);

// 1 when the record holds any condition: traffic, error, filter, then time.
TW_API int EventInfoCheck(const EventInfo* info);
TW_API int TrfEvtCheck(const EventInfo* info);
TW_API int ErrEvtCheck(const CountEventItem* errorItems);
TW_API int TimEvtCheck(const EventTimeItems* timeItems);

// Computes the threshold of every cumulative and error item whose armed is 1, from the counter
// it watches; a driver counter that is not kept adds nothing.
TW_API void SumEvtCheck(EventInfo* info, const NetworkStatistics* stats);

}  // namespace tw::events
