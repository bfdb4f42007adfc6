#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "core/capture_reader.h"
#include "engine_machine.h"
#include "win_testing/manual_clock.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace engine_testing;
using namespace std::chrono_literals;

// Frames of 150 bytes pass this filter, frames of 64 bytes do not.
FilterSettings SizeFilter() {
    FilterSettings filter;
    ResetFilter(&filter);
    filter.sizeRanges[0] = {1, 100, 200};
    return filter;
}

class CaptureTest : public EngineMachine {
  protected:
    CaptureTest() { engine->SetCaptureView(kCaptureView); }

    std::vector<uint32_t> Buffer() {
        std::lock_guard lock(engine->GlobalLock());
        std::vector<uint32_t> numbers;
        for (const auto& entry : engine->CapturedPackets())
            numbers.push_back(NumberOf(entry->frame.get(), entry->length));
        return numbers;
    }
    std::vector<uint32_t> Marked() {
        std::lock_guard lock(engine->GlobalLock());
        std::vector<uint32_t> numbers;
        for (const auto& entry : engine->CapturedPackets())
            if (entry->info->markFlag)
                numbers.push_back(NumberOf(entry->frame.get(), entry->length));
        return numbers;
    }
    void InjectNumbered(uint32_t first, uint32_t last, uint32_t length = 64) {
        for (uint32_t n = first; n <= last; ++n)
            Inject(NumberedFrame(n, length), n);
    }
    void ArmStart(void (*edit)(EventInfo&)) {
        EventInfo info = engine->CopyEventInfo(core::START_TRIGGER);
        edit(info);
        engine->StoreEventInfo(core::START_TRIGGER, info);
    }
    void ArmStop(void (*edit)(EventInfo&)) {
        EventInfo info = engine->CopyEventInfo(core::STOP_TRIGGER);
        edit(info);
        engine->StoreEventInfo(core::STOP_TRIGGER, info);
    }
};

TEST_F(CaptureTest, AnIdleEngineCountsEveryFrameAndLearnsItsStations) {
    engine->SetStationView(kStationView);
    Inject(Ipv4Frame(2, 1, 6, 1024, 80), 1);
    Inject(Ipv4Frame(1, 2, 6, 80, 1024), 2);
    EXPECT_EQ(engine->CaptureStep(), 2);

    NetworkStatistics stats;
    engine->SnapshotStatistics(stats);
    EXPECT_EQ(stats.receivedFrames, 2u);
    EXPECT_EQ(stats.receivedBytes, 128u);
    EXPECT_EQ(stats.tcpFrames, 2u);
    EXPECT_EQ(stats.capturedFrames, 0u);
    EXPECT_TRUE(Buffer().empty());

    std::lock_guard lock(engine->GlobalLock());
    ASSERT_EQ(engine->Stations().size(), 2u);
    const core::StationRecord& first = engine->Stations().at(0);  // the first destination
    EXPECT_EQ(first.mac[5], 2);
    EXPECT_EQ(first.framesReceived, 1u);
    EXPECT_EQ(first.framesSent, 1u);
    EXPECT_EQ(first.ipv4[3], 2);
    EXPECT_NE(first.rxStart.year, 0);
    EXPECT_NE(first.txStart.year, 0);
    // One notice for the pass's new stations, naming the newest.
    std::vector<PostedMessage> added = poster.Of(core::WM_STATION_ADD);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].window, kStationView);
    EXPECT_EQ(engine->Stations().FindById(static_cast<core::StationId>(added[0].lParam)),
              &engine->Stations().at(1));
}

