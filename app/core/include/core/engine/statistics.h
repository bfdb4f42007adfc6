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

// Replaces the eight driver-log fields of the statistics with the driver's cumulative words.
void StoreDriverLog(NetworkStatistics& stats, const DriverLog& log);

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
