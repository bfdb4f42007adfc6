// The decoder document over large capture files: the first page (validate, read, classify,
// entries), paging at the end, back and from the index, and the index build warm and cold.
// The files are version 1, of TCP frames of 64 or 1514 bytes, made once in a scratch folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "core/capture_save.h"
#include "core/decoder/decoder_document.h"
#include "core/decoder/load_by_position.h"
#include "core/decoder/packet_index.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMiB = 1ull << 20;
constexpr uint32_t kPageSize = 9999;

using bench::ScratchFolder;

// An Ethernet II frame with IPv4 and TCP headers, padded with payload.
std::vector<uint8_t> TcpFrame(uint32_t length) {
    std::vector<uint8_t> frame(length, 0x61);
    const uint8_t header[] = {0x00,
                              0x11,
                              0x22,
                              0x33,
                              0x44,
                              0x55,
                              0x00,
                              0x66,
                              0x77,
                              0x88,
                              0x99,
                              0xAA,
                              0x08,
                              0x00,
                              0x45,
                              0x00,
                              static_cast<uint8_t>((length - 14) >> 8),
                              static_cast<uint8_t>(length - 14),
                              0x12,
                              0x34,
                              0x40,
                              0x00,
                              0x40,
                              0x06,
                              0x00,
                              0x00,
                              10,
                              0,
                              0,
                              1,
                              10,
                              0,
                              0,
                              2,
                              0x04,
                              0xD2,
                              0x00,
                              0x50,
                              0,
                              0,
                              0,
                              1,
                              0,
                              0,
                              0,
                              1,
                              0x50,
                              0x18,
                              0xFF,
                              0xFF,
                              0,
                              0,
                              0,
                              0};
    std::copy(std::begin(header), std::end(header), frame.begin());
    return frame;
}

struct BenchFile {
    std::string path;
    uint64_t size = 0;
    uint32_t packets = 0;
};

// The files, made on first use and removed at exit.
class BenchFiles {
  public:
    const BenchFile& Get(uint64_t bytes, uint32_t frameLength) {
        auto key = std::make_pair(bytes, frameLength);
        auto found = files_.find(key);
        if (found != files_.end())
            return found->second;
        BenchFile file;
        file.path = (folder_.path() / ("f" + std::to_string(bytes / kMiB) + "m" +
                                       std::to_string(frameLength) + ".tnw"))
                        .string();
        core::CaptureFileWriter writer;
        if (!writer.Create(file.path, ""))
            std::abort();
        std::vector<uint8_t> frame = TcpFrame(frameLength);
        file.packets = static_cast<uint32_t>(bytes / (frameLength + 10));
        for (uint32_t i = 0; i < file.packets; ++i) {
            frame[40] = static_cast<uint8_t>(i);
            if (!writer.Append({1000 + i / 1000, i}, frame))
                std::abort();
        }
        if (!writer.Commit())
            std::abort();
        file.size = fs::file_size(file.path);
        return files_[key] = file;
    }
    // The index of a file, built once.
    std::string Index(const BenchFile& file) {
        std::string index = file.path.substr(0, file.path.size() - 3) + "tnx";
        if (!fs::exists(index)) {
            core::PacketIndexBuilder builder(file.path, index, nullptr, nullptr);
            if (builder.Build() != core::IndexBuildResult::Written)
                std::abort();
        }
        return index;
    }
    const fs::path& folder() const { return folder_.path(); }

