#include "monitors/station_rows.h"

#include <cstdio>
#include <cstring>

#include "aliasdb/alias_api.h"
#include "ipv6text/ipv6text.h"
#include "monitors/text_cells.h"
#include "netutil/numbers.h"

namespace monitors {
namespace {

constexpr const char* kNoAddress = "-----------";

bool AllZero(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (bytes[i])
            return false;
    return true;
}

std::string Ipv4Text(const uint8_t ipv4[4]) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ipv4[0], ipv4[1], ipv4[2], ipv4[3]);
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    return tw::alias::IpStrToNickName(text, alias) ? std::string(alias) : std::string(text);
}

std::string Ipv6Text(const uint8_t ipv6[16]) {
    if (AllZero(ipv6, 16))
        return kNoAddress;
    char text[ALIAS_IP6_BUFFER_SIZE] = {};
    FormatIp6AddrSimple2(text, ipv6);
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    return tw::alias::Ip6StrToNickName(text, alias) ? std::string(alias) : std::string(text);
}

const TimeFields& TimeOf(const core::StationRecord& r, int column) {
    switch (column) {
        case 3:
            return r.txStart;
        case 4:
            return r.lastTx;
        case 5:
            return r.rxStart;
        default:
            return r.lastRx;
    }
}

// Counter columns 7 to 12 as index 0 to 5.
uint64_t CounterOf(const core::StationRecord& r, int counter) {
    const uint64_t values[6] = {r.framesSent,    r.framesReceived, r.bytesSent,
                                r.bytesReceived, r.broadcastsSent, r.multicastsSent};
    return values[counter];
}

uint64_t TotalOf(const StationExportTotals& t, int counter) {
    const uint64_t values[6] = {t.framesSent,    t.framesReceived, t.bytesSent,
                                t.bytesReceived, t.broadcastsSent, t.multicastsSent};
    return values[counter];
}

bool IsKbytes(int counter) {
    return counter == 2 || counter == 3;
}

struct Counted {
    uint64_t value;
    double share;
};

// The value a counter column shows and its share; kilobyte columns convert both sides first.
Counted CountedOf(const core::StationRecord& r, const StationExportTotals& totals, int counter) {
    uint64_t value = CounterOf(r, counter);
    uint64_t total = TotalOf(totals, counter);
    if (IsKbytes(counter)) {
        value = ByteToKbyteL(value);
        total = ByteToKbyteL(total);
    }
    return {value, Share(value, total)};
}

std::string ShareInParens(double share) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.2f%%)", share);
    return RightIn(text, 9);
}

template <typename T>
int Ordered(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareTimes(const TimeFields& a, const TimeFields& b) {
    const int32_t fa[6] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int32_t fb[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int i = 0; i < 6; ++i)
        if (int order = Ordered(fa[i], fb[i]))
            return order;
    return 0;
}

// Ascending order of the column's values.
int AscendingOrder(const core::StationRecord& a, const core::StationRecord& b, int column) {
    if (column == 0)
        return Ordered(std::memcmp(a.mac, b.mac, 6), 0);
    if (column == 1)
        return Ordered(std::memcmp(a.ipv4, b.ipv4, 4), 0);
    if (column == 2)
        return Ordered(std::memcmp(a.ipv6, b.ipv6, 16), 0);
    if (column <= 6)
        return CompareTimes(TimeOf(a, column), TimeOf(b, column));
    return Ordered(CounterOf(a, column - 7), CounterOf(b, column - 7));
}

constexpr const char* kTitles[STATION_COLUMNS] = {"MAC Address",
                                                  "IP Address",
                                                  "IPv6 Address",
                                                  "Transmission Start Time",
                                                  "Last Transmission Time",
                                                  "Reception Start Time",
                                                  "Last Reception Time",
                                                  "Transmitted Packets",
                                                  "Received Packets",
                                                  "Transmitted Kbytes",
                                                  "Received Kbytes",
                                                  "Transmitted Broadcast Packets",
                                                  "Transmitted Multicast Packets"};
// Widths of the fixed layout's seven text columns; the counters take 21.
constexpr size_t kFixedWidths[7] = {25, 25, 39, 21, 21, 21, 21};
constexpr size_t kFixedCounterWidth = 21;

char Separator(core::TextLayout layout) {
    return layout == core::TextLayout::Comma ? ',' : '\t';
}

}  // namespace

