#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/capture_engine.h"
#include "core/engine/counters.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"
#include "engine_fixtures.h"
#include "engine_on_veth.h"

namespace {

using namespace engine_testing;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kTestEtherType = 0x88B5;  // local experimental
// For what normally takes a second or two (the watchdog closes an adapter after more than 300
// idle loops and reopens it at the next one-second tick): a loaded machine may take far longer.
constexpr auto kPatience = std::chrono::seconds(30);

Bytes TestFrame(size_t length, const Bytes& to, const Bytes& from) {
    Bytes frame(length, 0xA5);
    std::memcpy(frame.data(), to.data(), 6);
    std::memcpy(frame.data() + 6, from.data(), 6);
    frame[12] = kTestEtherType >> 8;
    frame[13] = kTestEtherType & 0xFF;
    return frame;
}

// The engine captures on one end of a veth pair in a namespace of the test's own, with its
// capture and statistics threads running and the main frame's watchdog ticking in the test.
class EngineOnInterface : public EngineOnVethPair {
  protected:
    void SetUp() override {
        SetUpPair("engine");
        if (IsSkipped() || HasFatalFailure())
            return;
        engine_->ChangeSettings([&](SystemSettings& settings) { settings.PacketNum = 1000; });
        learnAddresses();
        OpenAdapters([this](const char* name, AdapterHandleBlock* block, const Bytes& mac) {
            if (mac != captureMac_)
                return false;
            UseAdapter(name, block);
            core::AdapterRecord& adapter = *engine_->Adapters().back();
            std::memcpy(adapter.mac, mac.data(), 6);
            std::snprintf(adapter.description, sizeof adapter.description, "as probed");
            return true;
        });
        ASSERT_EQ(engine_->Adapters().size(), 1u);
        {
            std::lock_guard lock(engine_->GlobalLock());
            engine_->SetCaptureState(core::CAPTURE_RUNNING);
        }
        engine_->StartCaptureThread();
        engine_->StartStatisticsThread();
    }
    void TearDown() override {
        TearDownPair([this] {
            engine_->StopCaptureThread();
            engine_->StopStatisticsThread();
        });
    }

    void learnAddresses() {
        captureMac_ = *drivers_testing::InterfaceAddress(space_->first());
        peerMac_ = *drivers_testing::InterfaceAddress(space_->second());
    }
    uint64_t received() const {
        return core::LoadCounter(engine_->StatsForSingleLoads().receivedFrames);
    }
    bool send(size_t count, size_t length) {
        drivers_testing::RawSocket peer(space_->second());
        for (size_t i = 0; i < count; ++i)
            if (!peer.ok() || !peer.send(TestFrame(length, captureMac_, peerMac_)))
                return false;
        return true;
    }
    // Runs the main frame's one-second watchdog until `done` holds or `patience` ran out. The
    // ticks keep one rhythm from call to call, as the main frame's timer does whatever happens.
    bool tickUntil(
        const std::function<bool()>& done, Clock::duration patience,
        const std::function<void()>& meanwhile = [] {}) {
        const auto deadline = Clock::now() + patience;
        if (nextTick_ == Clock::time_point{})
            nextTick_ = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < deadline) {
            if (done())
                return true;
            meanwhile();
            while (Clock::now() >= nextTick_) {
                engine_->AdapterWatchdog();
                nextTick_ += std::chrono::seconds(1);
            }
            std::this_thread::sleep_for(milliseconds(20));
        }
        return done();
    }

    Bytes captureMac_, peerMac_;
    Clock::time_point nextTick_;
};

TEST_F(EngineOnInterface, CaptureResumesOnTheInterfaceMadeAgainUnderItsName) {
    ASSERT_TRUE(send(10, 100));
    ASSERT_TRUE(tickUntil([&] { return received() >= 10; }, kPatience));

    const Bytes oldMac = captureMac_;
    ASSERT_TRUE(space_->removeLink(space_->first()));
    ASSERT_TRUE(space_->addPair(space_->first(), space_->second()));
    learnAddresses();
    ASSERT_NE(captureMac_, oldMac) << "the kernel gave the new veth the old address";
    const uint64_t before = received();
    EXPECT_TRUE(tickUntil([&] { return received() > before; }, kPatience, [&] { send(5, 100); }))
        << "counts stayed at " << before;

    // The record describes the interface now behind the name, as the driver reports it.
    const core::CaptureLibrary& lib = engine_->CaptureLib();
    core::AdapterRecord* adapter = engine_->GetCurrentAdapter();
    AdapterHandleBlock* fresh = lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, adapter->name);
    ASSERT_NE(fresh, nullptr);
    char description[ADAPTER_DESCRIPTION_SIZE] = {};
    uint8_t mac[ADAPTER_MAC_SIZE] = {};
    uint32_t speed = 0;
    EXPECT_EQ(lib.m_pfnDriverGetAdapterInfo(fresh, description, mac, &speed), 1);
    lib.m_pfnDriverCloseAdapter(fresh);
    std::lock_guard lock(engine_->GlobalLock());
    EXPECT_NE(adapter->handle, nullptr);
    EXPECT_EQ(Bytes(adapter->mac, adapter->mac + 6), captureMac_);
    EXPECT_STREQ(adapter->description, description);
    EXPECT_EQ(adapter->linkSpeed, speed);
}

// Deleted and made again five times, each time at another point of the watchdog's second and
// after a longer pause: made again at once, capture goes on at the watchdog's reopen a second
// after its close; made again later, at its next tick. The figures, from each return to the first
// frame counted, are printed; the patience here only catches a return that never comes.
TEST_F(EngineOnInterface, EveryReturnOfTheInterfaceCapturesAgain) {
    ASSERT_TRUE(send(10, 100));
    ASSERT_TRUE(tickUntil([&] { return received() >= 10; }, kPatience));
    const auto never = [] { return false; };
    std::string figures;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        tickUntil(never, milliseconds(190 * (round + 1)));
        ASSERT_TRUE(space_->removeLink(space_->first()));
        tickUntil(never, milliseconds(600 * round));
        ASSERT_TRUE(space_->addPair(space_->first(), space_->second()));
        const auto back = Clock::now();
        learnAddresses();
        const uint64_t before = received();
        ASSERT_TRUE(
            tickUntil([&] { return received() > before; }, kPatience, [&] { send(1, 100); }))
            << "counts stayed at " << before;
        const auto took = std::chrono::duration<double>(Clock::now() - back).count();
        char figure[64];
        std::snprintf(figure, sizeof figure, "%s%.2f s (%d ms away)", figures.empty() ? "" : ", ",
                      took, 600 * round);
        figures += figure;
    }
    std::printf("captures again after: %s\n", figures.c_str());
    RecordProperty("returns", figures);
}

TEST_F(EngineOnInterface, AShortFrameFromTheNamespaceArrivesPaddedAndIsNoError) {
    ASSERT_TRUE(send(5, 42));
    ASSERT_TRUE(tickUntil([&] { return received() >= 5; }, kPatience));
    engine_->ReadDriverLog();
    NetworkStatistics stats{};
    engine_->SnapshotStatistics(stats);
    EXPECT_EQ(stats.shortFrames, 0u);
    size_t captured = 0;
    while (auto entry = engine_->TakeOldestCapturedPacket()) {
        if (entry->length < 14 || entry->frame[12] != kTestEtherType >> 8)
            continue;
        ++captured;
        ASSERT_EQ(entry->length, 60u);
        EXPECT_EQ(Bytes(entry->frame.get() + 42, entry->frame.get() + 60), Bytes(18, 0));
    }
    EXPECT_EQ(captured, 5u);
}

}  // namespace
