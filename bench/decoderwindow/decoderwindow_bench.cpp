// Opening a capture file in the running program: the decoder window made, its first page read,
// classified and filled, painted, and the tree and dump of row 0 built — for a 10 MB and a 1 GB
// file of 64-byte and of 1514-byte frames. And painting a screen of summary rows of the LAN mix
// in a maximised decoder window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTableView>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../lan_mix.h"
#include "../running_program.h"
#include "core/capture_save.h"
#include "decoderui/child_frame.h"
#include "decoderui/decoder_window.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMiB = 1ull << 20;

// Ethernet II, IPv4, TCP 1234 -> 80, padded with payload.
std::vector<uint8_t> TcpFrame(uint32_t length) {
    std::vector<uint8_t> frame(length, 0x61);
    const uint8_t header[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x66, 0x77, 0x88,
                              0x99, 0xAA, 0x08, 0x00, 0x45, 0x00, 0x00, 0x00, 0x12, 0x34,
                              0x40, 0x00, 0x40, 0x06, 0x00, 0x00, 10,   0,    0,    1,
                              10,   0,    0,    2,    0x04, 0xD2, 0x00, 0x50, 0,    0,
                              0,    1,    0,    0,    0,    1,    0x50, 0x18, 0xFF, 0xFF};
    std::copy(std::begin(header), std::end(header), frame.begin());
    frame[16] = static_cast<uint8_t>((length - 14) >> 8);
    frame[17] = static_cast<uint8_t>(length - 14);
    return frame;
}

// The program with the decoder window type, and the capture files it opens, made once.
struct RunningProgram : bench::RunningProgram {
    RunningProgram() : bench::RunningProgram(decoderui::RegisterDecoderWindow) {}

    // A version-1 file of `bytes` bytes of frames of `length` bytes, made once.
    const std::string& File(uint64_t bytes, uint32_t length) {
        auto& path = files[{bytes, length}];
        if (!path.empty())
            return path;
        path = (scratch.path() /
                ("f" + std::to_string(bytes / kMiB) + "-" + std::to_string(length) + ".tnw"))
                   .string();
        core::CaptureFileWriter writer;
        if (!writer.Create(path, ""))
            std::abort();
        std::vector<uint8_t> frame = TcpFrame(length);
        const uint64_t packets = bytes / (length + 10);
        for (uint64_t i = 0; i < packets; ++i) {
            frame[40] = static_cast<uint8_t>(i);
            if (!writer.Append({1000 + uint32_t(i / 1000), uint32_t(i)}, frame))
                std::abort();
        }
        if (!writer.Commit())
            std::abort();
        return path;
    }

    bench::ScratchFolder scratch;
    std::map<std::pair<uint64_t, uint32_t>, std::string> files;
};

// Made on first use and ended before the Qt application it runs in.
std::unique_ptr<RunningProgram> g_program;

RunningProgram& Program() {
    if (!g_program)
        g_program = std::make_unique<RunningProgram>();
    return *g_program;
}

void BM_OpenCaptureFileToFirstPaint(benchmark::State& state) {
    RunningProgram& program = Program();
    const std::string& path =
        program.File(uint64_t(state.range(0)) * kMiB, static_cast<uint32_t>(state.range(1)));
    for (auto _ : state) {
        if (!program.app.OpenDocumentFile(QString::fromStdString(path)))
            std::abort();
        auto* frame =
            dynamic_cast<decoderui::CChildFrame*>(program.app.m_DecoderFrames.back().data());
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(frame->grab());
        state.PauseTiming();
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = double(fs::file_size(path)) / kMiB;
}
BENCHMARK(BM_OpenCaptureFileToFirstPaint)
    ->Args({10, 64})
    ->Args({1024, 64})
    ->Args({10, 1514})
    ->Args({1024, 1514})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One page of the LAN mix, in a maximised decoder window: every summary row on the screen
// painted, with its cells measured and cut to their columns.
void BM_PaintSummaryScreen(benchmark::State& state) {
    RunningProgram& program = Program();
    const std::string path = (program.scratch.path() / "mix.tnw").string();
    std::vector<frames::Bytes> mix = bench::LanMix();
    std::vector<core::CapturePacketRef> packets;
    for (uint32_t i = 0; i < 2000; ++i) {
        const frames::Bytes& frame = mix[i % mix.size()];
        packets.push_back({{1000 + i / 100, i * 10}, uint32_t(frame.size()), frame.data()});
    }
    if (!core::SaveCaptureFile(path, "", packets))
        std::abort();
    if (!program.app.OpenDocumentFile(QString::fromStdString(path)))
        std::abort();
    auto* frame = dynamic_cast<decoderui::CChildFrame*>(program.app.m_DecoderFrames.back().data());
    frame->parentWidget()->showMaximized();
    QCoreApplication::processEvents();
    auto* list = frame->findChild<QTableView*>("SummaryList");
    // The list pane as tall as a 1200-pixel screen leaves it.
    list->resize(1260, 1000);
    QWidget* viewport = list->viewport();
    int rows = 0;
    // Painted into one picture kept for every run, as into the window's own backing store.
    QPixmap screen(viewport->size());
    for (auto _ : state) {
        viewport->render(&screen);
        benchmark::DoNotOptimize(screen);
        rows = list->rowAt(viewport->height() - 1) - list->rowAt(0) + 1;
    }
    state.counters["rows"] = rows;
    state.counters["width"] = viewport->width();
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PaintSummaryScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return bench::RunProgramBenchmarks(argc, argv, [] { g_program.reset(); });
}
