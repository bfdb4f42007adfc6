#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/engine/capture_engine.h"
#include "core/engine/conditions.h"
#include "engine_fixtures.h"
#include "eventcore/event_info.h"
#include "win_testing/manual_clock.h"

namespace {

using namespace engine_testing;
using namespace std::chrono_literals;

const win::HWND kCaptureView = FakeWindow(0x600);

class ConditionsTest : public ::testing::Test {
  protected:
    ConditionsTest() {
        engine->ChangeSettings([&](SystemSettings& settings) { settings.EventNum = 100; });
        engine->SetCaptureView(kCaptureView);
        engine->OpenLoggerQueue();
    }

    void Arm(core::EventRecordId which, void (*edit)(EventInfo&)) {
        EventInfo info = engine->CopyEventInfo(which);
        edit(info);
        engine->StoreEventInfo(which, info);
    }
    void SetState(int state) {
        std::lock_guard lock(engine->GlobalLock());
        engine->SetCaptureState(state);
    }
    std::vector<int32_t> LoggedCodes() {
        engine->PumpLoggerMessages();
        engine->LoggerTick();
        std::vector<int32_t> codes;
        for (const auto& [id, record] : engine->Log().Records())
            codes.push_back(record.code);
        engine->Log().Clear();
        return codes;
    }

