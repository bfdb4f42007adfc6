#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/send/send_thread.h"
#include "engine_machine.h"

namespace {

using namespace engine_testing;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

const win::HWND kPanel = FakeWindow(0xA00);

class SendThreadTest : public EngineMachine {
  protected:
    core::SendPlan Plan(uint32_t interval, uint32_t count) {
        return {NumberedFrame(7, 60), interval, count};
    }
    bool WaitForDone() { return WaitForPosted(poster, core::WM_SEND_DONE); }
};

TEST_F(SendThreadTest, CounterFramesReachTheOtherAdapter) {
    drivers::testing::WireTap peer(1);
    core::SendThread sender(*engine, kPanel);
    ASSERT_TRUE(sender.Start(Plan(0, 5)));
    ASSERT_TRUE(WaitForDone());
    EXPECT_EQ(sender.Succeeded(), 5u);
    EXPECT_EQ(sender.Failed(), 0u);
    EXPECT_EQ(poster.Of(core::WM_SEND_DONE),
              (std::vector<PostedMessage>{{kPanel, core::WM_SEND_DONE, 0, 0}}));
    int arrived = 0;
    while (auto frame = peer.next()) {
        EXPECT_EQ(frame->size(), 60u);
        ++arrived;
    }
    EXPECT_EQ(arrived, 5);
}

TEST_F(SendThreadTest, AFailingWriteCountsAsFailed) {
    drivers::testing::FailRequests(drivers::Request::Write, 2, 31);
    core::SendThread sender(*engine, kPanel);
    ASSERT_TRUE(sender.Start(Plan(0, 5)));
    ASSERT_TRUE(WaitForDone());
    EXPECT_EQ(sender.Succeeded(), 3u);
    EXPECT_EQ(sender.Failed(), 2u);
}

TEST_F(SendThreadTest, NoAdapterIsAFailedSend) {
    engine->CloseCurrentAdapter();
    core::SendThread sender(*engine, kPanel);
    ASSERT_TRUE(sender.Start(Plan(0, 2)));
    ASSERT_TRUE(WaitForDone());
    EXPECT_EQ(sender.Failed(), 2u);
}

TEST_F(SendThreadTest, InfiniteRunsUntilStopAndStartsAgainFromZero) {
    core::SendThread sender(*engine, kPanel);
    ASSERT_TRUE(sender.Start(Plan(1, 0)));
    // However long a loaded machine keeps the sender waiting for a processor.
    const auto patience = Clock::now() + std::chrono::seconds(20);
    while (sender.Succeeded() <= 3 && Clock::now() < patience)
        std::this_thread::sleep_for(milliseconds(1));
    EXPECT_TRUE(sender.IsRunning());
    EXPECT_FALSE(sender.Start(Plan(1, 0)));
    sender.Stop();
    ASSERT_TRUE(WaitForDone());
    EXPECT_GT(sender.Succeeded(), 3u);
    poster.Take();
    ASSERT_TRUE(sender.Start(Plan(0, 1)));
    ASSERT_TRUE(WaitForDone());
    EXPECT_EQ(sender.Succeeded(), 1u);
}

TEST_F(SendThreadTest, ClosingDuringALongIntervalReturnsAtOnce) {
    auto sender = std::make_unique<core::SendThread>(*engine, kPanel);
    ASSERT_TRUE(sender->Start(Plan(99999, 3)));
    std::this_thread::sleep_for(milliseconds(20));
    const auto before = Clock::now();
    sender.reset();
    // Far less than the interval, with room for a loaded machine.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(poster.Of(core::WM_SEND_DONE).size(), 1u);
}

TEST(SendDeadlineTest, LateWakesStartFromNowInsteadOfBursting) {
    const Clock::time_point t0{};
    const auto ms = [](int n) { return milliseconds(n); };
    EXPECT_EQ(core::NextSendDeadline(t0, t0 + ms(3), ms(10)), t0 + ms(10));
    EXPECT_EQ(core::NextSendDeadline(t0, t0 + ms(9), ms(10)), t0 + ms(10));
    EXPECT_EQ(core::NextSendDeadline(t0, t0 + ms(10), ms(10)), t0 + ms(20));
    EXPECT_EQ(core::NextSendDeadline(t0, t0 + ms(35), ms(10)), t0 + ms(45));
}

}  // namespace
