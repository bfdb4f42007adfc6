// The longest hold of the engine's global lock that each window's own refresh takes, with
// 10,000 stations listed: each locked section of the refresh is timed, in the order the window
// makes them. "cold" refreshes find the shared state evicted from the caches, as it is after
// seconds of capture; "warm" ones repeat at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "core/charts/traffic_info.h"
#include "core/engine/capture_engine.h"
#include "core/engine/network_counters.h"
#include "eventcore/event_info.h"
#include "hold_meter.h"
#include "monitors/app_port_order.h"
#include "monitors/network_pages.h"
#include "monitors/network_snapshot.h"
#include "monitors/station_copies.h"

namespace {

using lock_holds::CacheEvictor;
using lock_holds::HoldMeter;

constexpr uint32_t kStations = 10000;

class NoPoster : public core::MessagePoster {
  public:
    bool Post(win::HWND, win::UINT, core::MessageWParam, core::MessageLParam) override {
        return true;
    }
};

// An engine with kStations stations that have sent and received, and counted ports.
struct BusyEngine {
    NoPoster poster;
    core::CaptureEngine engine{&poster};
    BusyEngine() {
        for (uint32_t i = 0; i < kStations; ++i) {
            const uint8_t mac[6] = {2, 0, 0, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
            int isNew = 0;
            core::StationRecord* r = engine.FindOrAddStation(mac, isNew);
            r->framesSent = i * 7919u % 100000;
            r->bytesSent = r->framesSent * 300;
            r->ipv4[0] = 10, r->ipv4[3] = uint8_t(i);
            r->txStart = {2026, 12, 15, 10, int32_t(i % 60), int32_t(i % 59)};
        }
        std::lock_guard lock(engine.GlobalLock());
        for (uint32_t port = 0; port <= core::APP_PORT_MAX; ++port) {
            engine.StatsForTest().tcpPorts[port] = port;
            engine.StatsForTest().udpPorts[port] = port + 1;
        }
    }
};

// Runs one refresh a loop, the caches evicted before each when `cold`.
template <class Refresh>
void RunRefreshes(benchmark::State& state, bool cold, HoldMeter& meter, Refresh refresh) {
    CacheEvictor evictor;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            evictor.Evict();
            state.ResumeTiming();
        }
        refresh();
    }
    meter.Report(state, state.iterations());
}

// A fixed count of refreshes: a cold one's eviction is not timed, so the library would run
// them without end.
constexpr int kRefreshes = 300;

void ColdAndWarm(benchmark::internal::Benchmark* b) {
    b->ArgName("cold")->Arg(0)->Arg(1)->Iterations(kRefreshes)->Unit(benchmark::kMicrosecond);
}

// Station Information, and the alias settings' list of addresses: the whole list in slices,
// each starting after the last id copied, into memory had outside the lock
// (CaptureEngine::SnapshotStations, a slice of STATION_SLICE; the old chunk size beside it).
void BM_StationInformation(benchmark::State& state) {
    BusyEngine busy;
    HoldMeter meter;
    const size_t slice = static_cast<size_t>(state.range(0));
    RunRefreshes(state, state.range(1) != 0, meter, [&] {
        std::vector<core::StationCopy> all(busy.engine.ReadStationExtent().count);
        size_t filled = 0;
        for (core::StationId firstId = 0;;) {
            if (filled == all.size())
                all.resize(filled + slice);
            const size_t wanted = std::min(slice, all.size() - filled);
            const size_t copied = meter.Time([&] {
                return busy.engine.CopyStationSlice(firstId,
                                                    std::span(all).subspan(filled, wanted));
            });
            filled += copied;
            if (copied < wanted)
                break;
            firstId = all[filled - 1].id + 1;
        }
        benchmark::DoNotOptimize(all.data());
    });
}
BENCHMARK(BM_StationInformation)
    ->ArgNames({"slice", "cold"})
    ->ArgsProduct({{core::STATION_SLICE, 4096}, {0, 1}})
    ->Iterations(kRefreshes)
    ->Unit(benchmark::kMicrosecond);

