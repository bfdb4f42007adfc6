#include "eventcore/event_info.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eventcore_testing/cleared_record.h"
#include "win_testing/manual_clock.h"

namespace {

using namespace tw::events;

// The leftover byte of the cleared records; what clearing keeps still holds it.
constexpr uint8_t kLeftover = 0xAB;

std::unique_ptr<EventInfo> clearedRecord() {
    return ClearedRecord(kLeftover);
}

std::unique_ptr<NetworkStatistics> zeroStatistics() {
    return std::make_unique<NetworkStatistics>();  // value-initialised: all counters 0
}

TEST(EventInfoClear, LeavesNoConditionAndTheDefaults) {
    const win_testing::ManualClock clock{std::chrono::system_clock::from_time_t(1700000000)};
    const auto info = clearedRecord();

    EXPECT_EQ(EventInfoCheck(info.get()), 0);
    for (const RateEventItem& item : info->rateItems) {
        EXPECT_EQ(item.enabled, 0);
        EXPECT_EQ(item.indication, EVENT_INDICATION_ABOVE);
        EXPECT_EQ(item.mode, EVENT_MODE_ONE_SHOT);
        EXPECT_EQ(item.threshold, 100u);
    }
    for (const CountEventItem& item : info->countItems) {
        EXPECT_EQ(item.enabled, 0);
        EXPECT_EQ(item.base, EVENT_BASE_CURRENT);
        EXPECT_EQ(item.value, 100u);
        EXPECT_EQ(item.threshold, 0u);
        EXPECT_EQ(item.armed, 0);
    }
    for (const CountEventItem& item : info->errorItems) {
        EXPECT_EQ(item.enabled, 0);
        EXPECT_EQ(item.base, EVENT_BASE_CURRENT);
        EXPECT_EQ(item.value, 1u);
        EXPECT_EQ(item.threshold, 0u);
        EXPECT_EQ(item.armed, 0);
    }
    for (const IntervalEventItem& item : info->timeItems.intervalItems) {
        EXPECT_EQ(item.enabled, 0);
        EXPECT_EQ(item.indication, EVENT_INDICATION_ABOVE);
        EXPECT_EQ(item.mode, EVENT_MODE_ONE_SHOT);
        EXPECT_EQ(item.seconds, 100u);
        EXPECT_EQ(item.seen, 0);
    }
    EXPECT_EQ(info->timeItems.dateCondition.enabled, 0);
    EXPECT_EQ(info->timeItems.dateCondition.time, 1700000000u);

    FilterSettings reset;
    std::memset(&reset, 0xAB, sizeof reset);
    ResetFilter(&reset);
    EXPECT_EQ(std::memcmp(&info->filter, &reset, sizeof reset), 0);
}

TEST(EventInfoClear, KeepsKindCodeAndLastTime) {
    const auto info = clearedRecord();
    const int32_t leftover = static_cast<int32_t>(0xABABABAB);
    EXPECT_EQ(info->rateItems[3].kind, leftover);
    EXPECT_EQ(info->rateItems[3].code, leftover);
    EXPECT_EQ(info->countItems[6].code, leftover);
    EXPECT_EQ(info->errorItems[5].kind, leftover);
    EXPECT_EQ(info->timeItems.intervalItems[1].lastTime, 0xABABABABu);
}

// Each case sets one condition to `enabled` on a cleared record.
struct ConditionCase {
    std::string name;
    std::function<void(EventInfo&, int32_t)> set;
    std::function<int(const EventInfo&)> partCheck;
};

std::vector<ConditionCase> conditionCases() {
    const auto traffic = [](const EventInfo& info) { return TrfEvtCheck(&info); };
    const auto error = [](const EventInfo& info) { return ErrEvtCheck(info.errorItems); };
    const auto time = [](const EventInfo& info) { return TimEvtCheck(&info.timeItems); };
    std::vector<ConditionCase> cases;
    for (int i = 0; i < EVENT_RATE_ITEMS; ++i)
        cases.push_back({"rate" + std::to_string(i),
                         [i](EventInfo& info, int32_t v) { info.rateItems[i].enabled = v; },
                         traffic});
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        cases.push_back({"count" + std::to_string(i),
                         [i](EventInfo& info, int32_t v) { info.countItems[i].enabled = v; },
                         traffic});
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        cases.push_back({"error" + std::to_string(i),
                         [i](EventInfo& info, int32_t v) { info.errorItems[i].enabled = v; },
                         error});
    for (int i = 0; i < EVENT_INTERVAL_ITEMS; ++i)
        cases.push_back(
            {"interval" + std::to_string(i),
             [i](EventInfo& info, int32_t v) { info.timeItems.intervalItems[i].enabled = v; },
             time});
    cases.push_back({"date",
                     [](EventInfo& info, int32_t v) { info.timeItems.dateCondition.enabled = v; },
                     time});
    return cases;
}

TEST(TimEvtClear, DateHoldsNowUpToWhat32BitsCanSay) {
    const std::pair<int64_t, uint32_t> cases[] = {
        {0, 0}, {-5, 0}, {0xFFFFFFFE, 0xFFFFFFFE}, {int64_t{1} << 33, 0xFFFFFFFF}};
    for (auto [now, expected] : cases) {
        SCOPED_TRACE(now);
        const win_testing::ManualClock clock{std::chrono::system_clock::from_time_t(now)};
        EventTimeItems time{};
        time.dateCondition.enabled = 1;
        TimEvtClear(&time);
        EXPECT_EQ(time.dateCondition.time, expected);
        EXPECT_EQ(TimEvtCheck(&time), 0);
    }
}

TEST(EventInfoCheck, FindsEveryConditionSetToExactlyOne) {
    for (const ConditionCase& c : conditionCases()) {
        SCOPED_TRACE(c.name);
        const auto info = clearedRecord();
        c.set(*info, 1);
        EXPECT_EQ(c.partCheck(*info), 1);
        EXPECT_EQ(EventInfoCheck(info.get()), 1);

        for (int32_t notSet : {2, -1}) {
            c.set(*info, notSet);
            EXPECT_EQ(TrfEvtCheck(info.get()), 0);
            EXPECT_EQ(ErrEvtCheck(info->errorItems), 0);
            EXPECT_EQ(TimEvtCheck(&info->timeItems), 0);
            EXPECT_EQ(EventInfoCheck(info.get()), 0);
        }
    }
}

TEST(EventInfoCheck, FilterCountsOnlyWhenItSetsACriterion) {
    const auto info = clearedRecord();
    EXPECT_EQ(EventInfoCheck(info.get()), 0);  // all protocols selected is no condition

    info->filter.ipEntries[0].aSet = 1;
    info->filter.ipEntries[0].addrA = {{192, 168, 1, 1}};
    info->filter.ipEntries[0].direction = FILTER_DIRECTION_BOTH;
    EXPECT_EQ(EventInfoCheck(info.get()), 1);
    EXPECT_EQ(TrfEvtCheck(info.get()), 0);
    EXPECT_EQ(ErrEvtCheck(info->errorItems), 0);
    EXPECT_EQ(TimEvtCheck(&info->timeItems), 0);
}

TEST(EventInfoOperations, NullRecordsAreIgnored) {
    EventInfoClear(nullptr);
    TrfEvtClear(nullptr);
    ErrEvtClear(nullptr);
    TimEvtClear(nullptr);
    SumEvtCheck(nullptr, nullptr);
    EXPECT_EQ(EventInfoCheck(nullptr), 0);
    EXPECT_EQ(TrfEvtCheck(nullptr), 0);
    EXPECT_EQ(ErrEvtCheck(nullptr), 0);
    EXPECT_EQ(TimEvtCheck(nullptr), 0);
}

void arm(CountEventItem& item, int32_t base, uint64_t value) {
    item.enabled = 1;
    item.armed = 1;
    item.base = base;
    item.value = value;
}

TEST(SumEvtCheck, ShortPacketItemArmsFromShortFramesNotOverruns) {
    const auto info = clearedRecord();
    auto stats = zeroStatistics();
    stats->shortFrames = 40;
    stats->overrunErrors = 7;
    arm(info->errorItems[2], EVENT_BASE_CURRENT, 5);

    SumEvtCheck(info.get(), stats.get());
    EXPECT_EQ(info->errorItems[2].threshold, 45u);
    EXPECT_EQ(info->errorItems[2].armed, 0);
    EXPECT_EQ(info->errorItems[2].enabled, 1);
}

TEST(SumEvtCheck, CurrentValueCountsFromTheCounterAndDefaultValueIsTheValue) {
    const auto info = clearedRecord();
    auto stats = zeroStatistics();
    stats->receivedFrames = 10000;
    arm(info->countItems[0], EVENT_BASE_CURRENT, 500);
    arm(info->countItems[2], EVENT_BASE_DEFAULT, 500);
    stats->capturedFrames = 900;

    SumEvtCheck(info.get(), stats.get());
    EXPECT_EQ(info->countItems[0].threshold, 10500u);
    EXPECT_EQ(info->countItems[2].threshold, 500u);
}

TEST(SumEvtCheck, EachItemWatchesItsOwnCounter) {
    auto stats = zeroStatistics();
    stats->receivedFrames = 1000;
    stats->receivedBytes = 2000;
    stats->capturedFrames = 3000;
    stats->capturedBytes = 4000;
    stats->broadcastFrames = 5000;
    stats->multicastFrames = 6000;
    stats->crcErrors = 10;
    stats->alignmentErrors = 20;
    stats->overrunErrors = 30;
    stats->longFrames = 40;
    stats->shortFrames = 50;
    stats->packetLoss = 60;
    stats->tcpPorts[0] = 1u << 20;  // counters outside the watched ones add nothing
    stats->bufferPeak = 1u << 21;

    const auto info = clearedRecord();
    for (CountEventItem& item : info->countItems)
        arm(item, EVENT_BASE_CURRENT, 1);
    for (CountEventItem& item : info->errorItems)
        arm(item, EVENT_BASE_CURRENT, 1);
    SumEvtCheck(info.get(), stats.get());

    const uint64_t countExpected[EVENT_COUNT_ITEMS] = {1001, 2001, 3001, 4001, 211, 5001, 6001};
    for (int i = 0; i < EVENT_COUNT_ITEMS; ++i)
        EXPECT_EQ(info->countItems[i].threshold, countExpected[i]) << "count item " << i;
    const uint64_t errorExpected[EVENT_ERROR_ITEMS] = {11, 21, 51, 41, 31, 61};
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        EXPECT_EQ(info->errorItems[i].threshold, errorExpected[i]) << "error item " << i;
}

TEST(SumEvtCheck, ACounterTheDriverDoesNotKeepAddsNothing) {
    auto stats = zeroStatistics();
    stats->crcErrors = 3;
    stats->alignmentErrors = NETWORK_COUNTER_NOT_KEPT;
    stats->packetLoss = NETWORK_COUNTER_NOT_KEPT;
    stats->receivedFrames = 0xFFFFFFFFu;  // a real count, not a driver word

    const auto info = clearedRecord();
    arm(info->countItems[4], EVENT_BASE_CURRENT, 10);  // receive errors
    arm(info->errorItems[1], EVENT_BASE_CURRENT, 10);  // alignment
    arm(info->errorItems[5], EVENT_BASE_CURRENT, 10);  // packet loss
    arm(info->countItems[0], EVENT_BASE_CURRENT, 10);
    SumEvtCheck(info.get(), stats.get());

    EXPECT_EQ(info->countItems[4].threshold, 13u);
    EXPECT_EQ(info->errorItems[1].threshold, 10u);
    EXPECT_EQ(info->errorItems[5].threshold, 10u);
    EXPECT_EQ(info->countItems[0].threshold, 0x100000009u);
}

TEST(SumEvtCheck, LeavesItemsThatAreNotArmed) {
    auto stats = zeroStatistics();
    stats->receivedFrames = 77;
    const auto info = clearedRecord();
    info->countItems[0].enabled = 1;
    info->countItems[0].threshold = 12345;
    info->errorItems[0].armed = 2;  // only exactly 1 arms
    info->errorItems[0].threshold = 999;

    auto before = std::make_unique<EventInfo>(*info);
    SumEvtCheck(info.get(), stats.get());
    EXPECT_EQ(std::memcmp(info.get(), before.get(), sizeof *info), 0);
}

TEST(SumEvtCheck, ArmsWithoutLookingAtEnabled) {
    auto stats = zeroStatistics();
    stats->capturedBytes = 100;
    const auto info = clearedRecord();
    arm(info->countItems[3], EVENT_BASE_CURRENT, 5);
    info->countItems[3].enabled = 0;
    SumEvtCheck(info.get(), stats.get());
    EXPECT_EQ(info->countItems[3].threshold, 105u);
    EXPECT_EQ(info->countItems[3].armed, 0);
}

TEST(EventCodes, EveryItemReportsACodeOfItsOwn) {
    std::set<int32_t> codes;
    for (EventCode code : EVENT_RATE_ITEM_CODES)
        codes.insert(code);
    for (EventCode code : EVENT_COUNT_ITEM_CODES)
        codes.insert(code);
    for (EventCode code : EVENT_ERROR_ITEM_CODES)
        codes.insert(code);
    EXPECT_EQ(codes.size(), size_t{EVENT_RATE_ITEMS + EVENT_COUNT_ITEMS + EVENT_ERROR_ITEMS});

    EXPECT_EQ(EVENT_COUNT_ITEM_CODES[3], 0x2503);
    EXPECT_EQ(EVENT_COUNT_ITEM_CODES[4], 0x2504);
    EXPECT_EQ(EVENT_ERROR_ITEM_CODES[2], 0x3004);  // short packets
    EXPECT_EQ(EVENT_ERROR_ITEM_CODES[4], 0x3002);  // overruns
}

}  // namespace
