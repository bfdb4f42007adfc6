// Real capture through a capture library, on a veth pair inside a namespace of the benchmark's
// own (nothing is sent on any other interface):
//
// - ReceiveAtRate: minimum-size frames (60 bytes, 64 on the wire with the check sequence) are
//   offered at a set rate for about a second by plain packet sockets on the far end (sendmmsg in
//   batches of 64, past the queueing discipline; each sender pinned to a core of its own). One
//   reader thread reads them through grab2k's DriverReadAdapter the way the capture thread does:
//   read until nothing is pending, then sleep a millisecond. The kernel copies each frame into
//   the ring on the sending core (veth delivers there), so the reader's CPU time is what reading
//   the ring costs. Reported: the rates offered and received, frames lost by the driver (the
//   kernel's drop count) and elsewhere, the reader's CPU time per frame and share of a core, the
//   ring's peak use and the longest the reader was away between two passes. Rate 0 offers as
//   fast as the senders can; the third argument is RcvBuf.
// - DrainFullRing: the frames per second DriverReadAdapter delivers from a ring that is full,
//   for each of the three libraries.
//
// Needs root (for the namespace); without it each run is skipped.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "capture/driver_interface.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"
#include "win/module.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr size_t kFrameLength = 60;
constexpr uint32_t kDrainRcvBuf = 30000;  // KB, the largest the settings allow
constexpr size_t kDrainFrames = 100000;   // fits a 30000 KB ring with room to spare
constexpr size_t kBatch = 64;
constexpr uint32_t kReadSize = 1600;

struct Library {
    const char* name;
    const char* file;
    const char* os;
    std::string reader;  // the library's name for the reading end
    DriverOpenAdapterProc open = nullptr;
    DriverCloseAdapterProc close = nullptr;
    DriverReadAdapterProc read = nullptr;
    DriverGetLogProc log = nullptr;
    DriverSetParaProc setPara = nullptr;
    DriverGetAdapterNamesProc names = nullptr;
    LoadDriverProc load = nullptr;
};

template <typename Proc>
bool Bind(win::HMODULE module, const char* name, Proc* proc) {
    *proc = reinterpret_cast<Proc>(win::GetProcAddress(module, name));
    return *proc != nullptr;
}

std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
    return cpus;
}

void PinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The namespace, the stand-in machine and the three libraries, made once for the whole run.
class Bench {
  public:
    static Bench& Get() {
        static Bench bench;
        return bench;
    }

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    Library& library(size_t index) { return libraries_[index]; }
    const drivers_testing::VethNamespace& space() const { return *space_; }
    const std::vector<int>& cpus() const { return cpus_; }
    Bytes frame() const { return frame_; }

  private:
    Bench() {
        if (!drivers_testing::CanMakeNamespaces()) {
            error_ = "needs root for a network namespace of its own";
            return;
        }
        cpus_ = AllowedCpus();
        space_.emplace("bench");
        if (!space_->ok()) {
            error_ = space_->error();
            return;
        }
        inside_.emplace(*space_);
        machine_.emplace("2000", 0);
        drivers::testing::RebootWithInterfaces({space_->first()});
        const auto to = drivers_testing::InterfaceAddress(space_->first());
        const auto from = drivers_testing::InterfaceAddress(space_->second());
        if (drivers::testing::AdapterCount() != 1 || !to || !from) {
            error_ = "the reading end did not become an adapter";
            return;
        }
        frame_.assign(kFrameLength, 0);
        std::memcpy(frame_.data(), to->data(), 6);
        std::memcpy(frame_.data() + 6, from->data(), 6);
        frame_[12] = 0x88;
        frame_[13] = 0xB5;
        for (auto& library : libraries_)
            if (!load(library))
                return;
    }

    bool load(Library& library) {
        // Each driver loads only on its own family of Windows.
        drivers_testing::ScopedEnvironment family("TARNWICK_OS", library.os);
        std::filesystem::copy_file(std::filesystem::path(TW_BUILD_DIR) / "bin" / library.file,
                                   machine_->binDir() / library.file);
        const std::string path = machine_->installDir().string() + "\\bin\\" + library.name;
        win::HMODULE module = win::LoadLibrary(path.c_str());
        if (!module || !Bind(module, "DriverOpenAdapter", &library.open) ||
            !Bind(module, "DriverCloseAdapter", &library.close) ||
            !Bind(module, "DriverReadAdapter", &library.read) ||
            !Bind(module, "DriverGetLog", &library.log) ||
            !Bind(module, "DriverSetPara", &library.setPara) ||
            !Bind(module, "DriverGetAdapterNames", &library.names) ||
            !Bind(module, "LoadDriver", &library.load) ||
            library.load(drivers_testing::kProductKey) != 1) {
            error_ = std::string("cannot load ") + library.name;
            return false;
        }
        char names[8192] = {};
        uint32_t length = sizeof(names);
        if (library.names(names, &length) != 0 || !names[0]) {
            error_ = std::string("no adapter through ") + library.name;
            return false;
        }
        library.reader = names;
        return true;
    }

