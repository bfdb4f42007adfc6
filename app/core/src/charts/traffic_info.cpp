#include "core/charts/traffic_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/number_text.h"
#include "netutil/numbers.h"

namespace core::charts {

namespace {

std::string TimeFieldsText(const TimeFields& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", unsigned(t.month),
                  unsigned(t.day), unsigned(t.year), unsigned(t.hour), unsigned(t.minute),
                  unsigned(t.second));
    return text;
}

uint64_t Average(uint64_t sum, uint64_t count) {
    return count ? sum / count : 0;
}

}  // namespace

void TakeTrafficSnapshot(const CaptureEngine& engine, TrafficSnapshot& out) {
    win::CriticalSectionLock lock(engine.GlobalLock());
    const CTrafficHistory& h = engine.TodayHistory();
    std::memcpy(out.packetsRing, h.packetsRing.get(), sizeof out.packetsRing);
    std::memcpy(out.bytesRing, h.bytesRing.get(), sizeof out.bytesRing);
    out.packetsRingPos = h.packetsRingPos;
    out.bytesRingPos = h.bytesRingPos;
    out.maxPackets = h.maxPackets;
    out.maxBytes = h.maxBytes;
    out.maxPacketsTime = h.maxPacketsTime;
    out.maxBytesTime = h.maxBytesTime;
    out.packetsSum = h.packetsSum;
    out.packetsCount = h.packetsCount;
    out.bytesSum = h.bytesSum;
    out.bytesCount = h.bytesCount;
    out.rates = engine.Rates();
}

uint32_t CopyTodayHistorySlice(const CaptureEngine& engine, CTrafficHistory& out, uint32_t first) {
    const uint32_t count =
        first < HISTORY_SECONDS ? std::min(HISTORY_SLICE, HISTORY_SECONDS - first) : 0;
    win::CriticalSectionLock lock(engine.GlobalLock());
    const CTrafficHistory& h = engine.TodayHistory();
    std::memcpy(out.packets.get() + first, h.packets.get() + first, count * sizeof(uint32_t));
    std::memcpy(out.bytes.get() + first, h.bytes.get() + first, count * sizeof(uint32_t));
    return h.clearedDays;
}

void CopyTodayHistory(const CaptureEngine& engine, CTrafficHistory& out) {
    // A new day begun between two slices would leave yesterday's seconds in the later ones.
    for (bool whole = false; !whole;) {
        const uint32_t day = CopyTodayHistorySlice(engine, out, 0);
        whole = true;
        for (uint32_t first = HISTORY_SLICE; first < HISTORY_SECONDS && whole;
             first += HISTORY_SLICE)
            whole = CopyTodayHistorySlice(engine, out, first) == day;
    }
}

std::string BracketedTime(const TimeFields& t) {
    return "[ " + TimeFieldsText(t) + " ]";
}

TrafficTexts MakeTrafficTexts(const TrafficSnapshot& s, const TimeFields& now,
                              const TimeFields& programStart) {
    TrafficTexts t;
    t.currentPackets = CommaText(s.rates.receivedPacketsPerSec);
    t.maxPackets = CommaText(s.maxPackets);
    t.avgPackets = CommaText(Average(s.packetsSum, s.packetsCount));
    t.currentKbytes = CommaText(ByteToKbyte(s.rates.receivedBytesPerSec));
    t.maxKbytes = CommaText(ByteToKbyte(s.maxBytes));
    t.avgKbytes = CommaText(ByteToKbyteL(Average(s.bytesSum, s.bytesCount)));
    t.now = BracketedTime(now);
    t.maxPacketsTime = BracketedTime(s.maxPacketsTime);
    t.maxBytesTime = BracketedTime(s.maxBytesTime);
    t.period = "[ " + TimeFieldsText(programStart) + " - " + TimeFieldsText(now) + " ]";
    return t;
}

}  // namespace core::charts
