#pragma once

// The capture engine bound to grab2k on a stand-in machine, with frames for the simulated
// adapter and a read served from memory: shared by the benchmarks that run the capture thread.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/engine/capture_engine.h"
#include "drivers/family.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"

namespace engine_rig {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kFrameLength = 64;
inline constexpr int kPass = core::CAPTURE_FRAMES_PER_PASS;

enum Mode { kIdle = 0, kMemory = 1 };

// A 64-byte Ethernet II IPv4/UDP frame from station `src` to station `dst`.
inline Bytes Frame(uint32_t dst, uint32_t src, uint32_t length = kFrameLength) {
    Bytes f(length, 0);
    const uint8_t head[] = {0x02,
                            0,
                            static_cast<uint8_t>(dst >> 24),
                            static_cast<uint8_t>(dst >> 16),
                            static_cast<uint8_t>(dst >> 8),
                            static_cast<uint8_t>(dst),
                            0x02,
                            0,
                            static_cast<uint8_t>(src >> 24),
                            static_cast<uint8_t>(src >> 16),
                            static_cast<uint8_t>(src >> 8),
                            static_cast<uint8_t>(src),
                            0x08,
                            0x00,
                            0x45};
    std::memcpy(f.data(), head, sizeof head);
    f[16] = static_cast<uint8_t>((length - 14) >> 8);
    f[17] = static_cast<uint8_t>(length - 14);
    f[22] = 64;
    f[23] = 17;
    const uint8_t ports[] = {0x04, 0x00, 0x00, 0x35};
    std::memcpy(f.data() + 34, ports, sizeof ports);
    return f;
}

// The frames of one pass: the station list cycles through `stations` addresses.
inline std::vector<Bytes> PassFrames(uint32_t stations, uint32_t first,
                                     uint32_t length = kFrameLength) {
    std::vector<Bytes> frames;
    frames.reserve(kPass);
    for (uint32_t i = 0; i < kPass; ++i) {
        const uint32_t n = first + i;
        frames.push_back(Frame(0, stations > 1 ? 1 + n % (stations - 1) : 0, length));
    }
    return frames;
}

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

// The engine bound to grab2k on a stand-in machine, its adapter the first simulated adapter.
class Rig {
  public:
    Rig() : machine_("2000", 2) {
        std::filesystem::copy_file(std::filesystem::path(TW_BUILD_DIR) / "bin" / "libgrab2k.so",
                                   machine_.binDir() / "libgrab2k.so");
        engine = std::make_unique<core::CaptureEngine>();
        engine->m_Settings.InstallDir = machine_.installDir().string();
        engine->m_Settings.PacketNum = 9999;
        core::CaptureLibrary& lib = engine->m_CaptureLib;
        if (!core::BindCaptureLibrary(lib, engine->m_Settings.InstallDir, engine->m_nOsKind))
            std::abort();
        const uint32_t rcvBuf = 30000;
        lib.m_pfnDriverSetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &rcvBuf);
        if (lib.m_pfnLoadDriver(TARNWICK_PRODUCT_KEY) != 1)
            std::abort();
        auto adapter = std::make_unique<core::AdapterRecord>();
        const std::string name = drivers::AdapterName(drivers::Family::Windows2000, 0);
        std::strncpy(adapter->name, name.c_str(), sizeof adapter->name - 1);
        adapter->handle = lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, adapter->name);
        if (!adapter->handle)
            std::abort();
        engine->m_AdapterList.push_back(std::move(adapter));
        realRead_ = lib.m_pfnDriverReadAdapter;
    }
    ~Rig() {
        engine->m_CaptureLib.m_pfnDriverReadAdapter = realRead_;
        engine->StopCaptureThread();
        engine->CloseCurrentAdapter();
        engine->m_CaptureLib.m_pfnUnloadDriver();
        engine.reset();
    }

    void Configure(int mode, bool filter) {
        if (filter)
            engine->SetCaptureFilter(SizeFilter());
        std::lock_guard lock(engine->m_csCapture);
        engine->m_nCaptureState = mode == kMemory ? core::CAPTURE_RUNNING : core::CAPTURE_IDLE;
    }
    void ServeFromMemory(uint32_t stations, uint32_t length = kFrameLength) {
        memoryDriver.records = MemoryRecords(stations, length);
        memoryDriver.next = 0;
        engine->m_CaptureLib.m_pfnDriverReadAdapter = MemoryRead;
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
    static void Inject(const std::vector<Bytes>& frames) {
        for (const Bytes& frame : frames)
            drivers::testing::InjectFrame(0, frame, drivers::testing::RawStamp(0x40000000, 1));
    }

    std::unique_ptr<core::CaptureEngine> engine;

  private:
    drivers_testing::StandInMachine machine_;
    DriverReadAdapterProc realRead_ = nullptr;
};

}  // namespace engine_rig
