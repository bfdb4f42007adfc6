// TCP Sequencer costs: segments per second through the connection lookup and the tracker over
// an interleaved stream of 10,000 concurrent connections; the launch over the largest page
// (9,999 packets); the texts of a repaint of 9,999 ladder rows; and the export of 9,999 entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/send/correct_frame.h"
#include "core/tcpseq/ladder_text.h"
#include "core/tcpseq/tcp_session_table.h"
#include "core/tcpseq/tcpseq_launch.h"
#include "protodec/classifier.h"
#include "win_testing/scripted_presenter.h"

namespace {

constexpr uint32_t kConnections = 10000;
constexpr uint32_t kExchanges = 12;  // data and its acknowledgement, after the handshake
constexpr size_t kLargestPage = 9999;

struct StreamSegment {
    core::EndpointKey src, dst;
    uint8_t header[20];
    int32_t dataLength;
};

void PutBe32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

core::EndpointKey Key(uint32_t host, uint16_t port) {
    core::EndpointKey key{};
    PutBe32(key.address, 0x0A000000 | host);
    key.addressLength = 4;
    key.port = port;
    return key;
}

StreamSegment Segment(const core::EndpointKey& src, const core::EndpointKey& dst, uint8_t flags,
                      uint32_t seq, uint32_t ack, int32_t data) {
    StreamSegment s{src, dst, {}, data};
    PutBe32(s.header + 4, seq);
    PutBe32(s.header + 8, ack);
    s.header[12] = 0x50;
    s.header[13] = flags;
    s.header[14] = 0x10;
    return s;
}

// Step k of connection c: the handshake, then data from the client and its acknowledgement.
StreamSegment StepOf(uint32_t c, uint32_t k) {
    const core::EndpointKey client = Key(1 + c % 250, static_cast<uint16_t>(1024 + c / 250));
    const core::EndpointKey server = Key(1000, 80);
    const uint32_t isn = 1000 * c, server_isn = 7 * c;
    switch (k) {
        case 0:
            return Segment(client, server, 0x02, isn, 0, 0);
        case 1:
            return Segment(server, client, 0x12, server_isn, isn + 1, 0);
        case 2:
            return Segment(client, server, 0x10, isn + 1, server_isn + 1, 0);
        default: {
            const uint32_t sent = isn + 1 + 100 * ((k - 3) / 2);
            if ((k - 3) % 2 == 0)
                return Segment(client, server, 0x18, sent, server_isn + 1, 100);
            return Segment(server, client, 0x10, server_isn + 1, sent, 0);
        }
    }
}

const std::vector<StreamSegment>& InterleavedStream() {
    static const std::vector<StreamSegment> stream = [] {
        std::vector<StreamSegment> out;
        out.reserve(kConnections * (3 + 2 * kExchanges));
        for (uint32_t k = 0; k < 3 + 2 * kExchanges; ++k)
            for (uint32_t c = 0; c < kConnections; ++c)
                out.push_back(StepOf(c, k));
        return out;
    }();
    return stream;
}

void BM_ProcessSegmentInterleaved(benchmark::State& state) {
    const auto& stream = InterleavedStream();
    uint64_t abnormal = 0;
    for (auto _ : state) {
        core::TcpSessionTable table(kConnections);
        for (const StreamSegment& s : stream) {
            core::CTcpSession& session = table.FindOrAdd(s.src, s.dst);
            abnormal += session.ProcessSegment(s.src, s.dst, s.header, 34, s.dataLength) != 0;
        }
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    state.counters["segments_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * stream.size()), benchmark::Counter::kIsRate);
    state.counters["abnormal"] = static_cast<double>(abnormal / state.iterations());
}
BENCHMARK(BM_ProcessSegmentInterleaved)->Unit(benchmark::kMillisecond);

// The largest page: every packet a segment between the two hosts, over 100 connections.
struct LargestPage {
    std::vector<std::unique_ptr<core::PacketEntry>> owned;
    std::vector<const core::PacketEntry*> packets;
    core::IpSelectRequest request;

    LargestPage() {
        for (size_t i = 0; i < kLargestPage; ++i) {
            const uint32_t c = static_cast<uint32_t>(i % 100);
            StreamSegment s = StepOf(c, static_cast<uint32_t>(i / 100 % (3 + 2 * kExchanges)));
            // Every client port on the one host IP1.
            (s.src.port == 80 ? s.dst : s.src).address[3] = 1;
            std::vector<uint8_t> f(54 + static_cast<size_t>(s.dataLength), 0x44);
            const uint8_t head[] = {2,    0,    0, 0, 0, 2, 2, 0, 0, 0,  0, 1, 0x08,
                                    0x00, 0x45, 0, 0, 0, 0, 1, 0, 0, 64, 6, 0, 0};
            std::memcpy(f.data(), head, sizeof head);
            std::memcpy(&f[26], s.src.address, 4);
            std::memcpy(&f[30], s.dst.address, 4);
            std::memcpy(&f[34], s.header, 20);
            f[34] = static_cast<uint8_t>(s.src.port >> 8);
            f[35] = static_cast<uint8_t>(s.src.port);
            f[36] = static_cast<uint8_t>(s.dst.port >> 8);
            f[37] = static_cast<uint8_t>(s.dst.port);
            core::CorrectFrame(f.data(), static_cast<uint32_t>(f.size()));
            PacketCheckInfo info{};
            CheckPacket(f.data(), static_cast<int>(f.size()), &info);
            owned.push_back(core::NewPacketEntry(info, {1700000000, static_cast<uint32_t>(i)},
                                                 f.data(), static_cast<uint32_t>(f.size())));
            packets.push_back(owned.back().get());
        }
        PutBe32(request.ip4First, 0x0A000001);
        PutBe32(request.ip4Second, 0x0A000000 | 1000);
    }
};

const LargestPage& Page() {
    static const LargestPage page;
    return page;
}

// Every segment of the page, for the ladder and the export.
const std::vector<core::TcpSeqEntry>& LadderEntries() {
    static const std::vector<core::TcpSeqEntry> entries =
        core::RunTcpSequencer(Page().packets, Page().request)->entries;
    return entries;
}

void BM_LaunchLargestPage(benchmark::State& state) {
    const LargestPage& page = Page();
    size_t entries = 0;
    for (auto _ : state) {
        auto handOver = core::RunTcpSequencer(page.packets, page.request);
        entries = handOver->entries.size();
        benchmark::DoNotOptimize(handOver);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_LaunchLargestPage)->Unit(benchmark::kMillisecond);

void BM_LadderRepaintTexts(benchmark::State& state) {
    const auto& entries = LadderEntries();
    const std::string ip1 = "IP1 = 10.0.0.1", ip2 = "IP2 = 10.0.3.232";
    std::vector<core::LadderCell> cells;
    for (auto _ : state) {
        const core::LadderRowRange rows =
            core::RowsToPaint(0, 20 * static_cast<int>(entries.size() + 3), 20, entries.size());
        size_t count = 0;
        for (int row = rows.first; row < rows.end; ++row) {
            core::LadderRowCells(row, entries, ip1, ip2, cells);
            count += cells.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["rows"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_LadderRepaintTexts)->Unit(benchmark::kMillisecond);

void BM_ExportLadder(benchmark::State& state) {
    win_testing::ScriptedPresenter presenter;
    const auto& entries = LadderEntries();
    const auto path = std::filesystem::temp_directory_path() /
                      ("tcpseq_bench_" + std::to_string(::getpid()) + ".txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            core::ExportTcpSeq(path.string(), entries, "IP1 = 10.0.0.1", "IP2 = 10.0.3.232"));
    std::filesystem::remove(path);
    state.counters["rows"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_ExportLadder)->Unit(benchmark::kMillisecond);

}  // namespace
