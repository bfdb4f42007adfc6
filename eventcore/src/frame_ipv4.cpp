#include <algorithm>

#include "frame_layout.h"
#include "protodec/checksum.h"

namespace tw::events {

namespace {

constexpr size_t kMaxIpv4TotalLength = SEND_FRAME_BUFFER_SIZE - kEthernetHeaderSize;  // 1500

}  // namespace

FrameWriter WriteIpv4Frame(uint8_t* frame, const SendMacParams& mac, const SendIpv4Params& ip,
                           size_t transportSize) {
    const size_t totalLength =
        std::clamp<size_t>(ip.totalLength, kIpv4HeaderSize + transportSize, kMaxIpv4TotalLength);
    FrameWriter out(frame, kEthernetHeaderSize + totalLength);

    WriteEthernetHeader(out, mac, 0x0800);

    out.u8(14, 0x45);
    out.u8(15, ip.typeOfService);
    out.be16(16, static_cast<uint16_t>(totalLength));
    out.be16(18, ip.identification);
    out.u8(20, static_cast<uint8_t>(ip.flags << 5));
    out.u8(21, 0);
    out.u8(22, ip.ttl);
    out.u8(23, ip.protocol);
    out.be16(24, 0);
    out.bytes(26, ip.sourceAddress, sizeof ip.sourceAddress);
    out.bytes(30, ip.destinationAddress, sizeof ip.destinationAddress);
    out.checksum(24, IpCheckSum(out.data() + kEthernetHeaderSize, kIpv4HeaderSize));

    out.clearFrom(kIpv4PayloadOffset);
    return out;
}

int BuildIpv4Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip) {
    if (!frame || !mac || !ip)
        return 0;
    return static_cast<int>(WriteIpv4Frame(frame, *mac, *ip, 0).size());
}

int BuildTcpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                  const SendTcpParams* tcp) {
    if (!frame || !mac || !ip || !tcp)
        return 0;
    FrameWriter out = WriteIpv4Frame(frame, *mac, *ip, TcpHeaderSize(*tcp));
    WriteTcpHeader(out, kIpv4PayloadOffset, *tcp);
    return static_cast<int>(out.size());
}

int BuildUdpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                  const SendUdpParams* udp) {
    if (!frame || !mac || !ip || !udp)
        return 0;
    FrameWriter out = WriteIpv4Frame(frame, *mac, *ip, kUdpHeaderSize);
    WriteUdpHeader(out, kIpv4PayloadOffset, *udp);
    return static_cast<int>(out.size());
}

int BuildIcmpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                   const SendIcmpParams* icmp) {
    if (!frame || !mac || !ip || !icmp)
        return 0;
    FrameWriter out = WriteIpv4Frame(frame, *mac, *ip, kEchoHeaderSize);
    WriteEchoHeader(out, kIpv4PayloadOffset, *icmp);
    const auto messageLength = static_cast<uint32_t>(out.size() - kIpv4PayloadOffset);
    out.checksum(kIpv4PayloadOffset + 2,
                 IpCheckSum(out.data() + kIpv4PayloadOffset, messageLength));
    return static_cast<int>(out.size());
}

}  // namespace tw::events
