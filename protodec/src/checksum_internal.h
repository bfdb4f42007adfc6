#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "framebytes/checksum.h"
#include "framebytes/reader.h"

// The checksum the exports and the classifier share; the sum itself is the ground floor's.
namespace protodec {

inline uint32_t checksumOf(std::span<const uint8_t> bytes) {
    return tw::FoldComplement(tw::OnesComplementSum(bytes));
}

inline uint32_t checksumOf(std::span<const uint8_t> pseudoHeader,
                           std::span<const uint8_t> segment) {
    return tw::FoldComplement(tw::OnesComplementSum(pseudoHeader) + tw::OnesComplementSum(segment));
}

}  // namespace protodec

namespace protodec {

inline constexpr size_t kIpv4PseudoHeaderSize = 12;
inline constexpr size_t kIpv6PseudoHeaderSize = 40;

// The IPv4 pseudo header from the first 20 bytes of `header`; all zero when they are not there.
// Inline: the classifier builds one for every IPv4 frame.
inline void buildIpv4PseudoHeader(const tw::FrameView& header,
                                  uint8_t (&out)[kIpv4PseudoHeaderSize]) {
    std::memset(out, 0, sizeof out);
    if (!header.has(0, 20))
        return;
    header.copy(12, out, 8);
    out[9] = *header.u8(9);
    const unsigned headerLength = (*header.u8(0) & 0x0F) * 4u;
    const unsigned total = *header.be16(2);
    // A total below the header length is a broken header, not a huge segment.
    const unsigned segment = total > headerLength ? total - headerLength : 0;
    out[10] = static_cast<uint8_t>(segment >> 8);
    out[11] = static_cast<uint8_t>(segment);
}

inline constexpr size_t kUdpHeaderSize = 8;

// The bytes a UDP checksum over IPv4 covers: the datagram's own length when it holds at least
// the header and fits in the IPv4 payload, the whole payload otherwise.
inline size_t udpCoveredLength(uint16_t udpLength, size_t ipv4Payload) {
    return udpLength >= kUdpHeaderSize && udpLength <= ipv4Payload ? udpLength : ipv4Payload;
}

// The IPv4 pseudo header's payload length from bytes 10-11.
inline size_t ipv4PseudoHeaderLength(const uint8_t (&pseudo)[kIpv4PseudoHeaderSize]) {
    return static_cast<size_t>(pseudo[10]) << 8 | pseudo[11];
}

inline void setIpv4PseudoHeaderLength(uint8_t (&pseudo)[kIpv4PseudoHeaderSize], size_t length) {
    pseudo[10] = static_cast<uint8_t>(length >> 8);
    pseudo[11] = static_cast<uint8_t>(length);
}

}  // namespace protodec