    win_testing::ManualClock clock{std::chrono::system_clock::from_time_t(1'700'000'000)};
    RecordingPoster poster;
    std::unique_ptr<core::CaptureEngine> engine = std::make_unique<core::CaptureEngine>(&poster);
};

TEST(ItemTest, RateItemsCompareByTheirIndication) {
    RateEventItem item{1, 0, 0, EVENT_INDICATION_ABOVE, 0, 100};
    EXPECT_TRUE(core::RateItemFires(item, 100));
    EXPECT_FALSE(core::RateItemFires(item, 99));
    item.indication = EVENT_INDICATION_BELOW;
    EXPECT_TRUE(core::RateItemFires(item, 100));
    EXPECT_FALSE(core::RateItemFires(item, 101));
    item.indication = 1;
    EXPECT_FALSE(core::RateItemFires(item, 100));
    item = {2, 0, 0, EVENT_INDICATION_ABOVE, 0, 0};  // only exactly 1 is "set"
    EXPECT_FALSE(core::RateItemFires(item, 5));
}

TEST(ItemTest, CountItemsCompareFullSixtyFourBitValues) {
    CountEventItem item{};
    item.enabled = 1;
    item.threshold = 0x100000005ull;
    EXPECT_FALSE(core::CountItemFires(item, 0x000000006ull));  // low words alone would fire
    EXPECT_TRUE(core::CountItemFires(item, 0x100000005ull));
    item.threshold = 0;
    EXPECT_FALSE(core::CountItemFires(item, std::nullopt));  // a counter the driver does not keep
}

TEST(ItemTest, MeasuredValuesFollowTheirItemsAndLeaveOutUnkeptCounters) {
    auto stats = std::make_unique<NetworkStatistics>();
    stats->multicastFrames = 6;
    stats->crcErrors = 1;
    stats->alignmentErrors = NETWORK_COUNTER_NOT_KEPT;
    stats->overrunErrors = 2;
    stats->longFrames = 3;
    stats->shortFrames = 4;
    stats->packetLoss = NETWORK_COUNTER_NOT_KEPT;
    EXPECT_EQ(core::CountItemValue(*stats, 6), 6u);
    EXPECT_EQ(core::CountItemValue(*stats, 4), 10u);
    EXPECT_EQ(core::ErrorItemValue(*stats, 0), 1u);
    EXPECT_EQ(core::ErrorItemValue(*stats, 1), std::nullopt);
    EXPECT_EQ(core::ErrorItemValue(*stats, 2), 4u);  // short frames: dialog row order
    EXPECT_EQ(core::ErrorItemValue(*stats, 3), 3u);
    EXPECT_EQ(core::ErrorItemValue(*stats, 4), 2u);
    EXPECT_EQ(core::ErrorItemValue(*stats, 5), std::nullopt);
}

// Zeroing the captured counters lowers only the armed "Current Value" thresholds on them, in
// every record; received and error items, "Default Value" and still pending items keep theirs.
TEST_F(ConditionsTest, ZeroedCapturedCountersLowerOnlyTheirCurrentValueThresholds) {
    struct Case {
        const char* name;
        bool error;
        int item;
        int32_t base;
        bool pending;
        uint64_t expected;
    };
    const Case cases[] = {
        {"captured packets, current", false, 2, EVENT_BASE_CURRENT, false, 100},
        {"captured bytes, current", false, 3, EVENT_BASE_CURRENT, false, 100},
        {"captured packets, default", false, 2, EVENT_BASE_DEFAULT, false, 100},
        {"captured bytes, default", false, 3, EVENT_BASE_DEFAULT, false, 100},
        {"captured packets, pending", false, 2, EVENT_BASE_CURRENT, true, 1800 + 100},
        {"received packets, current", false, 0, EVENT_BASE_CURRENT, false, 5000 + 100},
        {"received bytes, current", false, 1, EVENT_BASE_CURRENT, false, 700000 + 100},
        {"errors, current", false, 4, EVENT_BASE_CURRENT, false, 7 + 100},
        {"crc errors, current", true, 0, EVENT_BASE_CURRENT, false, 7 + 100},
    };
    for (core::EventRecordId which :
         {core::START_TRIGGER, core::STOP_TRIGGER, core::EVENT_CONFIG}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << which << ": " << c.name);
            {
                std::lock_guard lock(engine->GlobalLock());
                NetworkStatistics& stats = engine->StatsForTest();
                stats.receivedFrames = 5000;
                stats.receivedBytes = 700000;
                stats.capturedFrames = 1800;
                stats.capturedBytes = 90000;
                stats.crcErrors = 7;
                EventInfo info = engine->CopyEventInfo(which);
                CountEventItem& item = (c.error ? info.errorItems : info.countItems)[c.item];
                item.enabled = 1;
                item.armed = 1;
                item.base = c.base;
                item.value = 100;
                tw::events::SumEvtCheck(&info, &stats);
                if (c.item == 3 && c.base == EVENT_BASE_CURRENT) {
                    ASSERT_EQ(item.threshold, 90000u + 100);
                }
                item.armed = c.pending ? 1 : 0;
                engine->ReplaceEventInfo(which, info);
            }
            engine->ClearCaptureBuffers();
            const EventInfo info = engine->CopyEventInfo(which);
            EXPECT_EQ((c.error ? info.errorItems : info.countItems)[c.item].threshold, c.expected);
            engine->ClearEventInfo(which);
        }
    }
}

// A threshold already passed before the counters were zeroed is reached at once, not wrapped.
TEST(ItemTest, LoweredThresholdsStopAtZero) {
    EventInfo info{};
    info.countItems[2] = {1, 0, 0, EVENT_BASE_CURRENT, 100, 150, 0, 0};
    core::LowerCapturedThresholds(info, 400, 0);
    EXPECT_EQ(info.countItems[2].threshold, 0u);
}

TEST_F(ConditionsTest, StartTriggerRateItemFiresOnlyWhileWaitingAndOnce) {
    Arm(core::START_TRIGGER,
        [](EventInfo& e) { e.rateItems[0] = {1, 0, 0, EVENT_INDICATION_ABOVE, 0, 100}; });
    SetState(core::CAPTURE_RUNNING);
    engine->CheckRateItem(0, 500);
    EXPECT_EQ(engine->CopyEventInfo(core::START_TRIGGER).rateItems[0].enabled, 1);
    EXPECT_TRUE(poster.Take().empty());

    SetState(core::CAPTURE_WAIT_TRIGGER);
    engine->CheckRateItem(0, 500);
    EXPECT_EQ(engine->CopyEventInfo(core::START_TRIGGER).rateItems[0].enabled, 0);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_RUNNING);
    EXPECT_EQ(engine->StartTriggered(), 1);
    EXPECT_EQ(poster.Take(),
              (std::vector<PostedMessage>{{kCaptureView, core::WM_START_TRIGGER, 0, 0}}));
}

