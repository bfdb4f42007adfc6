#include "core/engine/traffic_history.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/posix_file.h"
#include "framebytes/reader.h"
#include "win/file_access.h"
#include "win/path.h"

namespace core {
namespace {

constexpr uint32_t kHalf = HISTORY_SECONDS * 4;  // bytes of one array in a day log

// Index into the day arrays, or HISTORY_SECONDS when the time is outside the day.
uint32_t SecondOfDay(const TimeFields& time) {
    if (time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 59)
        return HISTORY_SECONDS;
    return static_cast<uint32_t>(time.hour * 3600 + time.minute * 60 + time.second);
}

uint32_t Average(const uint32_t* values, int first, int count) {
    uint64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += values[first + i];
    return static_cast<uint32_t>(sum / static_cast<uint64_t>(count));
}

// The readings of one day array (packets or bytes per second); 0 for a time outside the day.
uint32_t HourAverage(const uint32_t* day, int hour) {
    return hour < 0 || hour > 23 ? 0 : Average(day, hour * 3600, 3600);
}

uint32_t MinuteAverage(const uint32_t* day, int hour, int minute) {
    const uint32_t index = SecondOfDay({0, 0, 0, hour, minute, 0});
    return index < HISTORY_SECONDS ? Average(day, static_cast<int>(index), 60) : 0;
}

uint32_t SecondValue(const uint32_t* day, int hour, int minute, int second) {
    const uint32_t index = SecondOfDay({0, 0, 0, hour, minute, second});
    return index < HISTORY_SECONDS ? day[index] : 0;
}

struct SeriesRefs {
    uint32_t* day;
    uint32_t* ring;
    uint32_t& ringPos;
    uint64_t& sum;
    uint64_t& count;
    uint32_t& max;
    TimeFields& maxTime;
};

void Add(SeriesRefs s, const TimeFields& time, uint32_t value) {
    if (uint32_t index = SecondOfDay(time); index < HISTORY_SECONDS)
        s.day[index] = value;
    s.ring[s.ringPos] = value;
    s.ringPos = (s.ringPos + 1) % HISTORY_RING_SIZE;
    s.sum += value;
    s.count += 1;
    if (value > s.max) {
        s.max = value;
        s.maxTime = time;
    }
}

std::filesystem::path DayLogPath(const std::string& installDir, const char* name) {
    return win::NativePath(installDir) / "log" / win::NativePath(name);
}

void Decode(const std::vector<uint8_t>& file, uint32_t offset, uint32_t* out) {
    tw::ByteReader reader(file.data(), file.size());
    reader.seek(offset);
    for (uint32_t i = 0; i < HISTORY_SECONDS; ++i)
        out[i] = reader.le32().value_or(0);
}

void Encode(const uint32_t* values, uint8_t* out) {
    for (uint32_t i = 0; i < HISTORY_SECONDS; ++i) {
        out[4 * i] = static_cast<uint8_t>(values[i]);
        out[4 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
        out[4 * i + 2] = static_cast<uint8_t>(values[i] >> 16);
        out[4 * i + 3] = static_cast<uint8_t>(values[i] >> 24);
    }
}

// 1 with the file's first DAY_LOG_SIZE bytes (fewer when it is short), 1 with nothing when there
// is no such file, 0 when it exists but cannot be read.
int ReadDayLog(const files::UniqueFd& fd, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (!fd.valid())
        return errno == ENOENT ? 1 : 0;
    bytes.resize(DAY_LOG_SIZE);
    const ssize_t got = files::ReadUpTo(fd.get(), bytes.data(), bytes.size(), 0);
    if (got < 0)
        return 0;
    bytes.resize(static_cast<size_t>(got));
    return 1;
}

}  // namespace

std::string DayLogName(const TimeFields& fields) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u.trf", static_cast<unsigned>(fields.year),
                  static_cast<unsigned>(fields.month), static_cast<unsigned>(fields.day));
    return text;
}

CTrafficHistory::CTrafficHistory()
    : packets(new uint32_t[HISTORY_SECONDS]()),
      bytes(new uint32_t[HISTORY_SECONDS]()),
      packetsRing(new uint32_t[HISTORY_RING_SIZE]()),
      bytesRing(new uint32_t[HISTORY_RING_SIZE]()) {}

