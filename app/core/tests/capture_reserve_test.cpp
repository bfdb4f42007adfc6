#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "core/engine/capture_reserve.h"
#include "core/engine/stations.h"

namespace {

using core::CaptureReserve;

constexpr size_t kTable = 4 * CaptureReserve::kBlockRecords;

// Each call the capture side makes, with the reserve's lock free or held by another thread as the
// reserve's thread holds it while it hands over: the call returns without waiting for the lock,
// counts what it made itself, and keeps what it let go or asked for until a later call finds the
// lock free; the reserve then frees it or makes it.
TEST(CaptureReserveTest, NoCallOfTheCaptureSideWaitsAndEveryMakeOnTheSpotIsCounted) {
    struct Case {
        const char* what;
        bool lockTaken;
        std::function<void(CaptureReserve&)> call;
        size_t made;  // on the spot
        size_t held;  // kept on the capture side
    };
    const auto blocks = [] {
        std::vector<CaptureReserve::Block> list;
        list.emplace_back(new core::StationRecord[CaptureReserve::kBlockRecords]());
        return list;
    };
    const Case cases[] = {
        {"a block", true, [](CaptureReserve& r) { r.TakeBlock(0, kTable); }, 1, 0},
        {"a block, the index a quarter full", true,
         [](CaptureReserve& r) { r.TakeBlock(kTable / 4, kTable); }, 1, 1},
        {"a table", true, [](CaptureReserve& r) { r.TakeSlots(2 * kTable); }, 1, 0},
        {"a table nobody asked for", false, [](CaptureReserve& r) { r.TakeSlots(2 * kTable); }, 1,
         0},
        {"a table let go", true,
         [](CaptureReserve& r) { r.Discard(CaptureReserve::Slots(kTable)); }, 0, 1},
        {"blocks let go", true, [&](CaptureReserve& r) { r.Discard(blocks()); }, 0, 1},
        {"entries asked for", true, [](CaptureReserve& r) { r.AskEntries(8, 1514); }, 0, 0},
        {"entries taken", true, [](CaptureReserve& r) { r.TakeEntries(); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.lockTaken ? ", the lock taken" : ""));
        CaptureReserve reserve;
        reserve.WaitUntilReadyForTest();
        const size_t madeBefore = reserve.MadeOnTheSpot();
        if (c.lockTaken) {
            std::promise<void> taken, returned;
            bool returnedFirst = false;
            std::thread holder([&] {
                const auto lock = reserve.LockForTest();
                taken.set_value();
                returnedFirst = returned.get_future().wait_for(std::chrono::seconds(10)) ==
                                std::future_status::ready;
            });
            taken.get_future().wait();
            c.call(reserve);
            returned.set_value();
            holder.join();
            EXPECT_TRUE(returnedFirst) << "the call waited for the reserve's lock";
        } else {
            c.call(reserve);
        }
        EXPECT_EQ(reserve.MadeOnTheSpot() - madeBefore, c.made);
        EXPECT_EQ(reserve.HeldBackForTest(), c.held);

        // The next call that finds the lock free hands over what was kept: the capture thread
        // calls again and again, and the reserve's thread holds the lock only for moments.
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reserve.HeldBackForTest() != 0 && std::chrono::steady_clock::now() < patience) {
            reserve.TakeEntries();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(reserve.HeldBackForTest(), 0u);
        reserve.WaitUntilReadyForTest();
        if (c.held && c.made) {
            EXPECT_EQ(reserve.TableMadeAheadForTest(), 2 * kTable) << "the ask was lost";
        }
    }
}

}  // namespace
