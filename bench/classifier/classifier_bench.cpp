#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "frames.h"
#include "protodec/checksum.h"
#include "protodec/classifier.h"

namespace {

using frames::Bytes;

// Classifies every frame of `set` once per round, into a zeroed record as the capture thread
// does, and reports frames and bytes per second.
void classifyAll(benchmark::State& state, const std::vector<Bytes>& set) {
    size_t bytes = 0;
    for (const Bytes& frame : set)
        bytes += frame.size();
    for (auto _ : state) {
        for (const Bytes& frame : set) {
            PacketCheckInfo info;
            std::memset(&info, 0, sizeof info);
            CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
            benchmark::DoNotOptimize(info);
        }
    }
    const auto rounds = static_cast<int64_t>(state.iterations());
    state.SetItemsProcessed(rounds * static_cast<int64_t>(set.size()));
    state.SetBytesProcessed(rounds * static_cast<int64_t>(bytes));
}

// Distinct frames of one shape, so that the run does not sit on a single cache line.
std::vector<Bytes> variants(Bytes (*make)(size_t), size_t payload, size_t count) {
    std::vector<Bytes> set;
    for (size_t i = 0; i < count; ++i) {
        Bytes frame = make(payload);
        frame[frames::kTransport + 1] = static_cast<uint8_t>(i);  // source port, for variety
        // Keep the TCP checksum right after the change: the benchmark measures good frames.
        set.push_back(frames::ethernet(
            0x0800, frames::ipv4({}, Bytes(frame.begin() + frames::kTransport, frame.end()))));
    }
    return set;
}

Bytes tcpFrame(size_t payload) {
    return frames::tcpIpv4(payload);
}

// A LAN mix: mostly TCP of the three usual sizes, name lookups, address resolution, IPv6
// neighbour traffic, and the older NetWare and NetBIOS frames.
void BM_ClassifyMix(benchmark::State& state) {
    std::vector<Bytes> set;
    for (int i = 0; i < 4; ++i) {
        set.push_back(frames::tcpIpv4(0));
        set.push_back(frames::tcpIpv4(1460));
    }
    for (int i = 0; i < 2; ++i) {
        set.push_back(frames::tcpIpv4(512));
        set.push_back(frames::udpDns());
    }
    set.push_back(frames::arpRequest());
    set.push_back(frames::icmpv6Echo());
    set.push_back(frames::tcpIpv6());
    set.push_back(frames::ipxRaw());
    set.push_back(frames::netbiosLlc());
    classifyAll(state, set);
}
BENCHMARK(BM_ClassifyMix);

// 60-byte frames: TCP acknowledgements (both checksums verified) and ARP requests.
void BM_ClassifyMinimumFrames(benchmark::State& state) {
    std::vector<Bytes> set = variants(tcpFrame, 0, 48);
    for (auto& frame : set)
        frame = frames::padded(frame);
    for (int i = 0; i < 16; ++i)
        set.push_back(frames::arpRequest());
    classifyAll(state, set);
}
BENCHMARK(BM_ClassifyMinimumFrames);

// 1514-byte TCP frames, header and TCP checksums verified.
void BM_ClassifyFullTcp(benchmark::State& state) {
    classifyAll(state, variants(tcpFrame, 1460, 64));
}
BENCHMARK(BM_ClassifyFullTcp);

void BM_IpCheckSum(benchmark::State& state) {
    const Bytes data = frames::filler(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(IpCheckSum(data.data(), static_cast<uint32_t>(data.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_IpCheckSum)->Arg(20)->Arg(64)->Arg(1480)->Arg(65535);

}  // namespace