TEST_F(ConditionsTest, StopTriggerWithThePanelClosedChangesNothing) {
    engine->SetCaptureView(nullptr);
    Arm(core::STOP_TRIGGER,
        [](EventInfo& e) { e.rateItems[2] = {1, 0, 0, EVENT_INDICATION_ABOVE, 0, 1}; });
    SetState(core::CAPTURE_RUNNING);
    engine->CheckRateItem(2, 10);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_RUNNING);
    EXPECT_EQ(engine->StopTriggered(), 0);
    EXPECT_TRUE(poster.Take().empty());
}

TEST_F(ConditionsTest, StopTriggerGoesToPostTriggerCountingWhenPacketsFollow) {
    Arm(core::STOP_TRIGGER, [](EventInfo& e) {
        e.countItems[0].enabled = 1;
        e.countItems[0].threshold = 10;
    });
    SetState(core::CAPTURE_RUNNING);
    engine->SetTriggerCount(core::TriggerFlag::Stop, 2);
    engine->CheckStopCountItem(0, 9);
    EXPECT_TRUE(poster.Take().empty());
    engine->CheckStopCountItem(0, 10);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_POST_TRIGGER);
    EXPECT_EQ(engine->StopTriggered(), 1);
    EXPECT_EQ(poster.Take().at(0).message, core::WM_POST_TRIGGER);
}

TEST_F(ConditionsTest, UnkeptErrorCounterNeverFiresEvenAtThresholdZero) {
    Arm(core::EVENT_CONFIG, [](EventInfo& e) {
        e.errorItems[0] = {1, EVENT_KIND_ERROR, EVENT_CODE_CRC_ERRORS, 0, 1, 0, 0, 0};
    });
    engine->CheckErrorItem(0, std::nullopt);
    EXPECT_TRUE(LoggedCodes().empty());
    engine->CheckErrorItem(0, 0);
    EXPECT_EQ(LoggedCodes(), std::vector<int32_t>{EVENT_CODE_CRC_ERRORS});
    engine->CheckErrorItem(0, 5);  // reported once
    EXPECT_TRUE(LoggedCodes().empty());
}

TEST_F(ConditionsTest, EventRateItemRepeatsOnlyInSuccessiveMode) {
    Arm(core::EVENT_CONFIG, [](EventInfo& e) {
        e.rateItems[6] = {1,
                          EVENT_KIND_TRAFFIC,
                          EVENT_CODE_MULTICAST_PACKETS_PER_SEC,
                          EVENT_INDICATION_ABOVE,
                          EVENT_MODE_SUCCESSIVE,
                          3};
        e.rateItems[5] = {1,
                          EVENT_KIND_TRAFFIC,
                          EVENT_CODE_BROADCAST_PACKETS_PER_SEC,
                          EVENT_INDICATION_ABOVE,
                          EVENT_MODE_ONE_SHOT,
                          3};
    });
    for (int second = 0; second < 3; ++second) {
        engine->CheckRateItem(5, 4);
        engine->CheckRateItem(6, 4);
        std::vector<int32_t> expected{EVENT_CODE_MULTICAST_PACKETS_PER_SEC};
        if (second == 0)
            expected.insert(expected.begin(), EVENT_CODE_BROADCAST_PACKETS_PER_SEC);
        EXPECT_EQ(LoggedCodes(), expected) << second;
    }
}

