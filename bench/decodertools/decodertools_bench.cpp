// The decoder window's tools over a page of 9,999 packets, one thread: the search over frames of
// 1514 bytes (an absent pattern, a near miss at every position, and every hit of a repeated
// byte), Mark Filtered, the summary and analysis exports and the print page count over the
// decoder bench's LAN mix with 1,000 aliases in every list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "../alias_lists.h"
#include "../lan_mix.h"
#include "../scratch_folder.h"
#include "core/decoder/decoder_document.h"
#include "core/decoder/marks.h"
#include "core/decoder/packet_search.h"
#include "core/decoder/print_layout.h"
#include "core/decoder/summary_rows.h"
#include "core/decoder/text_exports.h"
#include "frames.h"
#include "protodec/classifier.h"
#include "win/ui.h"

namespace {

using frames::Bytes;

constexpr uint32_t kPageSize = 9999;
constexpr int kAliases = 1000;

// "No match." and the other boxes are answered without a word.
class QuietPresenter : public win::Presenter {
  public:
    int messageBox(win::HWND, const std::string&, const std::string&, win::UINT) override {
        return win::IDOK;
    }
    bool chooseFile(win::FileDialogRequest&) override { return false; }
    void pumpEvents(int) override {}
};

void Setup() {
    static QuietPresenter presenter;
    static const bool done = (win::SetPresenter(&presenter), bench::FillAliasLists(kAliases), true);
    benchmark::DoNotOptimize(done);
}

SystemSettings Settings() {
    SystemSettings settings;
    settings.PacketNum = kPageSize;
    std::memcpy(settings.SysEnv, "11111111111", 11);
    return settings;
}

void Add(core::DecoderDocument& doc, const Bytes& frame) {
    PacketCheckInfo info{};
    CheckPacket(frame.data(), int(frame.size()), &info);
    uint32_t n = doc.PacketCount();
    doc.AppendPacket(core::NewPacketEntry(info, {0x60000000 + n / 100, n * 10}, frame.data(),
                                          uint32_t(frame.size())));
}

// A page of the same frame, or of the mix.
class Page {
  public:
    explicit Page(const Bytes& frame) {
        for (uint32_t i = 0; i < kPageSize; ++i)
            Add(doc, frame);
    }
    Page() {
        std::vector<Bytes> mix = bench::LanMix();
        for (uint32_t i = 0; i < kPageSize; ++i)
            Add(doc, mix[i % mix.size()]);
    }
    uint64_t FrameBytes() const {
        uint64_t bytes = 0;
        for (const auto& entry : doc.Packets())
            bytes += entry->length;
        return bytes;
    }
    std::vector<uint32_t> AllRows() const {
        std::vector<uint32_t> rows(doc.PacketCount());
        std::iota(rows.begin(), rows.end(), 0u);
        return rows;
    }
    core::DecoderDocument doc{Settings()};
};

class Pattern : public core::SearchPatternSource {
  public:
    explicit Pattern(Bytes bytes) : bytes_(std::move(bytes)) {}
    int AskPattern(char* pattern) override {
        std::memcpy(pattern, bytes_.data(), bytes_.size());
        return int(bytes_.size());
    }