TEST_F(CaptureTest, AFullBufferKeepsTheNewestFramesUnlessDirectDecodingRuns) {
    engine->ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 3; });
    SetState(core::CAPTURE_RUNNING);
    InjectNumbered(1, 4);
    engine->CaptureStep();
    EXPECT_EQ(Buffer(), (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_EQ(engine->StatsForSingleLoads().capturedFrames, 4u);
    core::TrafficRates rates = engine->ReadRates();
    EXPECT_EQ(rates.capturedPacketsSinceStart, 4u);
    EXPECT_EQ(rates.receivedBytesSinceStart, 4u * 64);

    engine->SetDirectDecodeView(FakeWindow(0xB00));
    InjectNumbered(5, 5);
    engine->CaptureStep();
    EXPECT_EQ(Buffer(), (std::vector<uint32_t>{2, 3, 4}));

    engine->ClearCaptureBuffers();
    EXPECT_TRUE(Buffer().empty());
    EXPECT_EQ(engine->StatsForSingleLoads().capturedFrames, 0u);
    EXPECT_EQ(engine->StatsForSingleLoads().capturedBytes, 0u);
    EXPECT_EQ(engine->StatsForSingleLoads().receivedFrames, 5u);
}

TEST_F(CaptureTest, EntriesMadeAheadServeTheBufferAndComeBackWhenItIsCleared) {
    engine->ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 40; });
    engine->TopUpSpareEntries();
    EXPECT_EQ(engine->SpareEntryCount(), 0u) << "made while nothing is captured";
    SetState(core::CAPTURE_RUNNING);
    engine->TopUpSpareEntries();
    engine->WaitForReserveForTest();
    engine->TopUpSpareEntries();
    ASSERT_EQ(engine->SpareEntryCount(), 40u);

    InjectNumbered(1, 30, 150);
    engine->CaptureStep();
    EXPECT_EQ(engine->SpareEntryCount(), 10u);
    engine->TopUpSpareEntries();
    engine->WaitForReserveForTest();
    engine->TopUpSpareEntries();
    EXPECT_EQ(engine->SpareEntryCount(), 10u) << "no more than the buffer will take";
    InjectNumbered(31, 45);
    engine->CaptureStep();
    std::vector<uint32_t> expected;
    for (uint32_t n = 6; n <= 45; ++n)
        expected.push_back(n);
    EXPECT_EQ(Buffer(), expected);
    EXPECT_EQ(engine->SpareEntryCount(), 0u);
    std::set<const core::PacketEntry*> stored;
    {
        std::lock_guard lock(engine->GlobalLock());
        for (const auto& entry : engine->CapturedPackets())
            stored.insert(entry.get());
        EXPECT_EQ(engine->CapturedPackets().front()->length, 150u);
        EXPECT_EQ(engine->CapturedPackets().back()->length, 64u);
    }

    // The cleared buffer's entries take the next capture's frames.
    engine->ClearCaptureBuffers();
    EXPECT_TRUE(Buffer().empty());
    EXPECT_EQ(engine->SpareEntryCount(), 40u);
    InjectNumbered(101, 140);
    engine->CaptureStep();
    {
        std::lock_guard lock(engine->GlobalLock());
        for (const auto& entry : engine->CapturedPackets())
            EXPECT_TRUE(stored.count(entry.get()));
    }
    EXPECT_EQ(Buffer().front(), 101u);

    // A smaller buffer keeps no more than it can use.
    {
        std::lock_guard lock(engine->GlobalLock());
        engine->ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 8; });
    }
    engine->ClearCaptureBuffers();
    EXPECT_EQ(engine->SpareEntryCount(), 8u);
}

TEST_F(CaptureTest, EntriesTakenOutOfAFullBufferAreNotTakenAgain) {
    engine->ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 2; });
    SetState(core::CAPTURE_RUNNING);
    InjectNumbered(1, 3);
    engine->CaptureStep();
    EXPECT_EQ(engine->TakeCapturedPackets().size(), 2u);
    InjectNumbered(4, 5);
    engine->CaptureStep();
    EXPECT_EQ(Buffer(), (std::vector<uint32_t>{5}));
    ASSERT_NE(engine->TakeOldestCapturedPacket(), nullptr);
    EXPECT_EQ(engine->TakeOldestCapturedPacket(), nullptr);
}

