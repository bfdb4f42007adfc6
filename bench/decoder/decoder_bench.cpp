#include <benchmark/benchmark.h>

#include <vector>

#include "../lan_mix.h"
#include "frames.h"
#include "protodec/decoder.h"

namespace {

using frames::Bytes;

using bench::LanMix;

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

}  // namespace
