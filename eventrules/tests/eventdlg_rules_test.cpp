#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "eventcore_testing/cleared_record.h"
#include "eventrules/eventdlg/condition_rules.h"
#include "win_testing/manual_clock.h"

namespace {

using namespace tw::eventdlg;

TEST(ConditionRows, ShowTheStoredChoicesAndNumbers) {
    RateEventItem rate{};
    rate.enabled = 2;  // only 1 ticks
    rate.indication = EVENT_INDICATION_BELOW;
    rate.mode = 7;
    rate.threshold = 4321;
    const ConditionRow rateRow = RateRowFromItem(rate);
    EXPECT_FALSE(rateRow.ticked);
    EXPECT_EQ(rateRow.indication, 1);
    EXPECT_EQ(rateRow.counter, 1);
    EXPECT_EQ(rateRow.value, "4321");

    rate.enabled = 1;
    rate.indication = 5;
    rate.mode = EVENT_MODE_ONE_SHOT;
    EXPECT_TRUE(RateRowFromItem(rate).ticked);
    EXPECT_EQ(RateRowFromItem(rate).indication, kNoSelection);
    EXPECT_EQ(RateRowFromItem(rate).counter, 0);

    CountEventItem count{};
    count.base = 3;
    count.value = (uint64_t{1} << 32) | 5;  // only the low 32 bits are shown
    const ConditionRow countRow = CountRowFromItem(count);
    EXPECT_EQ(countRow.base, 1);
    EXPECT_EQ(countRow.value, "5");

    IntervalEventItem interval{};
    interval.indication = EVENT_INDICATION_ABOVE;
    interval.seconds = 99999;
    EXPECT_EQ(IntervalRowFromItem(interval).indication, 0);
    EXPECT_EQ(IntervalRowFromItem(interval).value, "99999");
}

TEST(ConditionRows, ReadOnlyNumbersFromOneTo99999) {
    const struct {
        const char* text;
        std::optional<uint32_t> value;
    } cases[] = {
        {"", std::nullopt},   {"0", std::nullopt},  {"00000", std::nullopt},  {"1", 1u},
        {"00007", 7u},        {"99999", 99999u},    {"123456", std::nullopt}, {"12a", std::nullopt},
        {" 5", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadConditionValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(TrafficRows, WriteEveryRowWithItsKindAndCode) {
    const auto info = ClearedRecord();
    TrafficEventItems items = TrafficItemsOf(*info);
    TrafficRows rows = FillTrafficRows(items);
    EXPECT_EQ(rows.rate[3].value, "100");
    EXPECT_EQ(rows.rate[3].indication, 0);
    EXPECT_EQ(rows.count[6].value, "100");

    rows.rate[0].ticked = true;
    rows.rate[1].indication = 1;
    rows.rate[1].counter = 1;
    rows.rate[1].value = "250";
    rows.count[5].ticked = true;
    rows.count[5].base = 1;
    rows.count[5].value = "42";
    items.countItems[5].value = ~uint64_t{0};
    ASSERT_TRUE(WriteTrafficRows(rows, items));

    EXPECT_EQ(items.rateItems[0].enabled, 1);
    EXPECT_EQ(items.rateItems[0].indication, EVENT_INDICATION_ABOVE);
    EXPECT_EQ(items.rateItems[0].threshold, 100u);
    EXPECT_EQ(items.rateItems[1].enabled, 0);
    EXPECT_EQ(items.rateItems[1].indication, EVENT_INDICATION_BELOW);
    EXPECT_EQ(items.rateItems[1].mode, EVENT_MODE_SUCCESSIVE);
    EXPECT_EQ(items.rateItems[1].threshold, 250u);
    for (int i = 0; i < EVENT_RATE_ITEMS; ++i) {
        EXPECT_EQ(items.rateItems[i].kind, EVENT_KIND_TRAFFIC);
        EXPECT_EQ(items.rateItems[i].code, 0x2000 + i);
    }
    const CountEventItem& broadcast = items.countItems[5];
    EXPECT_EQ(broadcast.enabled, 1);
    EXPECT_EQ(broadcast.armed, 1);
    EXPECT_EQ(broadcast.base, EVENT_BASE_DEFAULT);
    EXPECT_EQ(broadcast.value, 42u);
    EXPECT_EQ(broadcast.kind, EVENT_KIND_TRAFFIC);
    EXPECT_EQ(broadcast.code, EVENT_CODE_BROADCAST_PACKETS);
    EXPECT_EQ(items.countItems[0].armed, 0);
    EXPECT_EQ(items.countItems[0].code, EVENT_CODE_RECEIVED_PACKETS);
}

TEST(TrafficRows, AnEmptyNumberInAnUntickedRowWritesNothing) {
    const auto info = ClearedRecord();
    TrafficEventItems items = TrafficItemsOf(*info);
    const TrafficEventItems before = items;
    TrafficRows rows = FillTrafficRows(items);
    rows.rate[0].ticked = true;
    rows.count[6].value = "";
    EXPECT_FALSE(WriteTrafficRows(rows, items));
    EXPECT_EQ(std::memcmp(&items, &before, sizeof items), 0);
}

TEST(ErrorRows, ShortPacketWithDefaultValue) {
    const auto info = ClearedRecord();
    ErrorEventItems items = ErrorItemsOf(*info);
    ErrorRows rows = FillErrorRows(items);
    EXPECT_EQ(rows[2].value, "1");
    rows[2].ticked = true;
    rows[2].value = "10";
    rows[2].base = 1;
    ASSERT_TRUE(WriteErrorRows(rows, items));

    const CountEventItem& shortPackets = items.items[2];
    EXPECT_EQ(shortPackets.enabled, 1);
    EXPECT_EQ(shortPackets.armed, 1);
    EXPECT_EQ(shortPackets.base, EVENT_BASE_DEFAULT);
    EXPECT_EQ(shortPackets.value, 10u);
    EXPECT_EQ(shortPackets.kind, EVENT_KIND_ERROR);
    EXPECT_EQ(shortPackets.code, 0x3004);
    const int codes[EVENT_ERROR_ITEMS] = {0x3000, 0x3001, 0x3004, 0x3003, 0x3002, 0x3005};
    for (int i = 0; i < EVENT_ERROR_ITEMS; ++i)
        EXPECT_EQ(items.items[i].code, codes[i]) << i;

    rows[4].value = "0";
    const ErrorEventItems before = items;
    EXPECT_FALSE(WriteErrorRows(rows, items));
    EXPECT_EQ(std::memcmp(&items, &before, sizeof items), 0);
}

// The tests run with TZ=UTC, so local fields are UTC fields here.
TEST(TimeRows, DateAndTimeBecomeATimeValueOrAreRefused) {
    const struct {
        TimeFields local;
        std::optional<uint32_t> time;
    } cases[] = {
        {{2004, 1, 2, 3, 4, 5}, 1073012645u},       {{1970, 1, 1, 0, 0, 0}, 0u},
        {{2106, 2, 7, 6, 28, 15}, 4294967295u},     {{2106, 2, 7, 6, 28, 16}, std::nullopt},
        {{1969, 12, 31, 23, 59, 59}, std::nullopt}, {{2003, 2, 29, 0, 0, 0}, std::nullopt},
        {{2004, 2, 29, 0, 0, 0}, 1078012800u},      {{2004, 1, 2, 24, 0, 0}, std::nullopt},
        {{0, 0, 0, 0, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalTimeToEventTime(c.local), c.time)
            << c.local.year << '-' << c.local.month << '-' << c.local.day << ' ' << c.local.hour;
    }
    const TimeFields back = EventTimeToLocal(1073012645u);
    EXPECT_EQ(back.year, 2004);
    EXPECT_EQ(back.day, 2);
    EXPECT_EQ(back.second, 5);
}

TEST(TimeRows, WriteTheIntervalsAndTheDate) {
    const win_testing::ManualClock clock{std::chrono::system_clock::from_time_t(1073012645)};
    auto info = ClearedRecord();
    EventTimeItems items = info->timeItems;
    items.intervalItems[1].seen = 1;
    items.intervalItems[1].kind = 77;
    TimeRows rows = FillTimeRows(items);
    EXPECT_FALSE(rows.dateTicked);
    EXPECT_EQ(rows.dateTime.year, 2004);
    EXPECT_EQ(rows.dateTime.minute, 4);

    rows.interval[1].ticked = true;
    rows.interval[1].indication = 1;
    rows.interval[1].value = "30";
    rows.dateTicked = true;
    rows.dateTime = {2005, 6, 7, 8, 9, 10};
    ASSERT_TRUE(WriteTimeRows(rows, items));
    EXPECT_EQ(items.intervalItems[1].enabled, 1);
    EXPECT_EQ(items.intervalItems[1].indication, EVENT_INDICATION_BELOW);
    EXPECT_EQ(items.intervalItems[1].seconds, 30u);
    EXPECT_EQ(items.intervalItems[1].seen, 0);
    EXPECT_EQ(items.intervalItems[1].kind, 77);  // never written
    EXPECT_EQ(items.dateCondition.enabled, 1);
    EXPECT_EQ(items.dateCondition.time, 1118131750u);

    // A date that makes no time value is refused, never stored as -1.
    const EventTimeItems before = items;
    rows.dateTime = {1969, 12, 31, 23, 59, 59};
    EXPECT_FALSE(WriteTimeRows(rows, items));
    rows.dateTime = {2005, 6, 7, 8, 9, 10};
    rows.interval[0].value = "";
    EXPECT_FALSE(WriteTimeRows(rows, items));
    EXPECT_EQ(std::memcmp(&items, &before, sizeof items), 0);
}

TEST(EventLamps, FollowTheChecksOfEachPart) {
    auto info = ClearedRecord();
    EXPECT_EQ(LampsOf(*info), EventLamps{});

    info->countItems[6].enabled = 1;
    info->timeItems.intervalItems[0].enabled = 1;
    EXPECT_EQ(LampsOf(*info), (EventLamps{true, false, false, true}));

    info = ClearedRecord();
    info->errorItems[5].enabled = 2;  // not set
    info->filter.ipEntries[0].aSet = 1;
    info->filter.ipEntries[0].direction = FILTER_DIRECTION_BOTH;
    EXPECT_EQ(LampsOf(*info), (EventLamps{false, false, true, false}));
}

}  // namespace
