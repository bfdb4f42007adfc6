// Capture-file throughput: the version-1 reader from a file in the page cache, and the HD
// capture writer, sliced and cyclic, on the local disk. Writer runs end with syncfs inside the
// timing, so their figures are what the disk sustains, not only what the page cache takes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "core/capture_reader.h"
#include "core/capture_save.h"
#include "core/hd_capture.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kMiB = 1u << 20;
constexpr int kRecordsPerPass = 10000;  // the capture pass flushes after at most this many

using bench::ScratchFolder;

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// A saved file of `records` frames of `frameLength` bytes.
std::string MakeSavedFile(const fs::path& folder, uint32_t records, uint32_t frameLength) {
    std::vector<uint8_t> frame(frameLength, 0x5A);
    std::vector<core::CapturePacketRef> packets(records);
    for (uint32_t i = 0; i < records; ++i)
        packets[i] = {{i, i}, frameLength, frame.data()};
    std::string path = (folder / "saved.tnw").string();
    if (!core::SaveCaptureFile(path, "", packets))
        std::abort();
    return path;
}

void BM_ReadSavedFile(benchmark::State& state) {
    ScratchFolder folder;
    uint32_t frameLength = static_cast<uint32_t>(state.range(0));
    uint32_t records = static_cast<uint32_t>(256ull * kMiB / (frameLength + 10));
    std::string path = MakeSavedFile(folder.path(), records, frameLength);
    uint64_t fileSize = fs::file_size(path);
    uint64_t checksum = 0;
    for (auto _ : state) {
        core::CaptureFileReader reader;
        if (!reader.Open(path))
            std::abort();
        core::CaptureRecordView record;
        uint32_t read = 0;
        while (reader.Next(record) == core::RecordStatus::Record) {
            checksum += record.frame[0];
            ++read;
        }
        if (read != records)
            std::abort();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * records);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize));
}
BENCHMARK(BM_ReadSavedFile)->Arg(64)->Arg(1514)->Unit(benchmark::kMillisecond);

// One page of the decoder: every record goes through the page reader's sink.
void BM_ReadSavedFilePages(benchmark::State& state) {
    ScratchFolder folder;
    uint32_t records = 2000000;
    std::string path = MakeSavedFile(folder.path(), records, 64);
    uint64_t fileSize = fs::file_size(path);
    for (auto _ : state) {
        core::CaptureFileReader reader;
        if (!reader.Open(path))
            std::abort();
        uint64_t bytes = 0;
        auto page = core::ReadCapturePage(reader, records, [&](const core::CaptureRecordView& r) {
            bytes += r.frame.size();
            return core::PageKeep::Kept;
        });
        if (page.packetsKept != records)
            std::abort();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * records);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize));
}
BENCHMARK(BM_ReadSavedFilePages)->Unit(benchmark::kMillisecond);

// The writer as the capture thread drives it: one record at a time, a flush at every pass end.
void RunHdWriter(benchmark::State& state, uint32_t hdCyclic, uint32_t sliceMbytes) {
    uint32_t frameLength = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> record(8 + frameLength, 0x33);
    uint64_t counted = 0;
    int64_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<ScratchFolder>();
        auto writer = std::make_unique<core::HdCaptureWriter>(
            [&](int64_t frames, int64_t) { counted += static_cast<uint64_t>(frames); });
        writer->ArmHdCapture((folder->path() / "hd.tnw").string());
        if (!writer->CreateHdCaptureFile(sliceMbytes * kMiB, hdCyclic))
            std::abort();
        // Enough records for about 2 GiB of frames, at least 4 million.
        int64_t batch = std::max<int64_t>(4000000, 2048ll * kMiB / (frameLength + 10));
        state.ResumeTiming();
        for (int64_t i = 0; i < batch; ++i) {
            record[0] = static_cast<uint8_t>(i);
            writer->WriteHdRecord(record.data(), static_cast<uint32_t>(record.size()));
            if (i % kRecordsPerPass == kRecordsPerPass - 1)
                writer->FlushHdRecords();
        }
        writer->EndHdCaptureFile();
        SyncFolder(folder->path());
        state.PauseTiming();
        records += batch;
        if (counted != static_cast<uint64_t>(records))
            std::abort();
        state.counters["slices"] = static_cast<double>(writer->HdFileNames().size());
        writer.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(records);
    state.SetBytesProcessed(records * (frameLength + 10));
}

void BM_HdWriteSliced(benchmark::State& state) {
    RunHdWriter(state, 0, 512);
}
void BM_HdWriteCyclic(benchmark::State& state) {
    RunHdWriter(state, 1, 64);
}
BENCHMARK(BM_HdWriteSliced)
    ->Arg(64)
    ->Arg(1514)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HdWriteCyclic)
    ->Arg(64)
    ->Arg(1514)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What the disk takes sequentially in 1 MiB writes, synced: the yardstick for the writer.
void BM_DiskSequentialWrite(benchmark::State& state) {
    std::vector<uint8_t> block(kMiB, 0x44);
    int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<ScratchFolder>();
        int fd = ::open((folder->path() / "raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        state.ResumeTiming();
        for (int i = 0; i < 2048; ++i) {
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                std::abort();
        }
        ::fsync(fd);
        ::close(fd);
        state.PauseTiming();
        bytes += 2048ll * kMiB;
        folder.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DiskSequentialWrite)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