TEST_F(ConditionsTest, ReceiveIntervalFiresAfterItsSecondsAndAgainInSuccessiveMode) {
    Arm(core::EVENT_CONFIG, [](EventInfo& e) {
        e.timeItems.intervalItems[EVENT_INTERVAL_RECEIVE] = {
            1, 0, 0, EVENT_INDICATION_ABOVE, EVENT_MODE_SUCCESSIVE, 90, 1, 1'700'000'000};
    });
    std::vector<int> fired;
    for (int second = 1; second <= 200; ++second) {
        clock.advance(1s);
        engine->CheckIntervalItems();
        if (!LoggedCodes().empty())
            fired.push_back(second);
    }
    EXPECT_EQ(fired, (std::vector<int>{90, 180}));
}

TEST_F(ConditionsTest, IntervalNeverSeenNeverFires) {
    Arm(core::EVENT_CONFIG, [](EventInfo& e) {
        e.timeItems.intervalItems[EVENT_INTERVAL_CAPTURE] = {1, 0, 0, EVENT_INDICATION_ABOVE,
                                                             0, 1, 0, 0};
    });
    clock.advance(10s);
    engine->CheckIntervalItems();
    EXPECT_TRUE(LoggedCodes().empty());
}

TEST_F(ConditionsTest, StartTriggerIntervalFiresWhileWaiting) {
    Arm(core::START_TRIGGER, [](EventInfo& e) {
        e.timeItems.intervalItems[EVENT_INTERVAL_RECEIVE] = {1, 0, 0, EVENT_INDICATION_ABOVE,
                                                             0, 5, 1, 1'700'000'000};
    });
    SetState(core::CAPTURE_WAIT_TRIGGER);
    clock.advance(5s);
    engine->CheckIntervalItems();
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_RUNNING);
    EXPECT_EQ(engine->CopyEventInfo(core::START_TRIGGER).timeItems.intervalItems[0].enabled, 0);
}

}  // namespace

namespace {

// Polls until the poster holds a trigger message, for at most `limit`.
bool WaitForPost(RecordingPoster& poster, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!poster.Of(core::WM_START_TRIGGER).empty() ||
            !poster.Of(core::WM_STOP_TRIGGER).empty() || !poster.Of(core::WM_POST_TRIGGER).empty())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST_F(ConditionsTest, TimeTriggerRaisesItsFlagAndPostsAtItsTimeWithoutTouchingTheState) {
    engine->StartTimeTrigger(core::TriggerFlag::Start, {1, 1'700'000'005}, core::WM_START_TRIGGER);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(poster.Take().empty());
    clock.advance(5s);
    ASSERT_TRUE(WaitForPost(poster));
    EXPECT_EQ(poster.Take(),
              (std::vector<PostedMessage>{{kCaptureView, core::WM_START_TRIGGER, 0, 0}}));
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_EQ(engine->StartTriggered(), 1);
    EXPECT_EQ(engine->StopTriggered(), 0);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
}

TEST_F(ConditionsTest, ATimeTriggerArmedAgainForgetsItsEarlierTime) {
    engine->StartTimeTrigger(core::TriggerFlag::Stop, {1, 1'700'000'100}, core::WM_STOP_TRIGGER);
    engine->StartTimeTrigger(core::TriggerFlag::Stop, {1, 1'700'000'200}, core::WM_POST_TRIGGER);
    clock.advance(150s);
    EXPECT_FALSE(WaitForPost(poster, 100ms));
    clock.advance(50s);
    ASSERT_TRUE(WaitForPost(poster));
    EXPECT_EQ(poster.Take().at(0).message, core::WM_POST_TRIGGER);
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_EQ(engine->StopTriggered(), 1);
}

TEST_F(ConditionsTest, AStoppedOrPanellessTimeTriggerPostsNothing) {
    engine->StartTimeTrigger(core::TriggerFlag::Start, {1, 1'700'000'010}, core::WM_START_TRIGGER);
    engine->StopTimeTrigger(core::TriggerFlag::Start);
    clock.advance(10s);
    engine->SetCaptureView(nullptr);
    engine->StartTimeTrigger(core::TriggerFlag::Start, {1, 1'700'000'010}, core::WM_START_TRIGGER);
    engine->StopTimeTrigger(core::TriggerFlag::Start);  // it has already ended
    EXPECT_TRUE(poster.Take().empty());
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_EQ(engine->StartTriggered(), 0);
}

}  // namespace
