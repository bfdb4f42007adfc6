#include <algorithm>

#include "frame_layout.h"

namespace tw::events {

size_t TcpHeaderSize(const SendTcpParams& tcp) {
    // Whole 32-bit words only, as the header-length nibble can say no more.
    return std::clamp<size_t>(tcp.dataOffset & 0xFC, kTcpMinHeaderSize, kTcpMaxHeaderSize);
}

void WriteTcpHeader(FrameWriter& frame, size_t offset, const SendTcpParams& tcp) {
    frame.be16(offset, tcp.sourcePort);
    frame.be16(offset + 2, tcp.destinationPort);
    frame.be32(offset + 4, tcp.sequenceNumber);
    frame.be32(offset + 8, tcp.acknowledgmentNumber);
    frame.u8(offset + 12, static_cast<uint8_t>(TcpHeaderSize(tcp) << 2));
    frame.u8(offset + 13, tcp.flags);
    frame.be16(offset + 14, tcp.window);
    frame.be16(offset + 16, 0);
    frame.be16(offset + 18, tcp.urgentPointer);
}

void WriteUdpHeader(FrameWriter& frame, size_t offset, const SendUdpParams& udp) {
    // From the data size alone: a Total Size typed on the IP page afterwards leaves it as it is.
    const size_t udpLength = std::min<size_t>(size_t{udp.dataSize} + kUdpHeaderSize, 0xFFFF);
    frame.be16(offset, udp.sourcePort);
    frame.be16(offset + 2, udp.destinationPort);
    frame.be16(offset + 4, static_cast<uint16_t>(udpLength));
    frame.be16(offset + 6, 0);
}

void WriteEchoHeader(FrameWriter& frame, size_t offset, const SendIcmpParams& icmp) {
    frame.u8(offset, icmp.type);
    frame.u8(offset + 1, icmp.code);
    frame.be16(offset + 2, 0);
    frame.be16(offset + 4, icmp.identifier);
    frame.be16(offset + 6, icmp.sequenceNumber);
}

}  // namespace tw::events