CTrafficHistory::~CTrafficHistory() = default;

int CTrafficHistory::Load(const char* fileName, const std::string& installDir) {
    std::snprintf(name, sizeof name, "%s", fileName ? fileName : "");
    std::vector<uint8_t> file;
    if (!ReadDayLog(files::UniqueFd(win::OpenRegularFile(DayLogPath(installDir, name))), file))
        return 0;
    Decode(file, 0, packets.get());
    Decode(file, kHalf, bytes.get());
    return 1;
}

int CTrafficHistory::Save(const char* fileName, const std::string& installDir) const {
    // The old log is read from, and the new one written to, the one folder held since the walk.
    win::FolderHandle folder;
    std::string logName;
    if (win::OpenFolderOf(DayLogPath(installDir, fileName), folder, logName) != 0)
        return 0;
    std::vector<uint8_t> old;
    if (!ReadDayLog(files::UniqueFd(win::OpenRegularFileIn(folder, logName)), old))
        return 0;
    std::vector<uint32_t> merged(2 * HISTORY_SECONDS);
    Decode(old, 0, merged.data());
    Decode(old, kHalf, merged.data() + HISTORY_SECONDS);
    for (uint32_t i = 0; i < HISTORY_SECONDS; ++i) {
        if (packets[i] || bytes[i]) {
            merged[i] = packets[i];
            merged[HISTORY_SECONDS + i] = bytes[i];
        }
    }
    std::vector<uint8_t> out(DAY_LOG_SIZE);
    Encode(merged.data(), out.data());
    Encode(merged.data() + HISTORY_SECONDS, out.data() + kHalf);

    win::FileReplacement save;
    files::UniqueFd file(save.Begin(std::move(folder), logName));
    if (!file.valid())
        return 0;
    if (files::WriteAllAt(file.get(), out.data(), out.size(), 0) != 0 ||
        win::FlushFile(file.get()) != 0 || file.close() != 0)
        return 0;
    return save.Commit() == 0 ? 1 : 0;
}

void CTrafficHistory::AddPackets(const TimeFields& time, uint32_t value) {
    Add({packets.get(), packetsRing.get(), packetsRingPos, packetsSum, packetsCount, maxPackets,
         maxPacketsTime},
        time, value);
}

void CTrafficHistory::AddBytes(const TimeFields& time, uint32_t value) {
    Add({bytes.get(), bytesRing.get(), bytesRingPos, bytesSum, bytesCount, maxBytes, maxBytesTime},
        time, value);
}

void CTrafficHistory::ClearDay() {
    std::memset(packets.get(), 0, HISTORY_SECONDS * sizeof(uint32_t));
    std::memset(bytes.get(), 0, HISTORY_SECONDS * sizeof(uint32_t));
    ++clearedDays;
}

uint32_t CTrafficHistory::GetHourAvgPackets(int hour) const {
    return HourAverage(packets.get(), hour);
}

uint32_t CTrafficHistory::GetMinuteAvgPackets(int hour, int minute) const {
    return MinuteAverage(packets.get(), hour, minute);
}

uint32_t CTrafficHistory::GetSecondPackets(int hour, int minute, int second) const {
    return SecondValue(packets.get(), hour, minute, second);
}

uint32_t CTrafficHistory::GetHourAvgBytes(int hour) const {
    return HourAverage(bytes.get(), hour);
}

uint32_t CTrafficHistory::GetMinuteAvgBytes(int hour, int minute) const {
    return MinuteAverage(bytes.get(), hour, minute);
}

uint32_t CTrafficHistory::GetSecondBytes(int hour, int minute, int second) const {
    return SecondValue(bytes.get(), hour, minute, second);
}

void CTrafficHistory::GetDate(TimeFields& fields) const {
    DateFileToDate(name, &fields);
}

uint64_t CTrafficHistory::GetAvgPackets() const {
    return packetsCount ? packetsSum / packetsCount : 0;
}

uint64_t CTrafficHistory::GetAvgBytes() const {
    return bytesCount ? bytesSum / bytesCount : 0;
}

}  // namespace core