// Network Information's application page: the counters and the port sums of the default
// ranges, or of ranges that cover every port.
void BM_NetworkInformation(benchmark::State& state) {
    BusyEngine busy;
    HoldMeter meter;
    core::AppPortTable table = core::DefaultAppPortTable();
    if (state.range(0)) {
        table[0].portLow = 0, table[0].portHigh = core::APP_PORT_MAX;
        table[1].portLow = 1024, table[1].portHigh = core::APP_PORT_MAX;
    }
    const monitors::InUseAppPorts ports = monitors::SortedInUseAppPorts(table);
    const int summed = monitors::ApplicationSummedRows(ports);
    const std::span<const core::AppPortEntry> records = ports.records().first(size_t(summed));
    const uint32_t end = core::PortRangesEnd(records);
    std::array<uint64_t, core::APP_PORT_ENTRIES> counts{};
    // CaptureEngine::SnapshotNetworkCounters: PORT_SLICE ports a hold, the counters in the last.
    RunRefreshes(state, state.range(1) != 0, meter, [&] {
        uint32_t first = 0;
        for (; end - first > core::PORT_SLICE; first += core::PORT_SLICE)
            meter.Time([&] {
                std::lock_guard lock(busy.engine.GlobalLock());
                core::AddPortRanges(busy.engine.Stats(), records, counts, first,
                                    first + core::PORT_SLICE);
            });
        const core::NetworkCounters counters = meter.Time([&] {
            std::lock_guard lock(busy.engine.GlobalLock());
            core::AddPortRanges(busy.engine.Stats(), records, counts, first, end);
            return core::CopyNetworkCounters(busy.engine.Stats());
        });
        benchmark::DoNotOptimize(counters);
        benchmark::DoNotOptimize(counts);
    });
}
BENCHMARK(BM_NetworkInformation)
    ->ArgNames({"wide", "cold"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(kRefreshes)
    ->Unit(benchmark::kMicrosecond);

void BM_TrafficInformation(benchmark::State& state) {
    BusyEngine busy;
    HoldMeter meter;
    auto snapshot = std::make_unique<core::charts::TrafficSnapshot>();
    RunRefreshes(state, state.range(0) != 0, meter, [&] {
        meter.Time([&] { core::charts::TakeTrafficSnapshot(busy.engine, *snapshot); });
        benchmark::DoNotOptimize(snapshot->rates);
    });
}
BENCHMARK(BM_TrafficInformation)->Apply(ColdAndWarm);

// Traffic History: today's two day arrays into the window's store, a slice of seconds a hold.
void BM_TrafficHistory(benchmark::State& state) {
    BusyEngine busy;
    HoldMeter meter;
    auto store = std::make_unique<core::CTrafficHistory>();
    RunRefreshes(state, state.range(0) != 0, meter, [&] {
        for (uint32_t first = 0; first < core::HISTORY_SECONDS;
             first += core::charts::HISTORY_SLICE)
            meter.Time(
                [&] { return core::charts::CopyTodayHistorySlice(busy.engine, *store, first); });
        benchmark::DoNotOptimize(store->packets.get());
    });
}
BENCHMARK(BM_TrafficHistory)->Apply(ColdAndWarm);

// Event Log: its rows come from the log's own lock; the global one is taken to arm the
// conditions of edited event settings on the counters in place.
void BM_EventLogSettings(benchmark::State& state) {
    BusyEngine busy;
    HoldMeter meter;
    EventInfo info{};
    tw::events::EventInfoClear(&info);
    RunRefreshes(state, state.range(0) != 0, meter, [&] {
        meter.Time([&] {
            std::lock_guard lock(busy.engine.GlobalLock());
            tw::events::SumEvtCheck(&info, &busy.engine.Stats());
        });
        benchmark::DoNotOptimize(info.countItems[0].threshold);
    });
}
BENCHMARK(BM_EventLogSettings)->Apply(ColdAndWarm);

// Direct decoding's step: the oldest captured packet, then the packet limit.
void BM_DirectDecoding(benchmark::State& state) {
    BusyEngine busy;
    HoldMeter meter;
    const uint8_t frame[60] = {};
    const PacketCheckInfo info{};
    CacheEvictor evictor;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::lock_guard lock(busy.engine.GlobalLock());
            while (busy.engine.CapturedPackets().size() < 4096)
                busy.engine.CaptureListForTest().push_back(
                    core::NewPacketEntry(info, {}, frame, 60));
        }
        if (state.range(0) != 0)
            evictor.Evict();
        state.ResumeTiming();
        auto entry = meter.Time([&] { return busy.engine.TakeOldestCapturedPacket(); });
        const uint32_t limit = meter.Time([&] {
            std::lock_guard lock(busy.engine.GlobalLock());
            return busy.engine.Settings().PacketNum;
        });
        benchmark::DoNotOptimize(entry.get());
        benchmark::DoNotOptimize(limit);
    }
    meter.Report(state, state.iterations());
}
BENCHMARK(BM_DirectDecoding)->Apply(ColdAndWarm);

// Capture Panel: the counts and meters of the running capture.
void BM_CapturePanel(benchmark::State& state) {
    BusyEngine busy;
    HoldMeter meter;
    RunRefreshes(state, state.range(0) != 0, meter, [&] {
        const core::TrafficRates rates = meter.Time([&] { return busy.engine.ReadRates(); });
        benchmark::DoNotOptimize(rates);
    });
}
BENCHMARK(BM_CapturePanel)->Apply(ColdAndWarm);

}  // namespace

namespace {

// What the capture thread meets while Station Information refreshes: a thread that takes the
// lock every 20 µs, as a pass does for each run of frames, and times each wait for it.
void BM_CaptureWaitDuringStationRefresh(benchmark::State& state) {
    BusyEngine busy;
    HoldMeter waits;
    std::atomic<bool> stop{false};
    std::thread capture([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
            while (std::chrono::steady_clock::now() < next) {
            }
            waits.Time([&] { busy.engine.GlobalLock().lock(); });
            busy.engine.GlobalLock().unlock();
        }
    });
    HoldMeter unused;
    RunRefreshes(state, state.range(0) != 0, unused, [&] {
        auto all = monitors::CopyStations(busy.engine, 0);
        benchmark::DoNotOptimize(all.data());
    });
    stop = true;
    capture.join();
    waits.Report(state, state.iterations(), "wait");
}
BENCHMARK(BM_CaptureWaitDuringStationRefresh)->Apply(ColdAndWarm)->UseRealTime();

}  // namespace