    std::string error_;
    std::vector<int> cpus_;
    std::optional<drivers_testing::VethNamespace> space_;
    std::optional<drivers_testing::InsideNamespace> inside_;
    std::optional<drivers_testing::StandInMachine> machine_;
    Library libraries_[3] = {{"grab2k.dll", "libgrab2k.so", "2000", {}},
                             {"grab95.dll", "libgrab95.so", "95", {}},
                             {"grabnt.dll", "libgrabnt.so", "nt4", {}}};
    Bytes frame_;
};

// Sends `count` frames at `rate` per second (0: as fast as it can) from the far end; returns how
// many went out.
size_t Offer(const Bench& bench, int cpu, size_t count, double rate) {
    drivers_testing::InsideNamespace inside(bench.space());
    PinTo(cpu);
    drivers_testing::RawSocket socket(bench.space().second(), true);
    if (!inside.ok() || !socket.ok())
        return 0;
    const Bytes frame = bench.frame();
    const std::vector<std::span<const uint8_t>> batch(kBatch, std::span<const uint8_t>(frame));
    const auto start = Clock::now();
    size_t sent = 0;
    while (sent < count) {
        if (rate > 0) {
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(sent / rate));
            while (Clock::now() < due)
                ;
        }
        const size_t wanted = std::min(kBatch, count - sent);
        const size_t done = socket.sendBatch({batch.begin(), batch.begin() + wanted});
        sent += done;
        if (done < wanted)
            break;
    }
    return sent;
}

struct ReadOutcome {
    size_t frames = 0;
    double cpuSeconds = 0;
    double longestSleepMs = 0;  // asleep or waiting for a core between two passes
};

