#include "monitors/event_rows.h"

#include <time.h>

#include <cstdio>
#include <iterator>

#include "eventcore/event_info.h"
#include "monitors/text_cells.h"

namespace monitors {
namespace {

constexpr const char* kKindNames[] = {"Undefined", "Error",   "Warning", "Attention", "Information",
                                      "Time",      "Traffic", "Danger",  "Filter",    "Attack"};

struct EventNameRow {
    int32_t code;
    const char* name;
};

// Searched from the top; the first row with the code names it.
constexpr EventNameRow kEventNames[] = {
    {EVENT_CODE_RECEIVED_PACKETS_PER_SEC, "Received Packets/Sec Event"},
    {EVENT_CODE_RECEIVED_KBYTES_PER_SEC, "Received Kbytes/Sec Event"},
    {EVENT_CODE_CAPTURED_PACKETS_PER_SEC, "Captured Packets/Sec Event"},
    {EVENT_CODE_CAPTURED_KBYTES_PER_SEC, "Captured Kbytes/Sec Event"},
    {EVENT_CODE_ERRORS_PER_SEC, "Errors/Sec Event"},
    {EVENT_CODE_BROADCAST_PACKETS_PER_SEC, "Broadcast Packets/Sec Event"},
    {EVENT_CODE_MULTICAST_PACKETS_PER_SEC, "Multicast Packets/Sec Event"},
    {EVENT_CODE_RECEIVED_PACKETS, "Received Packets Event"},
    {EVENT_CODE_RECEIVED_KBYTES, "Received Kbytes Event"},
    {EVENT_CODE_CAPTURED_PACKETS, "Captured Packets Event"},
    {EVENT_CODE_ERRORS, "Errors Event"},
    {EVENT_CODE_BROADCAST_PACKETS, "Broadcast Packets Event"},
    {EVENT_CODE_MULTICAST_PACKETS, "Multicast Packets Event"},
    {EVENT_CODE_CRC_ERRORS, "CRC Errors Event"},
    {EVENT_CODE_ALIGNMENT_ERRORS, "Alignment Errors Event"},
    {EVENT_CODE_SHORT_PACKET_ERRORS, "Short Packet Errors Event"},
    {EVENT_CODE_LONG_PACKET_ERRORS, "Long Packet Errors Event"},
    {EVENT_CODE_OVERRUN, "Overrun Event"},
    {EVENT_CODE_PACKET_LOSS_ERRORS, "Packet Loss Errors Event"},
    {EVENT_CODE_FILTER, "Filter Event"},
    {EVENT_CODE_TIME, "Time Event"},
    {EVENT_CODE_RECEIVE_INTERVAL, "Receive Interval Event"},
    {EVENT_CODE_CAPTURE_INTERVAL, "Capture Interval Event"},
};

bool KnownKind(int32_t kind) {
    return kind >= 0 && kind < static_cast<int32_t>(std::size(kKindNames));
}

std::string LocalTimeText(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    if (!localtime_r(&t, &local))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%u %02u:%02u:%02u", unsigned(local.tm_mon + 1),
                  unsigned(local.tm_mday), unsigned(local.tm_year + 1900), unsigned(local.tm_hour),
                  unsigned(local.tm_min), unsigned(local.tm_sec));
    return text;
}

}  // namespace

const char* EventKindName(int32_t kind) {
    return kKindNames[EventKindImage(kind)];
}

int EventKindImage(int32_t kind) {
    return KnownKind(kind) ? kind : 0;
}

const char* EventName(int32_t code) {
    for (const EventNameRow& row : kEventNames)
        if (row.code == code)
            return row.name;
    return "Undefined Event";
}

EventRowTexts EventRow(const core::EventLogRecord& record) {
    return {EventKindName(record.kind), LocalTimeText(record.time), EventName(record.code),
            WithCommas(static_cast<uint32_t>(record.count))};
}

}  // namespace monitors
