#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "netutil/filter_match.h"
#include "packet_records/packet_check_info.h"

namespace {

struct Frame {
    std::vector<uint8_t> bytes;
    PacketCheckInfo info{};
};

const uint8_t kServerMac[6] = {0x02, 0, 0, 0, 0, 0x01};
const uint8_t kClientMac[6] = {0x02, 0, 0, 0, 0, 0x02};
const uint8_t kServerIp[4] = {192, 168, 0, 1};
const uint8_t kClientIp[4] = {192, 168, 0, 2};

Frame EthernetFrame(size_t length, uint16_t etherType, bool toServer) {
    Frame frame;
    frame.bytes.assign(length, 0x5A);
    std::memcpy(&frame.bytes[0], toServer ? kServerMac : kClientMac, 6);
    std::memcpy(&frame.bytes[6], toServer ? kClientMac : kServerMac, 6);
    frame.bytes[12] = static_cast<uint8_t>(etherType >> 8);
    frame.bytes[13] = static_cast<uint8_t>(etherType);
    frame.info.frameKind = FRAME_ETHERNET_II;
    frame.info.etherType = etherType;
    return frame;
}

Frame Ipv4Frame(size_t length, uint8_t upper, uint16_t srcPort, uint16_t dstPort, bool toServer) {
    Frame frame = EthernetFrame(length, 0x0800, toServer);
    frame.bytes[14] = 0x45;
    frame.bytes[23] = upper;
    frame.info.protocolCode = PROTO_IP;
    frame.info.upperProtocol = upper;
    std::memcpy(frame.info.srcIp, toServer ? kClientIp : kServerIp, 4);
    std::memcpy(frame.info.dstIp, toServer ? kServerIp : kClientIp, 4);
    frame.info.srcPort = srcPort;
    frame.info.dstPort = dstPort;
    return frame;
}

// A mix of what a LAN carries: TCP of several sizes both ways, DNS, ARP, IPv6, IPX and LLC.
std::vector<Frame> FrameMix() {
    std::vector<Frame> frames;
    frames.push_back(Ipv4Frame(60, 6, 49152, 80, true));
    frames.push_back(Ipv4Frame(1514, 6, 80, 49152, false));
    frames.push_back(Ipv4Frame(594, 6, 49153, 445, true));
    frames.push_back(Ipv4Frame(80, 17, 53000, 53, true));
    Frame arp = EthernetFrame(60, 0x0806, true);
    arp.info.protocolCode = PROTO_ARP;
    std::memcpy(arp.info.srcIp, kClientIp, 4);
    std::memcpy(arp.info.dstIp, kServerIp, 4);
    frames.push_back(arp);
    Frame ip6 = EthernetFrame(94, 0x86DD, false);
    ip6.info.protocolCode = PROTO_IPV6;
    ip6.info.upperProtocol = 58;
    frames.push_back(ip6);
    Frame ipx = EthernetFrame(60, 0x8137, true);
    ipx.info.protocolCode = PROTO_IPX;
    ipx.info.upperProtocol = 4;
    ipx.info.srcIpxSocket = 0x455;
    ipx.info.dstIpxSocket = 0x455;
    frames.push_back(ipx);
    Frame llc = EthernetFrame(60, 0x0026, true);
    llc.info.frameKind = FRAME_IEEE8022_LLC;
    llc.info.dsap = 0x42;
    llc.info.ssap = 0x42;
    frames.push_back(llc);
    return frames;
}

DecodedFilter ResetDecoded() {
    FilterSettings settings;
    ResetFilter(&settings);
    DecodedFilter filter;
    FilDecode(&filter, &settings);
    return filter;
}

DecodedFilter AddressFilter() {
    DecodedFilter filter = ResetDecoded();
    filter.macEntries[0].aSet = 1;
    std::memcpy(filter.macEntries[0].addrA.bytes, kServerMac, 6);
    filter.macEntries[0].direction = FILTER_DIRECTION_BOTH;
    filter.ipEntries[0].aSet = 1;
    std::memcpy(filter.ipEntries[0].addrA.bytes, kServerIp, 4);
    filter.ipEntries[0].bSet = 1;
    std::memcpy(filter.ipEntries[0].addrB.bytes, kClientIp, 4);
    filter.ipEntries[0].direction = FILTER_DIRECTION_BOTH;
    filter.portEntries[1].aSet = 1;
    filter.portEntries[1].addrA.port = 80;
    filter.portEntries[1].direction = FILTER_DIRECTION_BOTH;
    return filter;
}

// IPv4 TCP to the server: its MAC as destination, the EtherType and the IPv4 protocol byte.
DecodedFilter PatternFilter() {
    DecodedFilter filter = ResetDecoded();
    filter.patternEnabled = 1;
    auto define = [&](unsigned position, uint8_t value) {
        filter.patternData[position] = value;
        filter.patternMask.words[position / 32] |= 0x80000000u >> (position % 32);
    };
    define(12, 0x08);
    define(13, 0x00);
    define(23, 6);
    for (unsigned i = 0; i < 6; ++i)
        define(i, kServerMac[i]);
    return filter;
}

void RunFilter(benchmark::State& state, const DecodedFilter& filter) {
    const std::vector<Frame> frames = FrameMix();
    int64_t passed = 0;
    for (auto _ : state) {
        for (const Frame& frame : frames) {
            passed += CheckFilter(&filter, frame.bytes.data(), static_cast<int>(frame.bytes.size()),
                                  &frame.info);
        }
        benchmark::DoNotOptimize(passed);
    }
    const auto total = static_cast<double>(state.iterations() * frames.size());
    state.counters["frames_per_second"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["pass_share"] = static_cast<double>(passed) / total;
}

void BM_CheckFilterEmpty(benchmark::State& state) {
    RunFilter(state, ResetDecoded());
}
void BM_CheckFilterMacIpPort(benchmark::State& state) {
    RunFilter(state, AddressFilter());
}
void BM_CheckFilterPattern(benchmark::State& state) {
    RunFilter(state, PatternFilter());
}

BENCHMARK(BM_CheckFilterEmpty);
BENCHMARK(BM_CheckFilterMacIpPort);
BENCHMARK(BM_CheckFilterPattern);

}  // namespace
