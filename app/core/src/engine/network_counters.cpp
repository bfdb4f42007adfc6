#include "core/engine/network_counters.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace core {
namespace {

constexpr size_t kMaxBounds = 2 * APP_PORT_ENTRIES;

// A record's range in one table as [first, end); empty when the flag is off or nothing is left
// after cutting to the port numbers.
struct PortSpan {
    uint32_t first = 0;
    uint32_t end = 0;
};

PortSpan SpanOf(const AppPortEntry& record, bool counted) {
    if (!counted || record.portLow > APP_PORT_MAX || record.portLow > record.portHigh)
        return {};
    return {record.portLow, std::min(record.portHigh, APP_PORT_MAX) + 1};
}

PortSpan Clip(PortSpan span, uint32_t firstPort, uint32_t endPort) {
    const uint32_t first = std::max(span.first, firstPort);
    const uint32_t end = std::min(span.end, endPort);
    return first < end ? PortSpan{first, end} : PortSpan{};
}

uint64_t SumOf(const uint64_t* table, uint32_t first, uint32_t end) {
    uint64_t sum = 0;
    for (uint32_t port = first; port < end; ++port)
        sum += table[port];
    return sum;
}

// Cuts the table at every range's ends and sums each piece that some range covers once, so
// overlapping ranges cost no second read.
void AddTable(const uint64_t* table, const std::array<PortSpan, APP_PORT_ENTRIES>& spans,
              size_t count, std::span<uint64_t> counts) {
    std::array<uint32_t, kMaxBounds> bounds{};
    size_t nBounds = 0;
    for (size_t i = 0; i < count; ++i) {
        if (spans[i].first == spans[i].end)
            continue;
        bounds[nBounds++] = spans[i].first;
        bounds[nBounds++] = spans[i].end;
    }
    std::sort(bounds.begin(), bounds.begin() + nBounds);
    nBounds = std::unique(bounds.begin(), bounds.begin() + nBounds) - bounds.begin();
    for (size_t k = 0; k + 1 < nBounds; ++k) {
        const uint32_t first = bounds[k], end = bounds[k + 1];
        uint64_t piece = 0;
        bool summed = false;
        for (size_t i = 0; i < count; ++i) {
            if (spans[i].first > first || spans[i].end < end)
                continue;
            if (!summed)
                piece = SumOf(table, first, end), summed = true;
            counts[i] += piece;
        }
    }
}

}  // namespace

NetworkCounters CopyNetworkCounters(const NetworkStatistics& stats) {
    NetworkCounters out;
    constexpr size_t kHead = offsetof(NetworkStatistics, tcpPorts);
    std::memcpy(&out, &stats, kHead);
    std::memcpy(&out.packetLoss, &stats.packetLoss, sizeof out - kHead);
    return out;
}

void SumPortRanges(const NetworkStatistics& stats, std::span<const AppPortEntry> records,
                   std::span<uint64_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    AddPortRanges(stats, records, counts, 0, APP_PORT_MAX + 1);
}

void AddPortRanges(const NetworkStatistics& stats, std::span<const AppPortEntry> records,
                   std::span<uint64_t> counts, uint32_t firstPort, uint32_t endPort) {
    const size_t count = std::min({records.size(), counts.size(), APP_PORT_ENTRIES});
    std::array<PortSpan, APP_PORT_ENTRIES> tcp{}, udp{};
    for (size_t i = 0; i < count; ++i) {
        tcp[i] = Clip(SpanOf(records[i], records[i].tcp == 1), firstPort, endPort);
        udp[i] = Clip(SpanOf(records[i], records[i].udp == 1), firstPort, endPort);
    }
    AddTable(stats.tcpPorts, tcp, count, counts);
    AddTable(stats.udpPorts, udp, count, counts);
}

uint32_t PortRangesEnd(std::span<const AppPortEntry> records) {
    uint32_t end = 0;
    for (size_t i = 0; i < std::min(records.size(), APP_PORT_ENTRIES); ++i)
        if (records[i].tcp == 1 || records[i].udp == 1)
            end = std::max(end, SpanOf(records[i], true).end);
    return end;
}

}  // namespace core
