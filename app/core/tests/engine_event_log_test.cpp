#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/engine/capture_engine.h"
#include "engine_fixtures.h"
#include "win_testing/manual_clock.h"

namespace {

using namespace engine_testing;
using namespace std::chrono_literals;

const win::HWND kEventView = FakeWindow(0x800);

class EventLoggerTest : public ::testing::Test {
  protected:
    EventLoggerTest() {
        engine->ChangeSettings([&](SystemSettings& settings) { settings.EventNum = 100; });
        engine->SetEventView(kEventView);
        engine->OpenLoggerQueue();
    }

    // What one logger second does: take the queued events, then the tick.
    void Second() {
        engine->PumpLoggerMessages();
        engine->LoggerTick();
        clock.advance(1s);
    }
    std::vector<core::EventLogRecord> Log() const {
        std::vector<core::EventLogRecord> out;
        for (const auto& [id, record] : engine->Log().Records())
            out.push_back(record);
        return out;
    }

    win_testing::ManualClock clock{std::chrono::system_clock::from_time_t(1'700'000'000)};
    RecordingPoster poster;
    std::unique_ptr<core::CaptureEngine> engine = std::make_unique<core::CaptureEngine>(&poster);
};

TEST_F(EventLoggerTest, EventsOfOneCodeWithinASecondMergeIntoOneRecord) {
    for (int i = 0; i < 10; ++i)
        engine->PostEvent(EVENT_KIND_FILTER, EVENT_CODE_FILTER);
    engine->PostEvent(EVENT_KIND_WARNING, EVENT_CODE_FILTER);  // another kind, same code
    engine->PostEvent(EVENT_KIND_TRAFFIC, EVENT_CODE_RECEIVED_PACKETS);
    Second();
    std::vector<core::EventLogRecord> log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, EVENT_CODE_FILTER);
    EXPECT_EQ(log[0].kind, EVENT_KIND_FILTER);
    EXPECT_EQ(log[0].count, 11);
    EXPECT_EQ(log[0].time, 1'700'000'000);
    EXPECT_EQ(log[1].count, 1);

    std::vector<PostedMessage> posted = poster.Of(core::WM_EVENT_LOG);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].window, kEventView);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(engine->Log().Find(static_cast<core::EventLogId>(posted[0].lParam))->count, 11);

    // The next second starts a new record.
    engine->PostEvent(EVENT_KIND_FILTER, EVENT_CODE_FILTER);
    Second();
    EXPECT_EQ(Log().size(), 3u);
}

TEST_F(EventLoggerTest, AFloodKeepsTheQueueShortAndTheCountWhole) {
    for (int i = 0; i < 100'000; ++i)
        engine->PostEvent(EVENT_KIND_FILTER, EVENT_CODE_FILTER);
    Second();
    std::vector<core::EventLogRecord> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].count, 100'000);
}

TEST_F(EventLoggerTest, ALogOfOneReplacesItsRecordAndSaysSo) {
    engine->ChangeSettings([&](SystemSettings& settings) { settings.EventNum = 1; });
    engine->PostEvent(EVENT_KIND_TRAFFIC, EVENT_CODE_RECEIVED_PACKETS);
    Second();
    const auto first = static_cast<core::EventLogId>(poster.Take().at(0).lParam);
    engine->PostEvent(EVENT_KIND_TRAFFIC, EVENT_CODE_CAPTURED_PACKETS);
    Second();
    std::vector<PostedMessage> posted = poster.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 1u);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].code, EVENT_CODE_CAPTURED_PACKETS);
    // The view's message about the dropped record names nothing any more.
    EXPECT_FALSE(engine->Log().Find(first).has_value());
}

TEST_F(EventLoggerTest, ALogOfNoneDiscardsEverythingSilently) {
    engine->ChangeSettings([&](SystemSettings& settings) { settings.EventNum = 0; });
    engine->PostEvent(EVENT_KIND_TRAFFIC, EVENT_CODE_RECEIVED_PACKETS);
    Second();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(poster.Take().empty());
}

TEST_F(EventLoggerTest, DateConditionFiresOnceAboutASecondAfterItsTime) {
    EventInfo config = engine->CopyEventInfo(core::EVENT_CONFIG);
    config.timeItems.dateCondition = {1, 1'700'000'002};
    engine->StoreEventInfo(core::EVENT_CONFIG, config);
    Second();
    Second();
    EXPECT_TRUE(Log().empty());
    Second();  // reaches the time: the event is queued
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(engine->CopyEventInfo(core::EVENT_CONFIG).timeItems.dateCondition.enabled, 0);
    Second();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].code, EVENT_CODE_TIME);
    EXPECT_EQ(Log()[0].kind, EVENT_KIND_TIME);
    Second();
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(EventLoggerTest, ClearedLogKeepsNoIdAlive) {
    engine->PostEvent(EVENT_KIND_TRAFFIC, EVENT_CODE_RECEIVED_PACKETS);
    Second();
    const auto id = static_cast<core::EventLogId>(poster.Take().at(0).lParam);
    engine->Log().Clear();
    EXPECT_FALSE(engine->Log().Find(id).has_value());
    engine->PostEvent(EVENT_KIND_TRAFFIC, EVENT_CODE_RECEIVED_PACKETS);
    Second();
    EXPECT_NE(static_cast<core::EventLogId>(poster.Take().at(0).lParam), id);
}

TEST(EventLoggerThreadTest, TheThreadLogsOnItsOwnTickAndEmptiesTheLogWhenItEnds) {
    RecordingPoster poster;
    auto engine = std::make_unique<core::CaptureEngine>(&poster);
    engine->ChangeSettings([&](SystemSettings& settings) { settings.EventNum = 10; });
    engine->PostEvent(EVENT_KIND_FILTER, EVENT_CODE_FILTER);  // before the logger: lost
    ASSERT_EQ(engine->StartEventLogger(), 1);
    for (int i = 0; i < 3; ++i)
        engine->PostEvent(EVENT_KIND_FILTER, EVENT_CODE_FILTER);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (engine->Log().size() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    std::vector<std::pair<core::EventLogId, core::EventLogRecord>> log = engine->Log().Records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].second.count, 3);
    engine->StopEventLogger();
    EXPECT_EQ(engine->Log().size(), 0u);
    EXPECT_FALSE(engine->IsEventLoggerRunning());
}

TEST(EventLoggerThreadTest, AStreamOfEventsDoesNotHoldTheLogBack) {
    RecordingPoster poster;
    auto engine = std::make_unique<core::CaptureEngine>(&poster);
    engine->ChangeSettings([&](SystemSettings& settings) { settings.EventNum = 9999; });
    ASSERT_EQ(engine->StartEventLogger(), 1);
    // Many codes keep the logger busy merging, so that its queue seldom or never runs empty.
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        for (int32_t code = 0; !stop.load(); code = (code + 1) % 5000)
            engine->PostEvent(EVENT_KIND_FILTER, code);
    });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (engine->Log().size() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    const size_t logged = engine->Log().size();
    stop = true;
    producer.join();
    engine->StopEventLogger();
    EXPECT_GT(logged, 0u);
}

}  // namespace
