#include "core/engine/statistics.h"

#include <algorithm>
#include <iterator>

#include "core/engine/counters.h"
#include "framebytes/reader.h"

namespace core {
namespace {

using Counter = uint64_t NetworkStatistics::*;

struct CodeCounter {
    uint32_t code;
    Counter counter;
};

constexpr CodeCounter kNetworkCounters[] = {
    {PROTO_IP, &NetworkStatistics::ipv4Frames}, {PROTO_IPV6, &NetworkStatistics::ipv6Frames},
    {PROTO_ARP, &NetworkStatistics::arpFrames}, {PROTO_RARP, &NetworkStatistics::rarpFrames},
    {PROTO_IPX, &NetworkStatistics::ipxFrames}, {PROTO_NETBIOS, &NetworkStatistics::netbiosFrames},
};

constexpr CodeCounter kIpCounters[] = {
    {6, &NetworkStatistics::tcpFrames},  {17, &NetworkStatistics::udpFrames},
    {1, &NetworkStatistics::icmpFrames}, {58, &NetworkStatistics::icmpv6Frames},
    {2, &NetworkStatistics::igmpFrames},
};

// IPX packet types.
constexpr CodeCounter kIpxCounters[] = {
    {0, &NetworkStatistics::ipxPlainFrames}, {4, &NetworkStatistics::ipxPlainFrames},
    {5, &NetworkStatistics::spxFrames},      {17, &NetworkStatistics::ncpFrames},
    {1, &NetworkStatistics::ipxRipFrames},   {20, &NetworkStatistics::ipxBroadcastFrames},
};

constexpr CodeCounter kKindCounters[] = {
    {FRAME_IEEE8023, &NetworkStatistics::ieee8023Frames},
    {FRAME_IEEE8022_LLC, &NetworkStatistics::ieee8022Frames},
    {FRAME_IEEE8022_LLC_CONTROL, &NetworkStatistics::ieee8022Frames},
    {FRAME_IEEE8022_SNAP, &NetworkStatistics::snapFrames},
    {FRAME_ETHERNET_II, &NetworkStatistics::ethernetIIFrames},
};

struct SizeBin {
    uint32_t first, last;
    Counter counter;
};

constexpr SizeBin kSizeBins[] = {
    {60, 60, &NetworkStatistics::size60},
    {61, 128, &NetworkStatistics::size61To128},
    {129, 512, &NetworkStatistics::size129To512},
    {513, 1024, &NetworkStatistics::size513To1024},
    {1025, 1513, &NetworkStatistics::size1025To1513},
    {1514, 1514, &NetworkStatistics::size1514},
};

template <size_t N>
Counter CounterOf(const CodeCounter (&table)[N], uint32_t code, Counter otherwise) {
    for (const CodeCounter& entry : table)
        if (entry.code == code)
            return entry.counter;
    return otherwise;
}

void CountPorts(uint64_t* ports, const PacketCheckInfo& info) {
    BumpCounter(ports[info.srcPort]);
    if (info.dstPort != info.srcPort)
        BumpCounter(ports[info.dstPort]);
}

void CountAddressType(NetworkStatistics& stats, tw::FrameView frame, StationRecord* src) {
    uint8_t dst[6];
    if (!frame.copy(0, dst, sizeof dst))
        return;
    if (std::all_of(std::begin(dst), std::end(dst), [](uint8_t b) { return b == 0xFF; })) {
        BumpCounter(stats.broadcastFrames);
        if (src)
            BumpCounter(src->broadcastsSent);
    } else if (dst[0] & 1) {
        BumpCounter(stats.multicastFrames);
        if (src)
            BumpCounter(src->multicastsSent);
    }
}

uint64_t Increase(uint64_t previous, uint64_t now) {
    return now > previous ? now - previous : 0;
}

uint32_t Saturate(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

uint32_t PerSecond(uint64_t increase, uint64_t elapsedMs) {
    return Saturate(increase * 1000 / elapsedMs);
}

}  // namespace

uint32_t CountPacket(NetworkStatistics& stats, const uint8_t* frame, uint32_t length,
                     const PacketCheckInfo& info, StationRecord* dst, StationRecord* src) {
    for (const SizeBin& bin : kSizeBins)
        if (length >= bin.first && length <= bin.last)
            BumpCounter(stats.*bin.counter);

    BumpCounter(stats.receivedFrames);
    AddCounter<uint64_t>(stats.receivedBytes, length);
    if (dst) {
        BumpCounter(dst->framesReceived);
        AddCounter<uint64_t>(dst->bytesReceived, length);
    }
    if (src) {
        BumpCounter(src->framesSent);
        AddCounter<uint64_t>(src->bytesSent, length);
    }
    CountAddressType(stats, tw::FrameView(frame, length), src);

    if (Counter kind = CounterOf(kKindCounters, info.frameKind, nullptr))
        BumpCounter(stats.*kind);
    if (info.frameKind == FRAME_IEEE8022_LLC_CONTROL)
        return length;

    BumpCounter(stats.networkFrames);
    BumpCounter(stats.*CounterOf(kNetworkCounters, info.protocolCode,
                                 &NetworkStatistics::otherNetworkFrames));
    if (info.protocolCode == PROTO_IP || info.protocolCode == PROTO_IPV6) {
        BumpCounter(stats.*
                    CounterOf(kIpCounters, info.upperProtocol, &NetworkStatistics::otherIpFrames));
        if (info.upperProtocol == 6)
            CountPorts(stats.tcpPorts, info);
        else if (info.upperProtocol == 17)
            CountPorts(stats.udpPorts, info);
    } else if (info.protocolCode == PROTO_IPX) {
        BumpCounter(
            stats.*CounterOf(kIpxCounters, info.upperProtocol, &NetworkStatistics::otherIpxFrames));
    }
    return length;
}

namespace {

// A count the driver does not keep stays marked as such, whatever came before.
uint64_t OnBase(uint32_t word, uint64_t base) {
    return word == DRIVER_LOG_NOT_KEPT ? word : base + word;
}

uint64_t BaseOf(uint64_t counted, uint32_t first) {
    if (counted == DRIVER_LOG_NOT_KEPT || first == DRIVER_LOG_NOT_KEPT || first >= counted)
        return 0;
    return counted;
}

}  // namespace

void StoreDriverLog(NetworkStatistics& stats, const DriverLog& log, const DriverLogBase& base) {
    StoreCounter<uint64_t>(stats.packetLoss, OnBase(log.packetLoss, base.packetLoss));
    StoreCounter<uint64_t>(stats.bufferUsed, log.bufferUsed);
    StoreCounter<uint64_t>(stats.bufferPeak, log.bufferPeak);
    StoreCounter<uint64_t>(stats.crcErrors, OnBase(log.crcErrors, base.crcErrors));
    StoreCounter<uint64_t>(stats.alignmentErrors,
                           OnBase(log.alignmentErrors, base.alignmentErrors));
    StoreCounter<uint64_t>(stats.overrunErrors, OnBase(log.overrunErrors, base.overrunErrors));
    StoreCounter<uint64_t>(stats.longFrames, OnBase(log.longPackets, base.longFrames));
    StoreCounter<uint64_t>(stats.shortFrames, OnBase(log.shortPackets, base.shortFrames));
}

DriverLogBase ContinueDriverLog(const NetworkStatistics& counted, const DriverLog& first) {
    DriverLogBase base;
    base.packetLoss = BaseOf(counted.packetLoss, first.packetLoss);
    base.crcErrors = BaseOf(counted.crcErrors, first.crcErrors);
    base.alignmentErrors = BaseOf(counted.alignmentErrors, first.alignmentErrors);
    base.overrunErrors = BaseOf(counted.overrunErrors, first.overrunErrors);
    base.longFrames = BaseOf(counted.longFrames, first.longPackets);
    base.shortFrames = BaseOf(counted.shortFrames, first.shortPackets);
    return base;
}

RateSnapshot TakeRateSnapshot(const NetworkStatistics& stats) {
    RateSnapshot s;
    s.receivedFrames = stats.receivedFrames;
    s.receivedBytes = stats.receivedBytes;
    s.capturedFrames = stats.capturedFrames;
    s.capturedBytes = stats.capturedBytes;
    s.broadcastFrames = stats.broadcastFrames;
    s.multicastFrames = stats.multicastFrames;
    s.errors[0] = stats.crcErrors;
    s.errors[1] = stats.alignmentErrors;
    s.errors[2] = stats.overrunErrors;
    s.errors[3] = stats.longFrames;
    s.errors[4] = stats.shortFrames;
    return s;
}

RateStep MeasureRates(const RateSnapshot& previous, const RateSnapshot& now, uint64_t elapsedMs) {
    elapsedMs = std::max<uint64_t>(elapsedMs, 1);
    RateStep step;
    step.receivedPacketsPerSec =
        PerSecond(Increase(previous.receivedFrames, now.receivedFrames), elapsedMs);
    step.receivedBytesPerSec =
        PerSecond(Increase(previous.receivedBytes, now.receivedBytes), elapsedMs);
    step.capturedPacketsPerSec =
        PerSecond(Increase(previous.capturedFrames, now.capturedFrames), elapsedMs);
    step.capturedBytesPerSec =
        PerSecond(Increase(previous.capturedBytes, now.capturedBytes), elapsedMs);
    uint64_t errors = 0;
    for (size_t i = 0; i < std::size(now.errors); ++i)
        if (IsKept(previous.errors[i]) && IsKept(now.errors[i]))
            errors += Increase(previous.errors[i], now.errors[i]);
    step.errorsPerSec = Saturate(errors);
    step.broadcastsPerSec = Saturate(Increase(previous.broadcastFrames, now.broadcastFrames));
    step.multicastsPerSec = Saturate(Increase(previous.multicastFrames, now.multicastFrames));
    return step;
}

}  // namespace core