// Reads like the capture thread until `stop` is set and nothing is pending.
ReadOutcome ReadLikeTheCaptureThread(Library& library, AdapterHandleBlock* block,
                                     const std::atomic<bool>& stop) {
    ReadOutcome outcome;
    uint8_t buffer[kReadSize];
    const double cpuBefore = ThreadCpuSeconds();
    for (;;) {
        uint32_t got = 0;
        if (library.read(block, buffer, sizeof(buffer), &got) != 1)
            break;
        if (got) {
            ++outcome.frames;
            continue;
        }
        if (stop.load())
            break;
        const auto before = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        outcome.longestSleepMs =
            std::max(outcome.longestSleepMs,
                     std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    }
    outcome.cpuSeconds = ThreadCpuSeconds() - cpuBefore;
    return outcome;
}

// Put to use before the senders start: frames reach an adapter from its first use on.
AdapterHandleBlock* OpenReader(Library& library, uint32_t rcvBuf) {
    if (library.setPara(drivers_testing::kProductKey, "RcvBuf", &rcvBuf) != 0)
        return nullptr;
    AdapterHandleBlock* block = library.open(drivers_testing::kProductKey, library.reader.c_str());
    DriverLog log{};
    if (block && library.log(block, &log) != 1) {
        library.close(block);
        return nullptr;
    }
    return block;
}

// Args: offered rate in thousands of frames per second (0: the senders' top rate), senders,
// RcvBuf in KB.
void BM_ReceiveAtRate(benchmark::State& state) {
    auto& bench = Bench::Get();
    if (!bench.ready()) {
        state.SkipWithError(bench.error().c_str());
        return;
    }
    const double rate = static_cast<double>(state.range(0)) * 1000;
    const auto senders = static_cast<size_t>(state.range(1));
    const auto rcvBuf = static_cast<uint32_t>(state.range(2));
    if (bench.cpus().size() < senders) {
        state.SkipWithError("not enough cores");
        return;
    }
    Library& library = bench.library(0);
    const size_t perSender = rate > 0 ? static_cast<size_t>(rate / senders) : 1500000;
    for (auto _ : state) {
        AdapterHandleBlock* block = OpenReader(library, rcvBuf);
        if (!block) {
            state.SkipWithError("cannot open the reading end");
            return;
        }
        std::atomic<bool> stop{false};
        ReadOutcome read;
        std::thread reader([&] { read = ReadLikeTheCaptureThread(library, block, stop); });
        std::vector<size_t> sent(senders);
        const auto start = Clock::now();
        std::vector<std::thread> threads;
        for (size_t i = 0; i < senders; ++i)
            threads.emplace_back([&, i] {
                sent[i] = Offer(bench, bench.cpus()[i], perSender,
                                rate > 0 ? rate / static_cast<double>(senders) : 0);
            });
        for (auto& thread : threads)
            thread.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop = true;
        reader.join();
        DriverLog log{};
        library.log(block, &log);
        library.close(block);

        size_t offered = 0;
        for (size_t count : sent)
            offered += count;
        state.counters["offered_fps"] = static_cast<double>(offered) / seconds;
        state.counters["received_fps"] = static_cast<double>(read.frames) / seconds;
        state.counters["lost_by_driver"] = log.packetLoss;
        state.counters["lost_elsewhere"] =
            static_cast<double>(offered) - static_cast<double>(read.frames) - log.packetLoss;
        state.counters["reader_ns_per_frame"] =
            read.frames ? read.cpuSeconds * 1e9 / static_cast<double>(read.frames) : 0;
        state.counters["reader_cpu_share"] = read.cpuSeconds / seconds;
        state.counters["ring_peak_KB"] = log.bufferPeak;
        state.counters["reader_longest_sleep_ms"] = read.longestSleepMs;
    }
}
BENCHMARK(BM_ReceiveAtRate)
    ->ArgNames({"kfps", "senders", "rcvbuf"})
    // The stand-in's default RcvBuf, 1000 KB: about 6 ms of minimum-size frames at 1 M/s.
    ->Args({100, 1, 1000})
    ->Args({250, 1, 1000})
    ->Args({500, 1, 1000})
    ->Args({750, 1, 1000})
    ->Args({1000, 1, 1000})
    ->Args({0, 1, 1000})
    ->Args({1000, 2, 1000})
    ->Args({0, 2, 1000})
    ->Args({0, 3, 1000})
    // 8000 KB: about 50 ms, room for a reader that waits for a core on a busy machine.
    ->Args({500, 1, 8000})
    ->Args({1000, 1, 8000})
    ->Args({0, 1, 8000})
    ->Args({1000, 2, 8000})
    ->Args({1250, 2, 8000})
    ->Args({0, 2, 8000})
    ->Args({0, 3, 8000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Arg: library (0 grab2k, 1 grab95, 2 grabnt).
void BM_DrainFullRing(benchmark::State& state) {
    auto& bench = Bench::Get();
    if (!bench.ready()) {
        state.SkipWithError(bench.error().c_str());
        return;
    }
    Library& library = bench.library(static_cast<size_t>(state.range(0)));
    state.SetLabel(library.name);
    size_t delivered = 0;
    uint32_t lost = 0;
    uint32_t peak = 0;
    uint8_t buffer[kReadSize];
    for (auto _ : state) {
        state.PauseTiming();
        AdapterHandleBlock* block = OpenReader(library, kDrainRcvBuf);
        if (!block) {
            state.SkipWithError("cannot open the reading end");
            return;
        }
        std::thread([&] {
            Offer(bench, bench.cpus().size() > 1 ? bench.cpus()[1] : 0, kDrainFrames, 0);
        }).join();
        std::this_thread::sleep_for(
            std::chrono::milliseconds(10));  // the last block is handed over
        state.ResumeTiming();
        for (;;) {
            uint32_t got = 0;
            if (library.read(block, buffer, sizeof(buffer), &got) != 1 || got == 0)
                break;
            ++delivered;
        }
        state.PauseTiming();
        DriverLog log{};
        library.log(block, &log);
        lost += log.packetLoss;
        peak = std::max(peak, log.bufferPeak);
        library.close(block);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(delivered));
    state.counters["frames_per_fill"] =
        static_cast<double>(delivered) / static_cast<double>(state.iterations());
    state.counters["lost"] = lost;
    state.counters["ring_peak_KB"] = peak;
}
BENCHMARK(BM_DrainFullRing)->Arg(0)->Arg(1)->Arg(2)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