  private:
    ScratchFolder folder_;
    std::map<std::pair<uint64_t, uint32_t>, BenchFile> files_;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

SystemSettings PageSettings() {
    SystemSettings settings;
    settings.PacketNum = kPageSize;
    return settings;
}

void DropFromCache(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        std::abort();
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Jumps to the page that starts at `first` through the index.
void LoadAt(core::DecoderDocument& doc, uint32_t first) {
    uint64_t offset = 0;
    if (!core::ReadIndexEntry(doc.m_szIndexPath, first, offset) ||
        !doc.LoadIndexedPage(first, offset))
        std::abort();
}

core::DecoderDocument& OpenedDocument(std::unique_ptr<core::DecoderDocument>& doc,
                                      const BenchFile& file) {
    doc = std::make_unique<core::DecoderDocument>(PageSettings());
    if (!doc->OnOpenDocument(file.path))
        std::abort();
    Files().Index(file);
    return *doc;
}

// args: file size in MiB, frame length
void BM_FirstPage(benchmark::State& state) {
    const BenchFile& file = Files().Get(state.range(0) * kMiB, uint32_t(state.range(1)));
    // A 10 MB file of large frames holds less than a page.
    uint32_t page = std::min(kPageSize, file.packets);
    for (auto _ : state) {
        core::DecoderDocument doc(PageSettings());
        if (!doc.OnOpenDocument(file.path) || doc.PacketCount() != page)
            std::abort();
        state.PauseTiming();
        doc.ResetContents();  // freeing the page is not part of the load
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * page);
}
BENCHMARK(BM_FirstPage)
    ->Args({10, 64})
    ->Args({10, 1514})
    ->Args({1024, 64})
    ->Args({1024, 1514})
    ->Unit(benchmark::kMillisecond);

// Load Next onto the last full page of the file.
void BM_LoadNextAtTheEnd(benchmark::State& state) {
    const BenchFile& file = Files().Get(1024 * kMiB, uint32_t(state.range(0)));
    std::unique_ptr<core::DecoderDocument> holder;
    core::DecoderDocument& doc = OpenedDocument(holder, file);
    for (auto _ : state) {
        state.PauseTiming();
        LoadAt(doc, file.packets - 2 * kPageSize);
        state.ResumeTiming();
        if (!doc.LoadNext() || doc.PacketCount() != kPageSize)
            std::abort();
    }
}
BENCHMARK(BM_LoadNextAtTheEnd)->Arg(64)->Arg(1514)->Unit(benchmark::kMillisecond);

// Load Previous from the second of two pages loaded mid-file.
void BM_LoadPreviousMidFile(benchmark::State& state) {
    const BenchFile& file = Files().Get(1024 * kMiB, uint32_t(state.range(0)));
    std::unique_ptr<core::DecoderDocument> holder;
    core::DecoderDocument& doc = OpenedDocument(holder, file);
    for (auto _ : state) {
        state.PauseTiming();
        LoadAt(doc, file.packets / 2);
        doc.LoadNext();
        state.ResumeTiming();
        if (!doc.LoadPrevious() || doc.PacketCount() != kPageSize)
            std::abort();
    }
}
BENCHMARK(BM_LoadPreviousMidFile)->Arg(64)->Arg(1514)->Unit(benchmark::kMillisecond);

class MidFilePosition : public core::PositionLoadDialogs {
  public:
    int RunMakeIndex(core::DecoderDocument&) override { std::abort(); }
    std::optional<uint32_t> RunLoadPosition(uint32_t total) override { return total / 2; }
};

// Load Specified mid-file with a matching index: the check, the entry and the page.
void BM_LoadSpecifiedMidFile(benchmark::State& state) {
    const BenchFile& file = Files().Get(1024 * kMiB, uint32_t(state.range(0)));
    std::unique_ptr<core::DecoderDocument> holder;
    core::DecoderDocument& doc = OpenedDocument(holder, file);
    MidFilePosition dialogs;
    for (auto _ : state) {
        if (!core::OnLoadSpecified(doc, dialogs) || doc.PacketCount() != kPageSize)
            std::abort();
    }
}
BENCHMARK(BM_LoadSpecifiedMidFile)->Arg(64)->Arg(1514)->Unit(benchmark::kMillisecond);

// args: frame length, 1 = the capture file is dropped from the page cache first. On a virtual
// machine the first cold pass of a process also pays for fresh page-cache memory; compare the
// repetitions with the disk yardstick below.
void BM_IndexBuild(benchmark::State& state) {
    const BenchFile& file = Files().Get(1024 * kMiB, uint32_t(state.range(0)));
    bool cold = state.range(1) == 1;
    std::string index = (Files().folder() / "build.tnx").string();
    int pumps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cold)
            DropFromCache(file.path);
        state.ResumeTiming();
        core::PacketIndexBuilder builder(file.path, index, nullptr, [&] { ++pumps; });
        if (builder.Build() != core::IndexBuildResult::Written || builder.Count() != file.packets)
            std::abort();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * file.size));
    state.counters["pumps"] = benchmark::Counter(pumps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IndexBuild)
    ->Args({64, 0})
    ->Args({1514, 0})
    ->Args({64, 1})
    ->Args({1514, 1})
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The yardstick for the cold build: the same file read in 1 MiB blocks from the disk.
void BM_DiskSequentialRead(benchmark::State& state) {
    const BenchFile& file = Files().Get(1024 * kMiB, 64);
    std::vector<uint8_t> block(kMiB);
    for (auto _ : state) {
        state.PauseTiming();
        DropFromCache(file.path);
        state.ResumeTiming();
        int fd = ::open(file.path.c_str(), O_RDONLY);
        uint64_t offset = 0;
        ssize_t got = 0;
        while ((got = ::pread(fd, block.data(), block.size(), off_t(offset))) > 0)
            offset += uint64_t(got);
        ::close(fd);
        if (offset != file.size)
            std::abort();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * file.size));
}
BENCHMARK(BM_DiskSequentialRead)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
