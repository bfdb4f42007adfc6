#pragma once

// The segment rig with a read served from memory and the modes of the capture runs: shared by
// the benchmarks that run the capture pass and the capture thread.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "../segment_rig.h"
#include "netutil/filter_settings.h"

namespace engine_rig {

using bench_rig::Bytes;
using bench_rig::Frame;
using bench_rig::kFrameLength;
using bench_rig::kPass;
using bench_rig::PassFrames;

enum Mode { kIdle = 0, kMemory = 1 };

// A set filter (frames of 60 to 70 bytes) that the 64-byte frames of the runs pass.
inline FilterSettings SizeFilter() {
    FilterSettings filter;
    ResetFilter(&filter);
    filter.sizeRanges[0] = {1, 60, 70};
    return filter;
}

// Records served by MemoryRead: one pass of them, then an empty read.
struct MemoryDriver {
    std::vector<Bytes> records;
    size_t next = 0;
    int left = 0;
};
inline MemoryDriver memoryDriver;

inline int MemoryRead(AdapterHandleBlock*, void* buffer, uint32_t, uint32_t* got) {
    if (memoryDriver.left == 0) {
        *got = 0;
        return 1;
    }
    --memoryDriver.left;
    const Bytes& record = memoryDriver.records[memoryDriver.next];
    memoryDriver.next = (memoryDriver.next + 1) % memoryDriver.records.size();
    std::memcpy(buffer, record.data(), record.size());
    *got = static_cast<uint32_t>(record.size());
    return 1;
}

inline std::vector<Bytes> MemoryRecords(uint32_t stations, uint32_t length = kFrameLength) {
    const uint32_t count = std::max<uint32_t>(stations, kPass);
    std::vector<Bytes> records;
    records.reserve(count);
    for (uint32_t n = 0; n < count; ++n) {
        Bytes record = {0, 0, 0, 0x40, static_cast<uint8_t>(n), 0, 0, 1};
        const Bytes frame = Frame(0, stations > 1 ? 1 + n % (stations - 1) : 0, length);
        record.insert(record.end(), frame.begin(), frame.end());
        records.push_back(std::move(record));
    }
    return records;
}

// The segment rig whose reads a run may serve from memory; the real read comes back at the end.
class Rig : public bench_rig::SegmentRig {
  public:
    explicit Rig(core::MessagePoster* poster = nullptr)
        : SegmentRig(poster), realRead_(engine->CaptureLib().m_pfnDriverReadAdapter) {}
    ~Rig() { engine->CaptureLibTestSeam().m_pfnDriverReadAdapter = realRead_; }

    void Configure(int mode, bool filter) {
        if (filter)
            engine->SetCaptureFilter(SizeFilter());
        std::lock_guard lock(engine->GlobalLock());
        engine->SetCaptureState(mode == kMemory ? core::CAPTURE_RUNNING : core::CAPTURE_IDLE);
    }
    void ServeFromMemory(uint32_t stations, uint32_t length = kFrameLength) {
        memoryDriver.records = MemoryRecords(stations, length);
        memoryDriver.next = 0;
        engine->CaptureLibTestSeam().m_pfnDriverReadAdapter = MemoryRead;
    }
    // One pass over every station, so that the list holds them all before timing.
    void LearnStations(uint32_t stations) {
        const auto records = MemoryRecords(stations);
        for (uint32_t n = 0; n < stations; n += kPass) {
            for (uint32_t i = n; i < std::min(stations, n + kPass); ++i)
                drivers::testing::InjectFrame(0, std::span(records[i]).subspan(8));
            engine->CaptureStep();
        }
    }

  private:
    DriverReadAdapterProc realRead_ = nullptr;
};

}  // namespace engine_rig
