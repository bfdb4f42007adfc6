#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine_machine.h"

namespace {

using namespace engine_testing;
using namespace std::chrono_literals;

// Counts the reads of the adapter that found a frame. The first of them waits at a gate until the
// test has taken the global lock, so that the rest are read while another thread holds it.
class CountedReads {
  public:
    explicit CountedReads(core::CaptureLibrary& lib)
        : lib_(lib), real_(lib.m_pfnDriverReadAdapter) {
        active_ = this;
        lib.m_pfnDriverReadAdapter = Read;
    }
    ~CountedReads() {
        lib_.m_pfnDriverReadAdapter = real_;
        active_ = nullptr;
    }
    CountedReads(const CountedReads&) = delete;
    CountedReads& operator=(const CountedReads&) = delete;

    // Waits until `count` frames were read; false after a while.
    bool WaitFor(int count) const {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (frames.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return frames.load() >= count;
    }

    // Takes the lock once the first frame was read.
    std::unique_lock<win::CriticalSection> HoldLockFromFirstFrame(win::CriticalSection& lock) {
        while (!atGate_)
            std::this_thread::sleep_for(1ms);
        std::unique_lock held(lock);
        gateOpen_ = true;
        return held;
    }

    std::atomic<int> frames{0};

  private:
    static int Read(AdapterHandleBlock* block, void* buffer, uint32_t size, uint32_t* got) {
        CountedReads& reads = *active_;
        const int result = reads.real_(block, buffer, size, got);
        if (result == 1 && *got != 0 && reads.frames++ == 0) {
            reads.atGate_ = true;
            while (!reads.gateOpen_)
                std::this_thread::sleep_for(1ms);
        }
        return result;
    }

    std::atomic<bool> atGate_{false};
    std::atomic<bool> gateOpen_{false};

    static inline CountedReads* active_ = nullptr;
    core::CaptureLibrary& lib_;
    DriverReadAdapterProc real_;
};

class StagingTest : public EngineMachine {
  protected:
    StagingTest() {
        engine->ChangeSettings([](SystemSettings& settings) { settings.PacketNum = 9999; });
        SetState(core::CAPTURE_RUNNING);
    }
    void InjectNumbered(uint32_t first, uint32_t last) {
        for (uint32_t n = first; n <= last; ++n)
            Inject(NumberedFrame(n), n);
    }
    // The numbers of the captured frames, each followed by the next, from `first` on.
    ::testing::AssertionResult BufferCounts(uint32_t first, uint32_t last) {
        std::lock_guard lock(engine->GlobalLock());
        const core::PacketList& packets = engine->CapturedPackets();
        if (packets.size() != last - first + 1)
            return ::testing::AssertionFailure() << packets.size() << " frames captured";
        uint32_t expected = first;
        for (const auto& entry : packets) {
            const uint32_t n = NumberOf(entry->frame.get(), entry->length);
            if (n != expected)
                return ::testing::AssertionFailure() << "frame " << n << " where " << expected;
            ++expected;
        }
        return ::testing::AssertionSuccess();
    }
    CountedReads reads{engine->CaptureLibTestSeam()};
};

TEST_F(StagingTest, WhileTheLockIsHeldElsewhereThePassReadsOnAndThenHandlesAllInOrder) {
    InjectNumbered(1, 3000);
    int passFrames = 0;
    std::thread capture([&] { passFrames = engine->CaptureStep(); });
    std::unique_lock held = reads.HoldLockFromFirstFrame(engine->GlobalLock());
    EXPECT_TRUE(reads.WaitFor(3000));
    EXPECT_EQ(engine->StatsForSingleLoads().receivedFrames, 0u);
    held.unlock();
    capture.join();
    EXPECT_EQ(passFrames, 3000);
    EXPECT_EQ(engine->StatsForSingleLoads().receivedFrames, 3000u);
    EXPECT_TRUE(BufferCounts(1, 3000));
}

TEST_F(StagingTest, AFullStagingWaitsForTheLockAndTheRestFollowsInTheNextPass) {
    const uint32_t total = core::CAPTURE_STAGING_FRAMES + 500;
    InjectNumbered(1, total);
    int passFrames = 0;
    std::thread capture([&] { passFrames = engine->CaptureStep(); });
    std::unique_lock held = reads.HoldLockFromFirstFrame(engine->GlobalLock());
    EXPECT_TRUE(reads.WaitFor(int(core::CAPTURE_STAGING_FRAMES)));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reads.frames.load(), int(core::CAPTURE_STAGING_FRAMES));
    held.unlock();
    capture.join();
    EXPECT_EQ(passFrames, int(core::CAPTURE_STAGING_FRAMES));
    EXPECT_EQ(engine->CaptureStep(), 500);
    EXPECT_EQ(engine->StatsForSingleLoads().receivedFrames, total);
    EXPECT_TRUE(BufferCounts(total - 9998, total));
}

TEST_F(StagingTest, AStopWhileFramesAreStagedEndsTheThreadAfterTheyAreHandled) {
    engine->StartCaptureThread();
    InjectNumbered(1, 2000);
    std::unique_lock held = reads.HoldLockFromFirstFrame(engine->GlobalLock());
    EXPECT_TRUE(reads.WaitFor(2000));
    std::thread stop([&] { engine->StopCaptureThread(); });
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(engine->IsCaptureThreadRunning());
    held.unlock();
    stop.join();
    EXPECT_FALSE(engine->IsCaptureThreadRunning());
    EXPECT_EQ(engine->StatsForSingleLoads().receivedFrames, 2000u);
    EXPECT_TRUE(BufferCounts(1, 2000));
}

using StationNoticeTest = EngineMachine;

TEST_F(StationNoticeTest, NewStationsAreAnnouncedOnceAtATimeWithTheLockLetGo) {
    engine->SetStationView(kStationView);
    std::atomic<int> postsUnderLock{0};
    poster.forward = [&](win::HWND, win::UINT, core::MessageWParam, core::MessageLParam) {
        std::thread([&] {
            if (!engine->GlobalLock().try_lock())
                ++postsUnderLock;
            else
                engine->GlobalLock().unlock();
        }).join();
    };
    Inject(Ipv4Frame(2, 1, 17, 1000, 2000));
    Inject(Ipv4Frame(3, 1, 17, 1000, 2000));
    engine->CaptureStep();
    // The first notice stands for every station added until the view takes it.
    Inject(Ipv4Frame(4, 1, 17, 1000, 2000));
    engine->CaptureStep();
    engine->TakeStationNotice();
    Inject(Ipv4Frame(5, 1, 17, 1000, 2000));
    engine->CaptureStep();
    EXPECT_EQ(postsUnderLock.load(), 0);

    const std::vector<PostedMessage> added = poster.Of(core::WM_STATION_ADD);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].window, kStationView);
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_EQ(engine->Stations().FindById(core::StationId(added[0].lParam)),
              &engine->Stations().at(2));
    EXPECT_EQ(engine->Stations().FindById(core::StationId(added[1].lParam)),
              &engine->Stations().at(4));
}

}  // namespace
