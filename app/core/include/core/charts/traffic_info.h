#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/engine/capture_engine.h"
#include "netutil/time_fields.h"

// What the Traffic Information window shows, from a copy taken under the global lock.
namespace core::charts {

struct TrafficSnapshot {
    uint32_t packetsRing[HISTORY_RING_SIZE];
    uint32_t bytesRing[HISTORY_RING_SIZE];
    uint32_t packetsRingPos;
    uint32_t bytesRingPos;
    uint32_t maxPackets;
    uint32_t maxBytes;
    TimeFields maxPacketsTime;
    TimeFields maxBytesTime;
    uint64_t packetsSum, packetsCount;
    uint64_t bytesSum, bytesCount;
    TrafficRates rates;
};

// One short hold of the global lock.
void TakeTrafficSnapshot(const CaptureEngine& engine, TrafficSnapshot& out);
// Seconds of both day arrays one hold of the global lock copies.
constexpr uint32_t HISTORY_SLICE = 4096;

// Today's two day arrays into `out` (the window's own store), a slice of seconds a hold of the
// lock, all of one day.
void CopyTodayHistory(const CaptureEngine& engine, CTrafficHistory& out);
// One slice of them, the seconds from `first` on, in one hold; the day count (clearedDays) of
// the day it belongs to.
uint32_t CopyTodayHistorySlice(const CaptureEngine& engine, CTrafficHistory& out, uint32_t first);

struct TrafficTexts {
    std::string currentPackets, maxPackets, avgPackets;  // 1014, 1016, 1018
    std::string currentKbytes, maxKbytes, avgKbytes;     // 1015, 1017, 1019
    std::string now;                                     // 1022, 1027
    std::string maxPacketsTime;                          // 1025
    std::string maxBytesTime;                            // 1028
    std::string period;                                  // 1026, 1029
};

// "[ %0.2u/%0.2u/%0.4u %0.2u:%0.2u:%0.2u ]"
std::string BracketedTime(const TimeFields& t);
TrafficTexts MakeTrafficTexts(const TrafficSnapshot& s, const TimeFields& now,
                              const TimeFields& programStart);

}  // namespace core::charts
