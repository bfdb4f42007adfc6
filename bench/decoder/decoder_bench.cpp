#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../lan_mix.h"
#include "frames.h"
#include "protodec/decoder.h"

extern char** environ;

namespace {

using frames::Bytes;

using bench::LanMix;

constexpr size_t kTrafficFrames = 100000;

const std::vector<Bytes>& Traffic() {
    static const std::vector<Bytes> traffic = bench::LanTraffic(kTrafficFrames);
    return traffic;
}

int Analyze(DspBuffer& buffer, const Bytes& frame, int charCode) {
    return AnalyzeOutput(&buffer, frame.data(), static_cast<int>(frame.size()), 9000, 45296789,
                         charCode);
}
int Hex(DspBuffer& buffer, const Bytes& frame, int charCode) {
    return HexOutput(&buffer, frame.data(), static_cast<int>(frame.size()), charCode);
}

// Decodes every frame of the mix once per round into an emptied buffer, as the decoder window
// does on each selection, and reports frames per second and lines per frame.
template <typename Decode>
void decodeAll(benchmark::State& state, Decode decode) {
    const std::vector<Bytes> set = LanMix();
    DspBuffer buffer{};
    int64_t lines = 0;
    for (auto _ : state) {
        for (const Bytes& frame : set) {
            decode(buffer, frame);
            lines += buffer.count;
            benchmark::DoNotOptimize(buffer.lines);
            DelDspBuffer(&buffer);
        }
    }
    const auto frames = static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(set.size());
    state.SetItemsProcessed(frames);
    state.counters["lines/frame"] = static_cast<double>(lines) / static_cast<double>(frames);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void BM_AnalyzeOutputMix(benchmark::State& state) {
    const int charCode = static_cast<int>(state.range(0));
    decodeAll(state, [charCode](DspBuffer& buffer, const Bytes& frame) {
        AnalyzeOutput(&buffer, frame.data(), static_cast<int>(frame.size()), 9000, 45296789,
                      charCode);
    });
}
BENCHMARK(BM_AnalyzeOutputMix)->Arg(CHARCODE_ASCII)->Arg(CHARCODE_SJIS)->Arg(CHARCODE_UNICODE);

void BM_HexOutputMix(benchmark::State& state) {
    const int charCode = static_cast<int>(state.range(0));
    decodeAll(state, [charCode](DspBuffer& buffer, const Bytes& frame) {
        HexOutput(&buffer, frame.data(), static_cast<int>(frame.size()), charCode);
    });
}
BENCHMARK(BM_HexOutputMix)->Arg(CHARCODE_ASCII)->Arg(CHARCODE_SJIS)->Arg(CHARCODE_UNICODE);

// One small frame: the fixed cost of the MAC and data-link lines.
void BM_AnalyzeOutputSmallFrame(benchmark::State& state) {
    const Bytes frame = frames::arpRequest();
    DspBuffer buffer{};
    for (auto _ : state) {
        AnalyzeOutput(&buffer, frame.data(), static_cast<int>(frame.size()), 9000, 0,
                      CHARCODE_ASCII);
        DelDspBuffer(&buffer);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_AnalyzeOutputSmallFrame);

// Lines and text bytes per frame of the whole traffic, outside the timing.
template <typename Decode>
void countLines(benchmark::State& state, Decode decode, int charCode) {
    int64_t lines = 0, textBytes = 0;
    DspBuffer buffer{};
    for (const Bytes& frame : Traffic()) {
        decode(buffer, frame, charCode);
        lines += buffer.count;
        for (int i = 0; i < buffer.count; ++i)
            textBytes += static_cast<int64_t>(std::strlen(buffer.lines[i]->text));
        DelDspBuffer(&buffer);
    }
    const auto frames = static_cast<double>(Traffic().size());
    state.counters["lines/frame"] = static_cast<double>(lines) / frames;
    state.counters["text/frame"] = static_cast<double>(textBytes) / frames;
}

// One frame of the 100,000-frame traffic a round, in turn, each decoded into an emptied
// buffer and freed.
template <typename Decode>
void decodeTraffic(benchmark::State& state, Decode decode) {
    const int charCode = static_cast<int>(state.range(0));
    const std::vector<Bytes>& traffic = Traffic();
    DspBuffer buffer{};
    size_t next = 0;
    for (auto _ : state) {
        decode(buffer, traffic[next], charCode);
        benchmark::DoNotOptimize(buffer.lines);
        DelDspBuffer(&buffer);
        if (++next == traffic.size())
            next = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    countLines(state, decode, charCode);
}

void BM_AnalyzeOutputTraffic(benchmark::State& state) {
    decodeTraffic(state, Analyze);
}
BENCHMARK(BM_AnalyzeOutputTraffic)->Arg(CHARCODE_ASCII)->Arg(CHARCODE_SJIS)->Arg(CHARCODE_UNICODE);

void BM_HexOutputTraffic(benchmark::State& state) {
    decodeTraffic(state, Hex);
}
BENCHMARK(BM_HexOutputTraffic)->Arg(CHARCODE_ASCII);

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap the library holds for the lines of 2,000 frames kept at once, per line and beyond
// the line's text (its characters; the NUL counts as overhead).
void BM_HeldLineMemory(benchmark::State& state) {
    constexpr size_t kHeldFrames = 2000;
    const std::vector<Bytes>& traffic = Traffic();
    std::vector<DspBuffer> held(kHeldFrames);
    double perLine = 0, textPerLine = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        int64_t lines = 0, textBytes = 0;
        for (size_t i = 0; i < kHeldFrames; ++i) {
            held[i] = DspBuffer{};
            Analyze(held[i], traffic[i], static_cast<int>(state.range(0)));
            lines += held[i].count;
            for (int l = 0; l < held[i].count; ++l)
                textBytes += static_cast<int64_t>(std::strlen(held[i].lines[l]->text));
        }
        const size_t after = HeapInUse();
        perLine = static_cast<double>(after - before) / static_cast<double>(lines);
        textPerLine = static_cast<double>(textBytes) / static_cast<double>(lines);
        for (DspBuffer& buffer : held)
            DelDspBuffer(&buffer);
    }
    state.counters["bytes/line"] = perLine;
    state.counters["text/line"] = textPerLine;
    state.counters["beyond text/line"] = perLine - textPerLine;
}
BENCHMARK(BM_HeldLineMemory)->Arg(CHARCODE_ASCII)->Iterations(3);

// The first AnalyzeOutput of a fresh process, right after the library is loaded: a helper
// program beside this one times it and prints nanoseconds.
void BM_FirstAnalyzeOutput(benchmark::State& state) {
    const std::string helper =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "bench_decoder_first_call")
            .string();
    const std::string charCode = std::to_string(state.range(0));
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(charCode.c_str()),
                        nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char text[64] = {};
        const ssize_t got = spawned == 0 ? read(out[0], text, sizeof text - 1) : -1;
        close(out[0]);
        int status = 0;
        if (spawned == 0)
            waitpid(pid, &status, 0);
        if (got <= 0 || status != 0) {
            state.SkipWithError(("cannot run " + helper).c_str());
            break;
        }
        state.SetIterationTime(std::stod(text) * 1e-9);
    }
}
BENCHMARK(BM_FirstAnalyzeOutput)
    ->Arg(CHARCODE_ASCII)
    ->Arg(CHARCODE_UNICODE)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

}  // namespace
