// The decoder panes' rules without the windows: a page of summary rows filled (read, classify,
// format every row's texts), the memory a buffered row costs, and what a selection rebuilds.
// The decoder bench's LAN mix, 1,000 aliases in every list, one thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../alias_lists.h"
#include "../lan_mix.h"
#include "../scratch_folder.h"
#include "core/capture_save.h"
#include "core/decoder/decoder_document.h"
#include "core/decoder/summary_rows.h"
#include "core/decoder/tree_rules.h"
#include "frames.h"
#include "protodec/decoder.h"

namespace {

using frames::Bytes;

constexpr uint32_t kPageSize = 9999;
constexpr int kAliases = 1000;
constexpr const char* kAllColumns = "11111111111";

using bench::LanMix;

void FillAliasLists() {
    static const bool filled = (bench::FillAliasLists(kAliases), true);
    benchmark::DoNotOptimize(filled);
}

// A file of one page of the mix, frames of 64 bytes or the mix as it is.
class PageFile {
  public:
    explicit PageFile(bool small) {
        std::vector<Bytes> mix = LanMix();
        std::vector<Bytes> frames;
        for (uint32_t i = 0; i < kPageSize; ++i) {
            Bytes frame = mix[i % mix.size()];
            if (small)
                frame.resize(64);
            frames.push_back(frame);
        }
        std::vector<core::CapturePacketRef> packets;
        for (uint32_t i = 0; i < kPageSize; ++i)
            packets.push_back(
                {{0x60000000 + i / 100, i * 10}, uint32_t(frames[i].size()), frames[i].data()});
        path_ = (folder_.path() / "page.tnw").string();
        if (!core::SaveCaptureFile(path_, "", packets))
            std::abort();
    }
    const std::string& path() const { return path_; }

  private:
    bench::ScratchFolder folder_;
    std::string path_;
};

SystemSettings Settings() {
    SystemSettings settings;
    settings.PacketNum = kPageSize;
    std::snprintf(settings.SysEnv, sizeof settings.SysEnv, "1%s", kAllColumns + 1);
    return settings;
}

// arg: 1 = frames cut to 64 bytes
void BM_FillPage(benchmark::State& state) {
    FillAliasLists();
    PageFile file(state.range(0) == 1);
    core::DecoderDocument doc(Settings());
    core::SummaryTextStore rows;
    size_t bytesPerRow = 0;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(file.path()))
            std::abort();
        rows.Reset(doc.m_szSummarySettings, doc.PacketCount());
        for (uint32_t i = 0; i < doc.PacketCount(); ++i)
            rows.FillRow(*doc.PacketAt(i), i);
        state.PauseTiming();
        size_t bytes = rows.BytesUsed();
        for (const auto& entry : doc.Packets())
            bytes += sizeof(core::PacketEntry) + sizeof(PacketCheckInfo) + entry->frameCapacity +
                     sizeof(entry);
        bytesPerRow = bytes / doc.PacketCount();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPageSize);
    state.counters["bytes/row"] = double(bytesPerRow);
}
BENCHMARK(BM_FillPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A selection of the mix's largest frame: tree lines with their parents, and dump lines.
void BM_SelectLargestFrame(benchmark::State& state) {
    FillAliasLists();
    Bytes frame = frames::tcpIpv4(1460);
    DspBuffer tree{}, dump{};
    for (auto _ : state) {
        AnalyzeOutput(&tree, frame.data(), int(frame.size()), 0x60000000, 0, 0);
        auto parents = core::TreeParents({tree.lines, size_t(tree.count)});
        HexOutput(&dump, frame.data(), int(frame.size()), 0);
        benchmark::DoNotOptimize(parents.data());
        DelDspBuffer(&tree);
        DelDspBuffer(&dump);
    }
}
BENCHMARK(BM_SelectLargestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