  private:
    Bytes bytes_;
};

// arg 0: an absent 4-byte pattern over full TCP segments; arg 1: 31 'a' and a 'b' over frames
// of 'a' (a near miss at every position).
void BM_SearchWholePage(benchmark::State& state) {
    Setup();
    bool nearMiss = state.range(0) == 1;
    Page page(nearMiss ? Bytes(1514, 'a') : frames::tcpIpv4(1460));
    Bytes bytes = nearMiss ? Bytes(31, 'a') : Bytes{0xDE, 0xAD, 0xBE, 0xEF};
    if (nearMiss)
        bytes.push_back('b');
    Pattern pattern(bytes);
    for (auto _ : state)
        if (core::OnSearch(page.doc, pattern).found)
            std::abort();
    state.SetBytesProcessed(int64_t(state.iterations() * page.FrameBytes()));
}
BENCHMARK(BM_SearchWholePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 32 'a' over frames of 'a': Search, then Search Next through every one of the hits.
void BM_SearchEveryHit(benchmark::State& state) {
    Setup();
    Page page(Bytes(1514, 'a'));
    Pattern pattern(Bytes(32, 'a'));
    int64_t hits = 0;
    for (auto _ : state) {
        for (bool found = core::OnSearch(page.doc, pattern).found; found;
             found = core::OnSearchNext(page.doc).found)
            ++hits;
    }
    if (hits != int64_t(state.iterations()) * kPageSize * (1514 - 32 + 1))
        std::abort();
    state.SetItemsProcessed(hits);
    state.SetBytesProcessed(int64_t(state.iterations() * page.FrameBytes()));
}
BENCHMARK(BM_SearchEveryHit)->Unit(benchmark::kMillisecond);

// The window's filter keeps frames of 100 to 1514 bytes.
void BM_MarkFiltered(benchmark::State& state) {
    Setup();
    Page page;
    page.doc.m_Filter.sizeRanges[0] = {1, 100, 1514};
    for (auto _ : state)
        core::MarkFiltered(page.doc);
    if (page.doc.MarkCount() == 0 || page.doc.MarkCount() == kPageSize)
        std::abort();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPageSize);
}
BENCHMARK(BM_MarkFiltered)->Unit(benchmark::kMillisecond);

// arg: 0 padded (.prn), 1 comma-separated (.csv)
void BM_SaveSummary(benchmark::State& state) {
    Setup();
    Page page;
    core::SummaryTextStore rows;
    rows.Reset(page.doc.m_szSummarySettings, kPageSize);
    for (uint32_t row = 0; row < kPageSize; ++row)
        rows.FillRow(*page.doc.PacketAt(row), row);
    bench::ScratchFolder folder;
    std::string path = (folder.path() / (state.range(0) ? "page.csv" : "page.prn")).string();
    for (auto _ : state)
        if (!core::SaveSummary(page.doc, rows, path,
                               [](int percent) { benchmark::DoNotOptimize(percent); }))
            std::abort();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPageSize);
}
BENCHMARK(BM_SaveSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// arg: 0 analysis, 1 dump; every packet selected.
void BM_SavePackets(benchmark::State& state) {
    Setup();
    Page page;
    std::vector<uint32_t> selected = page.AllRows();
    auto kind = core::PacketTextKind(state.range(0));
    bench::ScratchFolder folder;
    std::string path = (folder.path() / "packets.txt").string();
    for (auto _ : state)
        if (!core::SavePackets(page.doc, selected, kind, 0, path))
            std::abort();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPageSize);
}
BENCHMARK(BM_SavePackets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// arg: 0 analysis, 1 dump; the page count of every packet selected, at 60 lines a page.
void BM_PrintPageCount(benchmark::State& state) {
    Setup();
    Page page;
    std::vector<uint32_t> selected = page.AllRows();
    auto kind = core::PacketTextKind(state.range(0));
    uint32_t pages = 0;
    for (auto _ : state) {
        core::PrintLayout layout = core::LayoutPrint(page.doc, selected, kind, 0, 60);
        pages = layout.PageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(int64_t(state.iterations()) * kPageSize);
}
BENCHMARK(BM_PrintPageCount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One printed page of the middle of the analysis: only its packets are decoded.
void BM_PrintOnePage(benchmark::State& state) {
    Setup();
    Page page;
    std::vector<uint32_t> selected = page.AllRows();
    core::PrintLayout layout =
        core::LayoutPrint(page.doc, selected, core::PacketTextKind::Analysis, 0, 60);
    int middle = int(layout.PageCount() / 2);
    for (auto _ : state) {
        auto lines = core::PageBodyLines(page.doc, layout, middle);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_PrintOnePage)->Unit(benchmark::kMicrosecond);

}  // namespace
