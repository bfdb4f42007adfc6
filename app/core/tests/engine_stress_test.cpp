#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine_machine.h"

// Under ThreadSanitizer the whole run: a million frames offered in 10 seconds with every thread
// of the engine and a user-interface thread at work (what the slowed engine cannot take, the
// stand-in counts as packet loss). Elsewhere a tenth of it.
#if defined(__SANITIZE_THREAD__)
constexpr uint32_t kFrames = 1'000'000;
constexpr auto kDuration = std::chrono::seconds(10);
#else
constexpr uint32_t kFrames = 100'000;
constexpr auto kDuration = std::chrono::seconds(1);
#endif

namespace {

using namespace engine_testing;
using namespace std::chrono_literals;

// Frames from a few hundred stations in several sizes, with a new station now and then.
Bytes StressFrame(uint32_t n) {
    const uint32_t lengths[] = {60, 64, 150, 590, 1514};
    Bytes frame = NumberedFrame(n, lengths[n % 5], static_cast<uint8_t>(n % 251));
    if (n % 1000 == 0) {
        frame[6 + 3] = static_cast<uint8_t>(n >> 16);
        frame[6 + 4] = static_cast<uint8_t>(n >> 8);
    }
    return frame;
}

// What the windows do from the user-interface thread while the engine runs.
void UserInterface(core::CaptureEngine& engine, const std::atomic<bool>& done) {
    EventInfo trigger = engine.CopyEventInfo(core::START_TRIGGER);
    uint32_t round = 0;
    while (!done) {
        ++round;
        engine.ClearCaptureBuffers();
        NetworkStatistics* stats = new NetworkStatistics;
        engine.SnapshotStatistics(*stats);
        trigger.countItems[0].enabled = 1;
        trigger.countItems[0].armed = 1;
        trigger.countItems[0].base = EVENT_BASE_CURRENT;
        trigger.countItems[0].value = 500;
        tw::events::SumEvtCheck(&trigger, stats);
        delete stats;
        engine.StoreEventInfo(core::START_TRIGGER, trigger);
        {
            std::lock_guard lock(engine.GlobalLock());
            engine.SetTriggerCount(core::TriggerFlag::Start, 5);
            engine.SetTriggerCount(core::TriggerFlag::Stop, 3);
            engine.ClearStartTriggered();
            engine.ClearStopTriggered();
            engine.SetCaptureState(round % 2 ? core::CAPTURE_WAIT_TRIGGER : core::CAPTURE_RUNNING);
        }
        DateEventItem soon{1, static_cast<uint32_t>(time(nullptr) + 1)};
        engine.StartTimeTrigger(core::TriggerFlag(round % 2), soon,
                                round % 2 ? core::WM_STOP_TRIGGER : core::WM_START_TRIGGER);
        for (int i = 0; i < 10 && !done; ++i) {
            std::this_thread::sleep_for(10ms);
            (void)core::LoadCounter(engine.StatsForSingleLoads().receivedFrames);
            (void)core::LoadCounter(engine.RatesForSingleLoads().receivedPacketsPerSec);
            (void)engine.ReadRates();
            {
                std::lock_guard lock(engine.GlobalLock());
                uint64_t sent = 0;
                for (size_t s = 0; s < engine.Stations().size(); ++s)
                    sent += engine.Stations().at(s).framesSent;
                (void)sent;
                (void)engine.TodayHistory().GetSecondPackets(0, 0, 0);
            }
            (void)engine.Log().Records();
        }
        if (round % 5 == 0)
            engine.ClearStationList();
        if (round % 20 == 0) {
            std::lock_guard lock(engine.GlobalLock());
            engine.SetIdleReadsForTest(core::ADAPTER_IDLE_LIMIT + 1);
        }
        engine.AdapterWatchdog();
        engine.AdapterWatchdog();
        {
            std::lock_guard lock(engine.GlobalLock());
            engine.SetCaptureState(core::CAPTURE_IDLE);
        }
        engine.ZeroSinceStartCounts();
        core::PacketList taken = engine.TakeCapturedPackets();
        if (round % 3 == 0)
            engine.Log().Clear();
    }
}

class EngineStressTest : public EngineMachine {};

TEST_F(EngineStressTest, AllThreadsAtOnceThroughTheSimulatedAdapter) {
    core::CaptureEngine& engine = *this->engine;
    engine.ChangeSettings([&](SystemSettings& settings) {
        settings.PacketNum = 1000;
        settings.EventNum = 50;
    });
    EventInfo config = engine.CopyEventInfo(core::EVENT_CONFIG);
    config.filter.sizeRanges[0] = {1, 100, 200};
    config.rateItems[0] = {1,
                           EVENT_KIND_TRAFFIC,
                           EVENT_CODE_RECEIVED_PACKETS_PER_SEC,
                           EVENT_INDICATION_ABOVE,
                           EVENT_MODE_SUCCESSIVE,
                           1};
    engine.StoreEventInfo(core::EVENT_CONFIG, config);

    engine.StartCaptureThread();
    engine.StartStatisticsThread();
    ASSERT_EQ(engine.StartEventLogger(), 1);

    std::atomic<bool> done{false};
    std::thread ui([&] { UserInterface(engine, done); });
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t n = 1; n <= kFrames; ++n) {
        EngineMachine::Inject(StressFrame(n), n);
        if (n % 1000 == 0) {
            // Keep to the pace of the run.
            const auto due = start + kDuration * n / kFrames;
            std::this_thread::sleep_until(due);
        }
    }
    std::this_thread::sleep_for(200ms);
    done = true;
    ui.join();
    engine.StopCaptureThread();
    engine.StopStatisticsThread();
    engine.StopEventLogger();

    EXPECT_FALSE(engine.HasFatalError());
    NetworkStatistics* stats = new NetworkStatistics;
    engine.SnapshotStatistics(*stats);
    RecordProperty("receivedFrames", std::to_string(stats->receivedFrames));
    RecordProperty("packetLoss", std::to_string(stats->packetLoss));
    EXPECT_GT(stats->receivedFrames, 0u);
    EXPECT_LE(stats->receivedFrames, kFrames);
    delete stats;
}

}  // namespace
