#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// The Internet checksum (RFC 1071): an unfolded wide sum of 16-bit words, folded and
// complemented once at the end. Every reader and builder of frames sums through here.
namespace tw {

// One's-complement sum of the bytes as 16-bit words in memory order, an odd last byte padded
// with a zero byte. Congruent modulo 0xFFFF to the 16-bit sum; 0 only when every byte is 0.
inline uint64_t OnesComplementSum(std::span<const uint8_t> bytes) {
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

// Folds a wide sum to 16 bits, end-around carries included; not complemented.
inline uint32_t FoldOnesComplement(uint64_t sum) {
    sum = (sum & 0xFFFFFFFF) + (sum >> 32);
    sum = (sum & 0xFFFFFFFF) + (sum >> 32);
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum);
}

// Folds a wide sum to 16 bits and returns its complement: the checksum.
inline uint32_t FoldComplement(uint64_t sum) {
    return ~FoldOnesComplement(sum) & 0xFFFF;
}

// The folded sum of the bytes as big-endian words, for sums built from numbers in host order.
inline uint32_t NetworkOrderSum(std::span<const uint8_t> bytes) {
    const uint32_t folded = FoldOnesComplement(OnesComplementSum(bytes));
    // Swapping the bytes of every word swaps the bytes of their one's-complement sum.
    if constexpr (std::endian::native == std::endian::little)
        return (folded >> 8 | folded << 8) & 0xFFFF;
    return folded;
}

}  // namespace tw
