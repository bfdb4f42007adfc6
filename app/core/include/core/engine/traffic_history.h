#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "netutil/time_fields.h"

namespace core {

constexpr uint32_t HISTORY_SECONDS = 86400;
constexpr uint32_t HISTORY_RING_SIZE = 420;
// A day log: packets per second for every second of the day, then bytes per second.
constexpr uint32_t DAY_LOG_SIZE = 2 * HISTORY_SECONDS * 4;

// "YYYYMMDD.trf" of the date of `fields`.
std::string DayLogName(const TimeFields& fields);

// One day of per-second traffic: received packets and bytes per second for each second of the
// day, the latest 420 samples of each, their maxima and running sums.
class CTrafficHistory {
  public:
    CTrafficHistory();
    ~CTrafficHistory();
    CTrafficHistory(const CTrafficHistory&) = delete;
    CTrafficHistory& operator=(const CTrafficHistory&) = delete;

    // Reads the day log `name` from the log folder below `installDir` into the day arrays; a
    // missing file, and every second a short file lacks, reads as zero. 0 when the file exists
    // but cannot be read. Maxima, sums and rings stay as they are.
    int Load(const char* name, const std::string& installDir);
    // Writes the day arrays as the day log `name` (through a temporary file). Seconds that hold
    // 0 here keep the value an existing log of that day has, so a restart within the day loses
    // nothing. 1/0.
    int Save(const char* name, const std::string& installDir) const;

    void AddPackets(const TimeFields& time, uint32_t value);
    void AddBytes(const TimeFields& time, uint32_t value);
    // Zeroes the day arrays for a new day and counts it in clearedDays; maxima, sums and rings
    // keep running.
    void ClearDay();

    uint32_t GetHourAvgPackets(int hour) const;
    uint32_t GetMinuteAvgPackets(int hour, int minute) const;
    uint32_t GetSecondPackets(int hour, int minute, int second) const;
    uint32_t GetHourAvgBytes(int hour) const;
    uint32_t GetMinuteAvgBytes(int hour, int minute) const;
    uint32_t GetSecondBytes(int hour, int minute, int second) const;
    // The date of the loaded day log's name.
    void GetDate(TimeFields& fields) const;
    uint64_t GetAvgPackets() const;
    uint64_t GetAvgBytes() const;

    char name[16] = {};
    std::unique_ptr<uint32_t[]> packets;  // index hour * 3600 + minute * 60 + second
    std::unique_ptr<uint32_t[]> bytes;
    // New days begun, so that a copy of the day arrays taken in parts sees one begin meanwhile.
    uint32_t clearedDays = 0;
    uint32_t maxPackets = 0;
    uint32_t maxBytes = 0;
    TimeFields maxPacketsTime{};
    TimeFields maxBytesTime{};
    uint64_t packetsSum = 0;
    uint64_t bytesSum = 0;
    uint64_t packetsCount = 0;
    uint64_t bytesCount = 0;
    std::unique_ptr<uint32_t[]> packetsRing;
    std::unique_ptr<uint32_t[]> bytesRing;
    uint32_t packetsRingPos = 0;
    uint32_t bytesRingPos = 0;
};

}  // namespace core