const char* StationColumnTitle(int column) {
    return column >= 0 && column < STATION_COLUMNS ? kTitles[column] : "";
}

StationSortDirections& RunSortDirections() {
    static StationSortDirections directions;
    return directions;
}

StationExportTotals SumStations(std::span<const core::StationCopy> stations) {
    StationExportTotals t;
    for (const core::StationCopy& s : stations) {
        t.framesSent += s.record.framesSent;
        t.framesReceived += s.record.framesReceived;
        t.bytesSent += s.record.bytesSent;
        t.bytesReceived += s.record.bytesReceived;
        t.broadcastsSent += s.record.broadcastsSent;
        t.multicastsSent += s.record.multicastsSent;
    }
    return t;
}

std::string StationName(const core::StationRecord& record) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", record.mac[0], record.mac[1],
                  record.mac[2], record.mac[3], record.mac[4], record.mac[5]);
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    return tw::alias::StationToNickName(text, alias) ? std::string(alias) : std::string(text);
}

std::string StationCell(const core::StationRecord& record, const StationExportTotals& totals,
                        int column) {
    if (column == 0)
        return StationName(record);
    if (column == 1)
        return AllZero(record.ipv4, 4) ? kNoAddress : Ipv4Text(record.ipv4);
    if (column == 2)
        return Ipv6Text(record.ipv6);
    if (column <= 6)
        return ViewTimeText(TimeOf(record, column));
    const Counted counted = CountedOf(record, totals, column - 7);
    return WithCommas(counted.value) + ShareInParens(counted.share);
}

int CompareStations(const core::StationRecord& a, const core::StationRecord& b, int column,
                    int direction) {
    const int order = AscendingOrder(a, b, column);
    return direction == 1 ? order : -order;
}

std::string StationExportTitle(core::TextLayout layout) {
    std::string line;
    for (int i = 0; i < STATION_COLUMNS; ++i) {
        if (layout != core::TextLayout::Fixed) {
            line += kTitles[i];
            line += Separator(layout);
        } else if (i < 7) {
            line += LeftIn(kTitles[i], kFixedWidths[i]);
        } else {
            line += RightIn(kTitles[i], kFixedCounterWidth);
        }
    }
    return line + "\r\n";
}

std::string StationExportLine(const core::StationRecord& record, const StationExportTotals& totals,
                              core::TextLayout layout) {
    const std::string texts[7] = {StationName(record),           Ipv4Text(record.ipv4),
                                  Ipv6Text(record.ipv6),         ExportTimeText(record.txStart),
                                  ExportTimeText(record.lastTx), ExportTimeText(record.rxStart),
                                  ExportTimeText(record.lastRx)};
    std::string line;
    for (int i = 0; i < 7; ++i) {
        if (layout == core::TextLayout::Fixed)
            line += LeftIn(texts[i], kFixedWidths[i]);
        else
            line += texts[i] + Separator(layout);
    }
    for (int counter = 0; counter < 6; ++counter) {
        const Counted counted = CountedOf(record, totals, counter);
        const bool last = counter == 5;
        char share[48];
        if (layout == core::TextLayout::Fixed) {
            std::snprintf(share, sizeof share, "(%.2f%%)", counted.share);
            line += RightIn(WithCommas(counted.value), 12) + RightIn(share, 9);
        } else if (layout == core::TextLayout::Tab) {
            std::snprintf(share, sizeof share, "(%.2f%%)", counted.share);
            line += WithCommas(counted.value) + share + (last ? "" : "\t");
        } else {
            std::snprintf(share, sizeof share, "%llu,%.2f",
                          static_cast<unsigned long long>(counted.value), counted.share);
            line += std::string(share) + (last ? "" : ",");
        }
    }
    return line + "\r\n";
}

std::string StationExportText(std::span<const core::StationCopy> stations,
                              core::TextLayout layout) {
    const StationExportTotals totals = SumStations(stations);
    std::string text = StationExportTitle(layout);
    for (const core::StationCopy& s : stations)
        text += StationExportLine(s.record, totals, layout);
    return text;
}

}  // namespace monitors