TEST_F(CaptureTest, StartTriggerMovesThePreTriggerFramesInAndMarksItsFrame) {
    engine->SetTriggerCount(core::TriggerFlag::Start, 3);
    ArmStart([](EventInfo& e) {
        e.countItems[0].enabled = 1;
        e.countItems[0].threshold = 6;  // fires on the sixth frame received
    });
    SetState(core::CAPTURE_WAIT_TRIGGER);
    InjectNumbered(1, 7);
    engine->CaptureStep();
    EXPECT_EQ(Buffer(), (std::vector<uint32_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(Marked(), std::vector<uint32_t>{6});
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_RUNNING);
    EXPECT_EQ(poster.Of(core::WM_START_TRIGGER).size(), 1u);
    // The moved frames count as captured, not as captured since the start.
    EXPECT_EQ(engine->StatsForSingleLoads().capturedFrames, 5u);
    EXPECT_EQ(engine->ReadRates().capturedPacketsSinceStart, 2u);
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_TRUE(engine->PreTriggerPackets().empty());
    EXPECT_EQ(engine->CapturedPackets().front()->time.timeLow, 3u);
}

TEST_F(CaptureTest, AStartFrameTheFilterRejectsIsDroppedWithItsMark) {
    engine->SetTriggerCount(core::TriggerFlag::Start, 2);
    engine->SetCaptureFilter(SizeFilter());
    ArmStart([](EventInfo& e) {
        e.countItems[0].enabled = 1;
        e.countItems[0].threshold = 3;
    });
    SetState(core::CAPTURE_WAIT_TRIGGER);
    InjectNumbered(1, 2, 150);
    InjectNumbered(3, 3, 64);
    InjectNumbered(4, 4, 150);
    engine->CaptureStep();
    // Pre-trigger frames enter the buffer whatever the capture filter says.
    EXPECT_EQ(Buffer(), (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_TRUE(Marked().empty());
}

TEST_F(CaptureTest, StopMarkGoesToTheNextFrameKeptInMemory) {
    engine->SetCaptureFilter(SizeFilter());
    ArmStop([](EventInfo& e) {
        e.countItems[0].enabled = 1;
        e.countItems[0].threshold = 2;
    });
    engine->SetTriggerCount(core::TriggerFlag::Stop, 2);
    SetState(core::CAPTURE_RUNNING);
    InjectNumbered(1, 1, 150);
    InjectNumbered(2, 2, 64);  // fires the stop trigger; rejected by the filter
    InjectNumbered(3, 3, 64);
    InjectNumbered(4, 4, 150);
    engine->CaptureStep();
    EXPECT_EQ(Buffer(), (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(Marked(), std::vector<uint32_t>{4});
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
    EXPECT_EQ(poster.Of(core::WM_POST_TRIGGER).size(), 1u);
}

TEST_F(CaptureTest, PostTriggerFramesRunTheCountDownAndTheSecondStopsTheCapture) {
    engine->SetCaptureFilter(SizeFilter());
    ArmStop([](EventInfo& e) {
        e.countItems[0].enabled = 1;
        e.countItems[0].threshold = 1;
    });
    engine->SetTriggerCount(core::TriggerFlag::Stop, 2);  // AftCapNum 2
    SetState(core::CAPTURE_RUNNING);
    InjectNumbered(1, 1, 150);
    InjectNumbered(2, 2, 64);  // rejected, still counts down
    InjectNumbered(3, 3, 150);
    InjectNumbered(4, 4, 150);
    engine->CaptureStep();
    EXPECT_EQ(Buffer(), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(Marked(), std::vector<uint32_t>{1});
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
    std::vector<PostedMessage> posted = poster.Take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, core::WM_POST_TRIGGER);
    EXPECT_EQ(posted[1], (PostedMessage{kCaptureView, core::WM_STOP_TRIGGER, 0, 0}));
}

TEST_F(CaptureTest, APassTakesAtMostTenThousandFrames) {
    for (uint32_t n = 1; n <= 15'000; ++n)
        Inject(NumberedFrame(n), n);
    EXPECT_EQ(engine->CaptureStep(), 10'000);
    EXPECT_EQ(engine->StatsForSingleLoads().receivedFrames, 10'000u);
    EXPECT_EQ(engine->CaptureStep(), 5'000);
    EXPECT_EQ(engine->CaptureStep(), 0);
}

TEST_F(CaptureTest, AnEmptyReadEndsThePassAndResetsTheWatchdog) {
    {
        std::lock_guard lock(engine->GlobalLock());
        engine->SetIdleReadsForTest(250);
    }
    EXPECT_EQ(engine->CaptureStep(), 0);
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_EQ(engine->IdleReads(), 0);
}

TEST_F(CaptureTest, AFrameTooShortForItsAddressesIsCountedWithoutStations) {
    Inject(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0});
    EXPECT_EQ(engine->CaptureStep(), 1);
    EXPECT_EQ(engine->StatsForSingleLoads().receivedFrames, 1u);
    EXPECT_EQ(engine->StatsForSingleLoads().broadcastFrames, 1u);
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_EQ(engine->Stations().size(), 0u);
}

TEST_F(CaptureTest, TheEventFilterSeesEveryMatchingFrameWhileIdle) {
    EventInfo config = engine->CopyEventInfo(core::EVENT_CONFIG);
    config.filter = SizeFilter();
    engine->StoreEventInfo(core::EVENT_CONFIG, config);
    InjectNumbered(1, 10, 150);
    InjectNumbered(11, 11, 64);
    engine->CaptureStep();
    engine->PumpLoggerMessages();
    engine->LoggerTick();
    std::vector<std::pair<core::EventLogId, core::EventLogRecord>> log = engine->Log().Records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].second.code, EVENT_CODE_FILTER);
    EXPECT_EQ(log[0].second.kind, EVENT_KIND_FILTER);
    EXPECT_EQ(log[0].second.count, 10);
}

// The time stamps of the records of an HD capture file, oldest first.
std::vector<uint32_t> HdStamps(const std::string& path) {
    core::CaptureFileReader reader;
    EXPECT_EQ(reader.Open(path), 1);
    std::vector<uint32_t> stamps;
    core::CaptureRecordView record;
    while (reader.Next(record) == core::RecordStatus::Record)
        stamps.push_back(record.time.timeLow);
    return stamps;
}

class EngineHdCaptureTest : public CaptureTest {
  protected:
    EngineHdCaptureTest() {
        engine->HdWriter().ArmHdCapture(path);
        EXPECT_EQ(engine->HdWriter().CreateHdCaptureFile(64u << 20, 0), 1);
    }
    // The capture panel's stop: idle, then the file ends without the global lock held.
    core::FileMessage Stop() {
        SetState(core::CAPTURE_IDLE);
        engine->HdWriter().SetHdCapture(false);
        return engine->HdWriter().EndHdCaptureFile();
    }
    uint64_t Captured() const {
        return core::LoadCounter(engine->StatsForSingleLoads().capturedFrames);
    }

    win_testing::TempDir dir;
    const std::string path = (dir.path() / "capture.tnw").string();
};

TEST_F(EngineHdCaptureTest, HdCaptureWritesEveryKeptFrameAndMarksNone) {
    engine->SetTriggerCount(core::TriggerFlag::Start, 2);
    ArmStart([](EventInfo& e) {
        e.countItems[0].enabled = 1;
        e.countItems[0].threshold = 3;
    });
    ArmStop([](EventInfo& e) { e.filter.sizeRanges[0] = {1, 60, 70}; });
    SetState(core::CAPTURE_WAIT_TRIGGER);
    InjectNumbered(1, 5);
    engine->CaptureStep();
    EXPECT_EQ(engine->CaptureState(),
              core::CAPTURE_RUNNING);  // the stop filter is not tested
    EXPECT_TRUE(Buffer().empty());
    EXPECT_EQ(Stop(), core::FileMessage{});
    EXPECT_EQ(engine->StatsForSingleLoads().capturedFrames, 5u);
    EXPECT_EQ(HdStamps(path), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(EngineHdCaptureTest, AQuietCaptureIsOnDiskAndCountedWhenThePassEnds) {
    SetState(core::CAPTURE_RUNNING);
    InjectNumbered(1, 3);
    EXPECT_EQ(engine->CaptureStep(), 3);
    // Three small records are far from filling the writer's buffer.
    EXPECT_EQ(Captured(), 3u);
    EXPECT_EQ(core::LoadCounter(engine->StatsForSingleLoads().capturedBytes), 3u * 64);
    EXPECT_EQ(std::filesystem::file_size(path),
              CAPTURE_MAGIC_SIZE + 3 * (CAPTURE_RECORD_HEADER_SIZE + 64));
    EXPECT_EQ(Stop(), core::FileMessage{});
    EXPECT_EQ(Captured(), 3u);
}

TEST_F(EngineHdCaptureTest, TheWriterCountsEachRecordUnderTheGlobalLock) {
    Bytes record(DRIVER_RECORD_HEADER_SIZE, 0);
    record[4] = 1;
    const Bytes frame = NumberedFrame(1);
    record.insert(record.end(), frame.begin(), frame.end());
    std::thread write;
    {
        std::lock_guard lock(engine->GlobalLock());
        write = std::thread([&] {
            engine->HdWriter().WriteHdRecord(record.data(), static_cast<uint32_t>(record.size()));
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(Captured(), 0u);
    }
    write.join();
    EXPECT_EQ(Captured(), 1u);  // while its bytes are still in the buffer
    EXPECT_EQ(std::filesystem::file_size(path), CAPTURE_MAGIC_SIZE);
    EXPECT_EQ(Stop(), core::FileMessage{});
    EXPECT_EQ(HdStamps(path), (std::vector<uint32_t>{1}));
}

// One pass reads 50 frames; the stop trigger on the captured packets or bytes ends the capture
// at the fifth, in memory and on disk alike.
TEST_F(EngineHdCaptureTest, AStopOnTheCapturedCountEndsTheCaptureAtTheFrameThatReachesIt) {
    struct Case {
        const char* name;
        int item;  // cumulative item 2: captured packets, 3: captured bytes
        uint64_t threshold;
        bool toDisk;
    };
    const Case cases[] = {
        {"packets, on disk", 2, 5, true},
        {"bytes, on disk", 3, 5 * 64, true},
        {"packets, in memory", 2, 5, false},
        {"bytes, in memory", 3, 5 * 64 - 63, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file =
            (dir.path() / ("stop" + std::to_string(++number) + ".tnw")).string();
        if (c.toDisk) {
            engine->HdWriter().ArmHdCapture(file);
            ASSERT_EQ(engine->HdWriter().CreateHdCaptureFile(64u << 20, 0), 1);
        } else {
            engine->HdWriter().SetHdCapture(false);
        }
        engine->ClearCaptureBuffers();
        EventInfo stop = engine->CopyEventInfo(core::STOP_TRIGGER);
        stop.countItems[c.item].enabled = 1;
        stop.countItems[c.item].threshold = c.threshold;
        engine->StoreEventInfo(core::STOP_TRIGGER, stop);
        SetState(core::CAPTURE_RUNNING);
        InjectNumbered(1, 50);
        EXPECT_EQ(engine->CaptureStep(), 50);

        EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
        EXPECT_EQ(Captured(), 5u);
        EXPECT_EQ(core::LoadCounter(engine->StatsForSingleLoads().capturedBytes), 5u * 64);
        const std::vector<uint32_t> first5{1, 2, 3, 4, 5};
        if (c.toDisk) {
            EXPECT_EQ(Stop(), core::FileMessage{});
            EXPECT_EQ(HdStamps(file), first5);
            EXPECT_TRUE(Buffer().empty());
        } else {
            EXPECT_EQ(Buffer(), first5);
        }
        EXPECT_EQ(Captured(), 5u);
    }
}

TEST_F(EngineHdCaptureTest, EndingWhileTheThreadCapturesCountsWhatTheFileHolds) {
    SetState(core::CAPTURE_RUNNING);
    engine->StartCaptureThread();
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        for (uint32_t n = 1; feeding.load(); ++n) {
            Inject(NumberedFrame(n), n);
            if (n % 256 == 0)
                std::this_thread::sleep_for(1ms);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (Captured() < 2000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // The capture thread flushes and counts while the file ends.
    EXPECT_EQ(Stop(), core::FileMessage{});
    feeding = false;
    feeder.join();
    engine->StopCaptureThread();

    const std::vector<uint32_t> stamps = HdStamps(path);
    EXPECT_GE(stamps.size(), 2000u);
    EXPECT_EQ(Captured(), stamps.size());
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
    EXPECT_TRUE(Buffer().empty());
}

// Seconds since 1970 of a local date and time.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

TEST_F(CaptureTest, AStatisticsStepTurnsTheCountersIntoRatesAndFeedsTheDay) {
    win_testing::ManualClock clock(LocalTime(2024, 3, 9, 10, 20, 30));
    drivers::testing::SetErrorCounters(0, 2, 0, 0);
    EventInfo config = engine->CopyEventInfo(core::EVENT_CONFIG);
    config.rateItems[4] = {
        1, EVENT_KIND_ERROR, EVENT_CODE_ERRORS_PER_SEC, EVENT_INDICATION_ABOVE, 0, 5};
    config.rateItems[6] = {
        1, EVENT_KIND_TRAFFIC, EVENT_CODE_MULTICAST_PACKETS_PER_SEC, EVENT_INDICATION_ABOVE, 0, 4};
    engine->StoreEventInfo(core::EVENT_CONFIG, config);
    engine->BeginRates();

    for (uint32_t n = 0; n < 10; ++n) {
        Bytes frame = NumberedFrame(n, 100);
        if (n < 4)
            frame[0] = 0x01;  // multicast
        Inject(frame, n);
    }
    drivers::testing::SetErrorCounters(0, 9, 0, 0);
    clock.advance(2000ms);
    engine->CaptureStep();
    engine->UpdateRates();

    core::TrafficRates rates = engine->ReadRates();
    EXPECT_EQ(rates.receivedPacketsPerSec, 5u);
    EXPECT_EQ(rates.receivedBytesPerSec, 500u);
    EXPECT_EQ(rates.capturedPacketsPerSec, 0u);
    EXPECT_EQ(engine->StatsForSingleLoads().crcErrors, 9u);
    {
        std::lock_guard lock(engine->GlobalLock());
        EXPECT_EQ(engine->TodayHistory().GetSecondPackets(10, 20, 32), 5u);
        EXPECT_EQ(engine->TodayHistory().GetSecondBytes(10, 20, 32), 500u);
        EXPECT_EQ(engine->TickTime().wSecond, 32);
    }
    engine->PumpLoggerMessages();
    engine->LoggerTick();
    std::vector<int32_t> codes;
    for (const auto& [id, record] : engine->Log().Records())
        codes.push_back(record.code);
    EXPECT_EQ(codes, (std::vector<int32_t>{EVENT_CODE_ERRORS_PER_SEC,
                                           EVENT_CODE_MULTICAST_PACKETS_PER_SEC}));
}

TEST_F(CaptureTest, ANewDayWritesTheDayLogAndStartsEmpty) {
    const std::filesystem::path log = std::filesystem::path(InstallDir()) / "log";
    std::filesystem::create_directory(log);
    win_testing::ManualClock clock(LocalTime(2024, 3, 9, 23, 59, 58));
    engine->BeginRates();
    Inject(NumberedFrame(1), 1);
    clock.advance(1000ms);
    engine->CaptureStep();
    engine->UpdateRates();  // 23:59:59
    clock.advance(1000ms);
    engine->UpdateRates();  // 00:00:00 of the next day

    core::CTrafficHistory yesterday;
    ASSERT_EQ(yesterday.Load("20240309.trf", InstallDir()), 1);
    EXPECT_EQ(yesterday.GetSecondPackets(23, 59, 59), 1u);
    {
        std::lock_guard lock(engine->GlobalLock());
        EXPECT_EQ(engine->TodayHistory().GetSecondPackets(23, 59, 59), 0u);
        EXPECT_EQ(engine->TodayHistory().packetsCount, 2u);
    }
    std::filesystem::remove_all(log);
}

TEST_F(CaptureTest, TheLibraryIsChosenByTheWindowsVersion) {
    const struct {
        const char* os;
        int kind;
    } cases[] = {{"95", core::OS_WINDOWS_95},
                 {"nt4", core::OS_WINDOWS_NT4},
                 {"2000", core::OS_WINDOWS_2000}};
    for (const auto& c : cases) {
        drivers_testing::ScopedEnvironment os("TARNWICK_OS", c.os);
        EXPECT_EQ(core::GetOsKind(), c.kind) << c.os;
        core::CaptureLibrary library;
        int kind = 0;
        // Only grab2k is installed.
        EXPECT_EQ(core::BindCaptureLibrary(library, kind), c.kind == core::OS_WINDOWS_2000 ? 1 : 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(library.m_hCaptureLib != nullptr, c.kind == core::OS_WINDOWS_2000);
        EXPECT_EQ(library.m_pfnDriverWriteAdapter != nullptr, c.kind == core::OS_WINDOWS_2000);
    }
}

TEST(EngineWithoutAdaptersTest, NoCurrentAdapterRaisesTheFatalFlag) {
    core::CaptureEngine engine;
    EXPECT_EQ(engine.GetCurrentAdapter(), nullptr);
    EXPECT_TRUE(engine.HasFatalError());
    EXPECT_EQ(engine.CaptureStep(), 0);
}

// A driver that hands out a record too short for its time stamp.
int ShortRecord(AdapterHandleBlock*, void*, uint32_t, uint32_t* got) {
    *got = 5;
    return 1;
}

TEST_F(CaptureTest, ARecordShorterThanItsTimeStampIsAFailedRead) {
    DriverReadAdapterProc real = engine->CaptureLib().m_pfnDriverReadAdapter;
    engine->CaptureLibTestSeam().m_pfnDriverReadAdapter = ShortRecord;
    {
        std::lock_guard lock(engine->GlobalLock());
        engine->SetIdleReadsForTest(7);
    }
    EXPECT_EQ(engine->CaptureStep(), 0);
    engine->CaptureLibTestSeam().m_pfnDriverReadAdapter = real;
    EXPECT_EQ(engine->StatsForSingleLoads().receivedFrames, 0u);
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_EQ(engine->IdleReads(), 7);
}

TEST_F(CaptureTest, WatchdogClosesADeadAdapterAndReopensIt) {
    core::AdapterRecord* adapter = engine->GetCurrentAdapter();
    {
        std::lock_guard lock(engine->GlobalLock());
        engine->SetIdleReadsForTest(core::ADAPTER_IDLE_LIMIT + 1);
    }
    engine->AdapterWatchdog();
    EXPECT_EQ(adapter->handle, nullptr);
    EXPECT_EQ(engine->CaptureStep(), 0);
    engine->AdapterWatchdog();
    ASSERT_NE(adapter->handle, nullptr);
    Inject(NumberedFrame(1), 1);
    EXPECT_EQ(engine->CaptureStep(), 1);
}

// The adapter's receive buffer for the opens of one test, and its error counters: two frames of
// 1000 bytes fit in 2 KB, the third is lost.
class SmallReceiveBuffer {
  public:
    explicit SmallReceiveBuffer(const core::CaptureLibrary& lib) : lib_(lib) {
        EXPECT_EQ(lib.m_pfnDriverGetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &kept_), 0);
        const uint32_t small = 2;
        EXPECT_EQ(lib.m_pfnDriverSetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &small), 0);
    }
    ~SmallReceiveBuffer() {
        lib_.m_pfnDriverSetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &kept_);
        drivers::testing::SetErrorCounters(0, 0, 0, 0);
    }
    SmallReceiveBuffer(const SmallReceiveBuffer&) = delete;
    SmallReceiveBuffer& operator=(const SmallReceiveBuffer&) = delete;

    static void LoseOneFrame() {
        for (uint32_t n = 1; n <= 3; ++n)
            drivers::testing::InjectFrame(0, NumberedFrame(n, 1000));
    }

  private:
    const core::CaptureLibrary& lib_;
    uint32_t kept_ = 0;
};

TEST_F(CaptureTest, AReopenByTheWatchdogContinuesTheCountsOfTheOpenItReplaces) {
    SmallReceiveBuffer buffer(engine->CaptureLib());
    core::AdapterRecord* adapter = engine->GetCurrentAdapter();
    auto reopen = [&] {
        {
            std::lock_guard lock(engine->GlobalLock());
            engine->SetIdleReadsForTest(core::ADAPTER_IDLE_LIMIT + 1);
        }
        engine->AdapterWatchdog();
        EXPECT_EQ(adapter->handle, nullptr);
        engine->AdapterWatchdog();
        EXPECT_NE(adapter->handle, nullptr);
    };
    auto counted = [&] {
        engine->ReadDriverLog();
        NetworkStatistics stats;
        engine->SnapshotStatistics(stats);
        return std::pair{stats.packetLoss, stats.crcErrors};
    };
    reopen();  // the fixture's open has a large buffer
    ASSERT_TRUE(drivers::testing::SetErrorCounters(0, 7, 0, 0));
    SmallReceiveBuffer::LoseOneFrame();
    ASSERT_EQ(counted(), std::pair(uint64_t{1}, uint64_t{7}));

    // The new open lost nothing yet; the adapter's own error count is not added twice.
    reopen();
    EXPECT_EQ(counted(), std::pair(uint64_t{1}, uint64_t{7}));
    SmallReceiveBuffer::LoseOneFrame();
    EXPECT_EQ(counted(), std::pair(uint64_t{2}, uint64_t{7}));
    reopen();
    EXPECT_EQ(counted(), std::pair(uint64_t{2}, uint64_t{7}));
}

// A read that stays in the driver until the test lets it go. The driver calls are plain
// functions, so they reach the probe of the running test through one pointer that the probe
// sets while it lives; each test starts with a fresh probe.
class SlowReadProbe {
  public:
    explicit SlowReadProbe(core::CaptureLibrary& lib)
        : lib_(lib),
          realRead_(lib.m_pfnDriverReadAdapter),
          realClose_(lib.m_pfnDriverCloseAdapter) {
        active_ = this;
        lib.m_pfnDriverReadAdapter = SlowRead;
        lib.m_pfnDriverCloseAdapter = WatchedClose;
    }
    ~SlowReadProbe() {
        lib_.m_pfnDriverReadAdapter = realRead_;
        lib_.m_pfnDriverCloseAdapter = realClose_;
        active_ = nullptr;
    }
    SlowReadProbe(const SlowReadProbe&) = delete;
    SlowReadProbe& operator=(const SlowReadProbe&) = delete;

    std::atomic<int> readsInDriver{0};
    std::atomic<bool> releaseRead{false};
    std::atomic<bool> closedDuringRead{false};

  private:
    static int SlowRead(AdapterHandleBlock* block, void* buffer, uint32_t size, uint32_t* got) {
        SlowReadProbe& probe = *active_;
        ++probe.readsInDriver;
        while (!probe.releaseRead)
            std::this_thread::sleep_for(1ms);
        int result = probe.realRead_(block, buffer, size, got);
        --probe.readsInDriver;
        return result;
    }
    static void WatchedClose(AdapterHandleBlock* block) {
        SlowReadProbe& probe = *active_;
        if (probe.readsInDriver.load())
            probe.closedDuringRead = true;
        probe.realClose_(block);
    }

    static inline SlowReadProbe* active_ = nullptr;
    core::CaptureLibrary& lib_;
    DriverReadAdapterProc realRead_;
    DriverCloseAdapterProc realClose_;
};

TEST_F(CaptureTest, TheWatchdogsCloseWaitsForTheReadInProgress) {
    SlowReadProbe probe(engine->CaptureLibTestSeam());
    std::thread capture([&] { engine->CaptureStep(); });
    while (probe.readsInDriver.load() == 0)
        std::this_thread::sleep_for(1ms);
    {
        std::lock_guard lock(engine->GlobalLock());
        engine->SetIdleReadsForTest(core::ADAPTER_IDLE_LIMIT + 1);
    }
    std::thread watchdog([&] { engine->AdapterWatchdog(); });
    std::this_thread::sleep_for(20ms);
    probe.releaseRead = true;
    capture.join();
    watchdog.join();
    EXPECT_FALSE(probe.closedDuringRead.load());
    EXPECT_EQ(engine->GetCurrentAdapter()->handle, nullptr);
}

TEST_F(CaptureTest, TheThreadCapturesUntilItIsStopped) {
    SetState(core::CAPTURE_RUNNING);
    engine->StartCaptureThread();
    InjectNumbered(1, 50);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (core::LoadCounter(engine->StatsForSingleLoads().receivedFrames) < 50 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    engine->StopCaptureThread();
    EXPECT_FALSE(engine->IsCaptureThreadRunning());
    EXPECT_EQ(Buffer().size(), 50u);
}

// What top and a profiler show for each of the engine's threads, with the thread's task id.
std::map<std::string, pid_t> ThreadTasks() {
    std::map<std::string, pid_t> tasks;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name))
            tasks[name] = static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return tasks;
}

std::set<std::string> ThreadNames() {
    std::set<std::string> names;
    for (const auto& [name, task] : ThreadTasks())
        names.insert(name);
    return names;
}

TEST_F(CaptureTest, EachWorkerThreadCarriesItsName) {
    engine->StartCaptureThread();
    engine->StartStatisticsThread();
    ASSERT_EQ(engine->StartEventLogger(), 1);
    engine->StartTimeTrigger(core::TriggerFlag::Start, {1, 2'000'000'000}, core::WM_START_TRIGGER);
    std::set<std::string> names;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    const std::set<std::string> wanted = {"tw-capture", "tw-statistics", "tw-event-logger",
                                          "tw-trigger"};
    while (!std::includes(names.begin(), names.end(), wanted.begin(), wanted.end()) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        names = ThreadNames();
    }
    engine->StopTimeTrigger(core::TriggerFlag::Start);
    engine->StopCaptureThread();
    engine->StopStatisticsThread();
    engine->StopEventLogger();
    EXPECT_TRUE(std::includes(names.begin(), names.end(), wanted.begin(), wanted.end()));
}

// The calling thread's right to lower nice values (capabilities belong to a thread, and the
// threads it starts inherit them).
bool HasNiceRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    return syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_SYS_NICE / 32].effective >> (CAP_SYS_NICE % 32) & 1) != 0;
}

bool DropNiceRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

int NiceOf(pid_t task) {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(task));
}

using Nices = std::map<std::string, int>;

// The nice value of each of the engine's threads (capture, statistics, event logger, a time
// trigger), started from the calling thread, once all four run and `settled` accepts them.
Nices WorkerNices(core::CaptureEngine& engine, const std::function<bool(const Nices&)>& settled) {
    engine.StartCaptureThread();
    engine.StartStatisticsThread();
    EXPECT_EQ(engine.StartEventLogger(), 1);
    engine.StartTimeTrigger(core::TriggerFlag::Start, {1, 2'000'000'000}, core::WM_START_TRIGGER);
    Nices nices;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
        std::this_thread::sleep_for(1ms);
        nices.clear();
        // The station reserve's thread makes memory ahead at the program's own priority.
        for (const auto& [name, task] : ThreadTasks())
            if (name.rfind("tw-", 0) == 0 && name != "tw-reserve")
                nices[name] = NiceOf(task);
    } while ((nices.size() < 4 || !settled(nices)) && std::chrono::steady_clock::now() < deadline);
    engine.StopTimeTrigger(core::TriggerFlag::Start);
    engine.StopCaptureThread();
    engine.StopStatisticsThread();
    engine.StopEventLogger();
    return nices;
}

Nices AllFour(int capture, int statistics, int trigger, int logger) {
    return {{"tw-capture", capture},
            {"tw-statistics", statistics},
            {"tw-trigger", trigger},
            {"tw-event-logger", logger}};
}

TEST_F(CaptureTest, TheCaptureStatisticsAndTriggerThreadsRunAtAHigherPriority) {
    if (!HasNiceRight())
        GTEST_SKIP() << "needs root or CAP_SYS_NICE";
    const int own = NiceOf(static_cast<pid_t>(gettid()));
    if (own <= -20)
        GTEST_SKIP() << "the test runs at the lowest nice value already";
    const int higher = std::max(own - 10, -20);
    const Nices wanted = AllFour(higher, higher, higher, own);
    EXPECT_EQ(WorkerNices(*engine, [&](const Nices& nices) { return nices == wanted; }), wanted);
}

TEST_F(CaptureTest, WithoutTheRightToRaiseItTheThreadsRunOnQuietly) {
    Nices nices;
    int own = 0;
    testing::internal::CaptureStderr();
    std::thread([&] {
        ASSERT_TRUE(DropNiceRight());
        own = NiceOf(static_cast<pid_t>(gettid()));
        int looks = 0;  // a while after all four run, so that each has tried
        nices = WorkerNices(*engine, [&](const Nices&) { return ++looks > 50; });
    }).join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(nices, AllFour(own, own, own, own));
}

}  // namespace
