#include "framebytes/checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The sum as RFC 1071 writes it: big-endian words one at a time, carries folded at every step.
uint32_t PlainSum(const std::vector<uint8_t>& bytes) {
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        sum += uint32_t{bytes[i]} << 8 | (i + 1 < bytes.size() ? bytes[i + 1] : 0);
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return sum;
}

uint16_t MemoryOrder(uint32_t networkOrder) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(networkOrder >> 8),
                              static_cast<uint8_t>(networkOrder)};
    uint16_t word;
    std::memcpy(&word, bytes, 2);
    return word;
}

TEST(InternetChecksum, MatchesTheWordByWordSumOverEveryLengthAndTail) {
    // Lengths across the 16- and 4-byte lanes and every tail; 0xFF runs make carries pile up.
    for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x5A}}) {
        for (size_t length = 0; length <= 70; ++length) {
            std::vector<uint8_t> bytes(length, fill);
            for (size_t i = 0; fill == 0x5A && i < length; ++i)
                bytes[i] = static_cast<uint8_t>(i * 37 + 11);
            SCOPED_TRACE(testing::Message() << "fill " << int{fill} << ", length " << length);
            const uint32_t plain = PlainSum(bytes);
            EXPECT_EQ(tw::NetworkOrderSum(bytes), plain);
            EXPECT_EQ(tw::FoldComplement(tw::OnesComplementSum(bytes)),
                      MemoryOrder(~plain & 0xFFFF));
        }
    }
}

TEST(InternetChecksum, KnownSumAndAnEmptyRun) {
    const std::vector<uint8_t> rfcExample = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(tw::NetworkOrderSum(rfcExample), 0xDDF2u);
    EXPECT_EQ(tw::NetworkOrderSum({}), 0u);
    EXPECT_EQ(tw::FoldComplement(tw::OnesComplementSum({})), 0xFFFFu);
    // A wide sum far past 32 bits still folds to its value modulo 0xFFFF.
    EXPECT_EQ(tw::FoldOnesComplement(0xFFFFFFFFFFFFFFFFull), 0xFFFFu);
    EXPECT_EQ(tw::FoldOnesComplement(0x0001000000000000ull), 1u);
}

}  // namespace
