#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "framebytes/reader.h"

// The checksum core shared by the exports and the classifier: an unfolded wide sum, folded and
// complemented once at the end.
namespace protodec {

// One's-complement sum of the bytes as 16-bit words in memory order, an odd last byte padded
// with a zero byte. Congruent modulo 0xFFFF to the 16-bit sum; 0 only when every byte is 0.
inline uint64_t sumWords(std::span<const uint8_t> bytes) {
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    // 32-bit words into 64-bit lanes: 2^16 == 1 modulo 0xFFFF, so each word counts as its two
    // 16-bit halves, and the lanes cannot overflow for any run a 32-bit length can describe.
    uint64_t a = 0, b = 0, c = 0, d = 0;
    for (; n >= 16; p += 16, n -= 16) {
        uint32_t w[4];
        std::memcpy(w, p, 16);
        a += w[0];
        b += w[1];
        c += w[2];
        d += w[3];
    }
    uint64_t sum = a + b + c + d;
    for (; n >= 4; p += 4, n -= 4) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        sum += w;
    }
    if (n >= 2) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        sum += w;
        p += 2;
        n -= 2;
    }
    if (n) {
        const uint8_t last[2] = {*p, 0};
        uint16_t w;
        std::memcpy(&w, last, 2);
        sum += w;
    }
    return sum;
}

// Folds a wide sum to 16 bits and returns its complement: the checksum.
inline uint32_t foldComplement(uint64_t sum) {
    sum = (sum & 0xFFFFFFFF) + (sum >> 32);
    sum = (sum & 0xFFFFFFFF) + (sum >> 32);
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    return ~static_cast<uint32_t>(sum) & 0xFFFF;
}

inline uint32_t checksumOf(std::span<const uint8_t> bytes) {
    return foldComplement(sumWords(bytes));
}

inline uint32_t checksumOf(std::span<const uint8_t> pseudoHeader,
                           std::span<const uint8_t> segment) {
    return foldComplement(sumWords(pseudoHeader) + sumWords(segment));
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
