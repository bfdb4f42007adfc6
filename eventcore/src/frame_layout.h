#pragma once

#include <cstddef>
#include <cstdint>

#include "eventcore/frame_builders.h"
#include "frame_writer.h"

namespace tw::events {

inline constexpr size_t kEthernetHeaderSize = 14;
inline constexpr size_t kIpv4HeaderSize = 20;
inline constexpr size_t kIpv6HeaderSize = 40;
inline constexpr size_t kIpv4PayloadOffset = kEthernetHeaderSize + kIpv4HeaderSize;  // 34
inline constexpr size_t kIpv6PayloadOffset = kEthernetHeaderSize + kIpv6HeaderSize;  // 54
inline constexpr size_t kTcpMinHeaderSize = 20;
inline constexpr size_t kTcpMaxHeaderSize = 60;
inline constexpr size_t kUdpHeaderSize = 8;
inline constexpr size_t kEchoHeaderSize = 8;

// Destination, source and type of the Ethernet header.
inline void WriteEthernetHeader(FrameWriter& frame, const SendMacParams& mac, uint16_t etherType) {
    frame.bytes(0, mac.destinationMac, sizeof mac.destinationMac);
    frame.bytes(6, mac.sourceMac, sizeof mac.sourceMac);
    frame.be16(12, etherType);
}

// Writes the Ethernet and IPv4 headers with a total length that holds `transportSize` header
// bytes and fits the buffer, zeroes the payload and fills the header checksum. The writer it
// returns spans exactly the frame.
FrameWriter WriteIpv4Frame(uint8_t* frame, const SendMacParams& mac, const SendIpv4Params& ip,
                           size_t transportSize);
// The same for IPv6, whose payload length is kept within `transportSize` and the buffer.
FrameWriter WriteIpv6Frame(uint8_t* frame, const SendMacParams& mac, const SendIpv6Params& ip,
                           size_t transportSize);

// The TCP header length that the data offset gives, in 20..60 bytes.
size_t TcpHeaderSize(const SendTcpParams& tcp);
// Transport headers at `offset`; their checksums stay 0.
void WriteTcpHeader(FrameWriter& frame, size_t offset, const SendTcpParams& tcp);
void WriteUdpHeader(FrameWriter& frame, size_t offset, const SendUdpParams& udp);
// Type, code, a zero checksum, identifier and sequence number of an echo request.
void WriteEchoHeader(FrameWriter& frame, size_t offset, const SendIcmpParams& icmp);

}  // namespace tw::events
