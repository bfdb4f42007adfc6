#pragma once

#include <cstdint>

#include "capture/driver_records.h"
#include "core/engine/stations.h"
#include "eventcore/network_statistics.h"
#include "packet_records/packet_check_info.h"

namespace core {

// Rates of the last second and counts since the capture started.
struct TrafficRates {
    uint32_t capturedPacketsPerSec;
    uint32_t capturedBytesPerSec;
    uint64_t capturedPacketsSinceStart;
    uint64_t capturedBytesSinceStart;
    uint32_t receivedPacketsPerSec;
    uint32_t receivedBytesPerSec;
    uint64_t receivedPacketsSinceStart;
    uint64_t receivedBytesSinceStart;
};

// Counts one frame in the statistics and in its stations (either may be null: a frame too short
// for its addresses). Runs under the global lock; returns `length`.
uint32_t CountPacket(NetworkStatistics& stats, const uint8_t* frame, uint32_t length,
                     const PacketCheckInfo& info, StationRecord* dst, StationRecord* src);

// What the counts of the driver log start from: 0, or after the watchdog reopened the adapter,
// what the replaced open had counted for each count that the new open started again.
struct DriverLogBase {
    uint64_t packetLoss = 0;
    uint64_t crcErrors = 0;
    uint64_t alignmentErrors = 0;
    uint64_t overrunErrors = 0;
    uint64_t longFrames = 0;
    uint64_t shortFrames = 0;
};

// Replaces the eight driver-log fields of the statistics with the driver's cumulative words,
// each count on top of its base; the buffer's use and peak are the new open's own.
void StoreDriverLog(NetworkStatistics& stats, const DriverLog& log, const DriverLogBase& base = {});

// The base for a reopened adapter, from the counts of the statistics and the new open's first
// log. A count whose first reading is below what was counted started again with the open and
// continues from there; one the driver keeps across opens (an adapter's own error counters) is
// at least as high and stays as the driver says.
DriverLogBase ContinueDriverLog(const NetworkStatistics& counted, const DriverLog& first);

// The counters the statistics thread turns into per-second values, taken together under the
// global lock.
struct RateSnapshot {
    uint64_t receivedFrames = 0;
    uint64_t receivedBytes = 0;
    uint64_t capturedFrames = 0;
    uint64_t capturedBytes = 0;
    uint64_t broadcastFrames = 0;
    uint64_t multicastFrames = 0;
    uint64_t errors[5] = {};  // CRC, alignment, overrun, long, short
};

RateSnapshot TakeRateSnapshot(const NetworkStatistics& stats);

// What one statistics step measured between two snapshots.
struct RateStep {
    uint32_t receivedPacketsPerSec = 0;
    uint32_t receivedBytesPerSec = 0;
    uint32_t capturedPacketsPerSec = 0;
    uint32_t capturedBytesPerSec = 0;
    uint32_t errorsPerSec = 0;      // increase of the kept error counters
    uint32_t broadcastsPerSec = 0;  // increase of broadcastFrames
    uint32_t multicastsPerSec = 0;  // increase of multicastFrames
};

// A counter that went down (the capture buffer was cleared, the adapter reopened) or that the
// driver does not keep counts no increase. An elapsed time of 0 counts as 1 ms.
RateStep MeasureRates(const RateSnapshot& previous, const RateSnapshot& now, uint64_t elapsedMs);

// Whether a driver-log field of the statistics holds a value (the driver keeps that counter).
constexpr bool IsKept(uint64_t driverCounter) {
    return driverCounter != NETWORK_COUNTER_NOT_KEPT;
}

}  // namespace core
