#include <algorithm>

#include "frame_layout.h"
#include "protodec/checksum.h"

namespace tw::events {

namespace {

constexpr size_t kMaxIpv6PayloadLength = SEND_FRAME_BUFFER_SIZE - kIpv6PayloadOffset;  // 1460
constexpr size_t kIpv6PseudoHeaderSize = 40;
constexpr uint8_t kIcmpv6NextHeader = 58;

// Source, destination, upper-layer length (32 bits) and next header, as the ICMPv6 checksum
// covers them.
void BuildIcmpv6PseudoHeader(const SendIpv6Params& ip, uint32_t length,
                             uint8_t (&pseudo)[kIpv6PseudoHeaderSize]) {
    FrameWriter out(pseudo, sizeof pseudo);
    out.bytes(0, ip.sourceAddress, sizeof ip.sourceAddress);
    out.bytes(16, ip.destinationAddress, sizeof ip.destinationAddress);
    out.be32(32, length);
    out.fill(36, 0, 3);
    out.u8(39, kIcmpv6NextHeader);
}

}  // namespace

FrameWriter WriteIpv6Frame(uint8_t* frame, const SendMacParams& mac, const SendIpv6Params& ip,
                           size_t transportSize) {
    const size_t payloadLength =
        std::clamp<size_t>(ip.payloadLength, transportSize, kMaxIpv6PayloadLength);
    FrameWriter out(frame, kIpv6PayloadOffset + payloadLength);

    WriteEthernetHeader(out, mac, 0x86DD);

    out.u8(14, static_cast<uint8_t>(0x60 | (ip.trafficClass >> 4)));
    out.u8(15, static_cast<uint8_t>((ip.trafficClass << 4) | ((ip.flowLabel >> 16) & 0x0F)));
    out.be16(16, static_cast<uint16_t>(ip.flowLabel));
    out.be16(18, static_cast<uint16_t>(payloadLength));
    out.u8(20, ip.nextHeader);
    out.u8(21, ip.hopLimit);
    out.bytes(22, ip.sourceAddress, sizeof ip.sourceAddress);
    out.bytes(38, ip.destinationAddress, sizeof ip.destinationAddress);

    out.clearFrom(kIpv6PayloadOffset);
    return out;
}

int BuildIpv6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip) {
    if (!frame || !mac || !ip)
        return 0;
    return static_cast<int>(WriteIpv6Frame(frame, *mac, *ip, 0).size());
}

int BuildTcp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                   const SendTcpParams* tcp) {
    if (!frame || !mac || !ip || !tcp)
        return 0;
    FrameWriter out = WriteIpv6Frame(frame, *mac, *ip, TcpHeaderSize(*tcp));
    WriteTcpHeader(out, kIpv6PayloadOffset, *tcp);
    return static_cast<int>(out.size());
}

int BuildUdp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                   const SendUdpParams* udp) {
    if (!frame || !mac || !ip || !udp)
        return 0;
    FrameWriter out = WriteIpv6Frame(frame, *mac, *ip, kUdpHeaderSize);
    WriteUdpHeader(out, kIpv6PayloadOffset, *udp);
    return static_cast<int>(out.size());
}

int BuildIcmp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                    const SendIcmpParams* icmp) {
    if (!frame || !mac || !ip || !icmp)
        return 0;
    FrameWriter out = WriteIpv6Frame(frame, *mac, *ip, kEchoHeaderSize);
    WriteEchoHeader(out, kIpv6PayloadOffset, *icmp);
    const auto messageLength = static_cast<uint32_t>(out.size() - kIpv6PayloadOffset);
    uint8_t pseudo[kIpv6PseudoHeaderSize];
    BuildIcmpv6PseudoHeader(*ip, messageLength, pseudo);
    out.checksum(kIpv6PayloadOffset + 2, CulUdpChksum(out.data() + kIpv6PayloadOffset,
                                                      messageLength, pseudo, sizeof pseudo));
    return static_cast<int>(out.size());
}

}  // namespace tw::events
