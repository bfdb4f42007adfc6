#pragma once

// The capture engine bound to grab2k on a stand-in machine, reading the first simulated adapter
// as the program does, and the 64-byte frames the benchmarks put on the segment. The including
// target defines TW_BUILD_DIR and builds grab2k first.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/capture_engine.h"
#include "core/engine/counters.h"
#include "drivers/family.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"

namespace bench_rig {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFrameLength = 64;
constexpr int kPass = core::CAPTURE_FRAMES_PER_PASS;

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

class SegmentRig {
  public:
    explicit SegmentRig(core::MessagePoster* poster = nullptr) : machine_("2000", 2) {
        std::filesystem::copy_file(std::filesystem::path(TW_BUILD_DIR) / "bin" / "libgrab2k.so",
                                   machine_.binDir() / "libgrab2k.so");
        engine = std::make_unique<core::CaptureEngine>(poster);
        engine->ChangeSettings([&](SystemSettings& settings) {
            settings.InstallDir = machine_.installDir().string();
            settings.PacketNum = 9999;
        });
        const core::CaptureLibrary& lib = engine->CaptureLib();
        if (!engine->BindLibrary())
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
        engine->AddAdapter(std::move(adapter));
    }
    ~SegmentRig() {
        engine->StopCaptureThread();
        engine->CloseCurrentAdapter();
        engine->CaptureLib().m_pfnUnloadDriver();
        engine.reset();
    }
    SegmentRig(const SegmentRig&) = delete;
    SegmentRig& operator=(const SegmentRig&) = delete;

    static void Inject(const std::vector<Bytes>& frames) {
        for (const Bytes& frame : frames)
            drivers::testing::InjectFrame(0, frame, drivers::testing::RawStamp(0x40000000, 1));
    }

    std::unique_ptr<core::CaptureEngine> engine;

  private:
    drivers_testing::StandInMachine machine_;
};

// Keeps the running capture thread fed at about `framesPerSecond`: a pass every so often, held
// back while more than two passes wait unread, so that a slow thread meets no growing backlog.
class SegmentFeeder {
  public:
    SegmentFeeder(core::CaptureEngine& engine, uint64_t framesPerSecond)
        : engine_(engine), thread_([this, framesPerSecond] { Run(framesPerSecond); }) {}
    ~SegmentFeeder() {
        stop_ = true;
        thread_.join();
    }
    SegmentFeeder(const SegmentFeeder&) = delete;
    SegmentFeeder& operator=(const SegmentFeeder&) = delete;

    // Frames the capture thread counted per second since the feeder started.
    double ReceivedPerSecond() const {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        return double(core::LoadCounter(engine_.StatsForSingleLoads().receivedFrames) - first_) /
               seconds;
    }

  private:
    void Run(uint64_t framesPerSecond) {
        std::vector<std::vector<Bytes>> passes;
        for (int p = 0; p < 8; ++p)
            passes.push_back(PassFrames(1000, static_cast<uint32_t>(p * kPass)));
        const auto period = std::chrono::nanoseconds(1'000'000'000ull * kPass / framesPerSecond);
        uint64_t injected = 0;
        auto next = std::chrono::steady_clock::now();
        for (size_t p = 0; !stop_; ++p) {
            const uint64_t counted =
                core::LoadCounter(engine_.StatsForSingleLoads().receivedFrames) - first_;
            if (injected - counted <= 2 * uint64_t(kPass)) {
                SegmentRig::Inject(passes[p % passes.size()]);
                injected += kPass;
            }
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    core::CaptureEngine& engine_;
    const uint64_t first_ = core::LoadCounter(engine_.StatsForSingleLoads().receivedFrames);
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace bench_rig
