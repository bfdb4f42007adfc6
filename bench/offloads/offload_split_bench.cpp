// The host's own TCP as a packet tap sees it: a super-frame of 64 KB with a partial checksum,
// split into the 45 segments the wire carries. Items are wire frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "drivers_core/gso_split.h"

namespace {

constexpr size_t kEthernet = 14;
constexpr size_t kIpv4 = 20;
constexpr size_t kTcpWithStamp = 32;
constexpr size_t kHeaders = kEthernet + kIpv4 + kTcpWithStamp;
constexpr uint16_t kSegment = 1448;
constexpr size_t kPayload = 45 * kSegment;

void Put16(std::vector<uint8_t>& bytes, size_t at, size_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

std::vector<uint8_t> TcpSuperFrame() {
    std::vector<uint8_t> frame(kHeaders + kPayload);
    Put16(frame, 12, 0x0800);
    frame[kEthernet] = 0x45;
    Put16(frame, kEthernet + 2, kIpv4 + kTcpWithStamp + kPayload);
    frame[kEthernet + 8] = 64;
    frame[kEthernet + 9] = 6;
    const uint8_t addresses[8] = {10, 255, 55, 1, 10, 255, 55, 2};
    std::copy(addresses, addresses + 8, frame.begin() + kEthernet + 12);
    const size_t tcp = kEthernet + kIpv4;
    frame[tcp + 12] = (kTcpWithStamp / 4) << 4;
    frame[tcp + 13] = 0x18;
    for (size_t i = kHeaders; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 13);
    return frame;
}

std::vector<uint8_t> OffloadHeaderOf(size_t checksumStart) {
    const uint16_t start = static_cast<uint16_t>(checksumStart);
    return {drivers::kOffloadNeedsChecksum,
            drivers::kGsoTcpV4,
            0,
            0,
            static_cast<uint8_t>(kSegment),
            static_cast<uint8_t>(kSegment >> 8),
            static_cast<uint8_t>(start),
            static_cast<uint8_t>(start >> 8),
            16,
            0};
}

void BM_SplitTcpSuperFrame(benchmark::State& state) {
    const std::vector<uint8_t> frame = TcpSuperFrame();
    const std::vector<uint8_t> offload = OffloadHeaderOf(kEthernet + kIpv4);
    drivers::OffloadSplitter splitter;
    int64_t pieces = 0;
    for (auto _ : state) {
        drivers::RingFrame piece;
        piece.data = frame.data();
        piece.captured = piece.length = static_cast<uint32_t>(frame.size());
        piece.offload = offload.data();
        splitter.take(&piece);
        do {
            benchmark::DoNotOptimize(piece.data[piece.captured - 1]);
            ++pieces;
        } while (splitter.next(&piece));
    }
    state.SetItemsProcessed(pieces);
}
BENCHMARK(BM_SplitTcpSuperFrame)->Name("Split/TcpSuperFrame");

}  // namespace
