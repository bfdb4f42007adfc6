#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/settings/app_ports.h"
#include "eventcore/network_statistics.h"

namespace core {

// The statistics block without its two per-port tables: what one refresh of the Network
// Information window shows, in the block's order.
struct NetworkCounters {
    uint64_t receivedFrames;
    uint64_t capturedFrames;
    uint64_t receivedBytes;
    uint64_t capturedBytes;
    uint64_t broadcastFrames;
    uint64_t multicastFrames;
    uint64_t ieee8023Frames;
    uint64_t ieee8022Frames;
    uint64_t ethernetIIFrames;
    uint64_t snapFrames;
    uint64_t size60;
    uint64_t size61To128;
    uint64_t size129To512;
    uint64_t size513To1024;
    uint64_t size1025To1513;
    uint64_t size1514;
    uint64_t networkFrames;
    uint64_t ipv4Frames;
    uint64_t ipv6Frames;
    uint64_t arpFrames;
    uint64_t rarpFrames;
    uint64_t ipxFrames;
    uint64_t netbiosFrames;
    uint64_t otherNetworkFrames;
    uint64_t tcpFrames;
    uint64_t udpFrames;
    uint64_t icmpFrames;
    uint64_t icmpv6Frames;
    uint64_t igmpFrames;
    uint64_t otherIpFrames;
    uint64_t ipxPlainFrames;
    uint64_t spxFrames;
    uint64_t ncpFrames;
    uint64_t ipxRipFrames;
    uint64_t ipxBroadcastFrames;
    uint64_t otherIpxFrames;
    uint64_t crcErrors;
    uint64_t alignmentErrors;
    uint64_t overrunErrors;
    uint64_t longFrames;
    uint64_t shortFrames;
    uint64_t packetLoss;
    uint64_t bufferUsed;
    uint64_t bufferPeak;
};
// The head is copied as one block: the same fields at the same places.
static_assert(offsetof(NetworkCounters, size60) == offsetof(NetworkStatistics, size60));
static_assert(offsetof(NetworkCounters, networkFrames) ==
              offsetof(NetworkStatistics, networkFrames));
static_assert(offsetof(NetworkCounters, tcpFrames) == offsetof(NetworkStatistics, tcpFrames));
static_assert(offsetof(NetworkCounters, ipxPlainFrames) ==
              offsetof(NetworkStatistics, ipxPlainFrames));
static_assert(offsetof(NetworkCounters, shortFrames) == offsetof(NetworkStatistics, shortFrames));
static_assert(offsetof(NetworkCounters, packetLoss) == offsetof(NetworkStatistics, tcpPorts));
static_assert(sizeof(NetworkCounters) == sizeof(NetworkStatistics) -
                                             offsetof(NetworkStatistics, packetLoss) +
                                             offsetof(NetworkStatistics, tcpPorts));

NetworkCounters CopyNetworkCounters(const NetworkStatistics& stats);

// For each record, the frames counted under the ports of its range in the tables its flags
// name. A range is cut to the port numbers, so a stray range never reads past a table nor runs
// without end; a range whose low port is above its high one counts nothing. One pass over each
// table, however wide or overlapping the ranges: at most APP_PORT_ENTRIES records.
void SumPortRanges(const NetworkStatistics& stats, std::span<const AppPortEntry> records,
                   std::span<uint64_t> counts);
// The part of those sums that the ports in [firstPort, endPort) hold, added to `counts`: the
// parts of ports cut into consecutive pieces add up to SumPortRanges.
void AddPortRanges(const NetworkStatistics& stats, std::span<const AppPortEntry> records,
                   std::span<uint64_t> counts, uint32_t firstPort, uint32_t endPort);
// The port after the last one that the records' ranges cover; 0 when none.
uint32_t PortRangesEnd(std::span<const AppPortEntry> records);

}  // namespace core
