#pragma once

#include <cstddef>
#include <cstdint>

// The capture engine's statistics block: unsigned 64-bit counters with nothing between them.
// The engine writes it; the monitor windows show it; SumEvtCheck reads it by this layout.

inline constexpr size_t NETWORK_PORT_COUNT = 65536;

// A driver-log counter (the five error counters and the three below the port tables) holds the
// driver's 32-bit word with a zero high word; this value there means the driver does not keep it.
inline constexpr uint64_t NETWORK_COUNTER_NOT_KEPT = 0xFFFFFFFFu;

struct NetworkStatistics {
    uint64_t receivedFrames;
    uint64_t capturedFrames;
    uint64_t receivedBytes;
    uint64_t capturedBytes;
    uint64_t broadcastFrames;
    uint64_t multicastFrames;

    uint64_t ieee8023Frames;
    uint64_t ieee8022Frames;  // LLC, with or without an odd control byte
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

    uint64_t tcpPorts[NETWORK_PORT_COUNT];  // by source or destination port
    uint64_t udpPorts[NETWORK_PORT_COUNT];

    uint64_t packetLoss;
    uint64_t bufferUsed;
    uint64_t bufferPeak;
};

static_assert(offsetof(NetworkStatistics, receivedFrames) == 0);
static_assert(offsetof(NetworkStatistics, capturedFrames) == 8);
static_assert(offsetof(NetworkStatistics, receivedBytes) == 16);
static_assert(offsetof(NetworkStatistics, capturedBytes) == 24);
static_assert(offsetof(NetworkStatistics, broadcastFrames) == 32);
static_assert(offsetof(NetworkStatistics, multicastFrames) == 40);
static_assert(offsetof(NetworkStatistics, ieee8023Frames) == 48);
static_assert(offsetof(NetworkStatistics, size60) == 80);
static_assert(offsetof(NetworkStatistics, networkFrames) == 128);
static_assert(offsetof(NetworkStatistics, tcpFrames) == 192);
static_assert(offsetof(NetworkStatistics, ipxPlainFrames) == 240);
static_assert(offsetof(NetworkStatistics, crcErrors) == 288);
static_assert(offsetof(NetworkStatistics, alignmentErrors) == 296);
static_assert(offsetof(NetworkStatistics, overrunErrors) == 304);
static_assert(offsetof(NetworkStatistics, longFrames) == 312);
static_assert(offsetof(NetworkStatistics, shortFrames) == 320);
static_assert(offsetof(NetworkStatistics, tcpPorts) == 328);
static_assert(offsetof(NetworkStatistics, udpPorts) == 328 + 8 * NETWORK_PORT_COUNT);
static_assert(offsetof(NetworkStatistics, packetLoss) == 328 + 16 * NETWORK_PORT_COUNT);
static_assert(offsetof(NetworkStatistics, bufferUsed) == 336 + 16 * NETWORK_PORT_COUNT);
static_assert(offsetof(NetworkStatistics, bufferPeak) == 344 + 16 * NETWORK_PORT_COUNT);
static_assert(sizeof(NetworkStatistics) == 352 + 16 * NETWORK_PORT_COUNT);
