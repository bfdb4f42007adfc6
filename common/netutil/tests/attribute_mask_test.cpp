#include "netutil/attribute_mask.h"

#include <gtest/gtest.h>

#include <cstring>

#include "netutil/bytes.h"

namespace {

TEST(AttributeMask, BitNLivesInWordNDiv32FromTheTop) {
    const struct {
        unsigned bit;
        int word;
        uint32_t value;
    } cases[] = {
        {0, 0, 0x80000000u},     {31, 0, 0x00000001u},    {32, 1, 0x80000000u},
        {1513, 47, 0x00400000u}, {1535, 47, 0x00000001u},
    };
    for (const auto& c : cases) {
        AttributeMask mask;
        std::memset(&mask, 0xA5, sizeof mask);
        ClearAttribute(&mask);
        EXPECT_EQ(CheckZero(reinterpret_cast<const uint8_t*>(&mask), sizeof mask), 1);
        SetAttribute(&mask, c.bit);
        EXPECT_EQ(mask.words[c.word], c.value) << c.bit;
        EXPECT_EQ(CheckAttribute(&mask, c.bit), 1);
        EXPECT_EQ(CheckAttribute(&mask, c.bit ^ 1), 0);
        ResetAttribute(&mask, c.bit);
        EXPECT_EQ(CheckZero(reinterpret_cast<const uint8_t*>(&mask), sizeof mask), 1);
    }
}

TEST(AttributeMask, ResetLeavesNeighboursAndBitsOutsideAreIgnored) {
    AttributeMask mask;
    ClearAttribute(&mask);
    for (unsigned n = 0; n < 40; ++n)
        SetAttribute(&mask, n);
    ResetAttribute(&mask, 33);
    EXPECT_EQ(mask.words[0], 0xFFFFFFFFu);
    EXPECT_EQ(mask.words[1], 0xBF000000u);

    const AttributeMask before = mask;
    SetAttribute(&mask, ATTRIBUTE_MASK_BITS);
    ResetAttribute(&mask, 5000);
    EXPECT_EQ(std::memcmp(&mask, &before, sizeof mask), 0);
    EXPECT_EQ(CheckAttribute(&mask, ATTRIBUTE_MASK_BITS), 0);
}

TEST(ByteCompares, AddressesAndFills) {
    const uint8_t a[16] = {192, 168, 0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t b[16];
    std::memcpy(b, a, sizeof b);
    EXPECT_EQ(cmpip(a, b), 1);
    EXPECT_EQ(cmpip6(a, b), 1);
    b[15] = 0;
    EXPECT_EQ(cmpip(a, b), 1);  // only the first four bytes
    EXPECT_EQ(cmpip6(a, b), 0);
    b[3] = 2;
    EXPECT_EQ(cmpip(a, b), 0);

    const uint8_t zeros[3] = {0, 0, 0};
    const uint8_t ones[3] = {0xFF, 0xFF, 0xFE};
    EXPECT_EQ(CheckZero(zeros, 3), 1);
    EXPECT_EQ(CheckZero(ones, 0), 1);
    EXPECT_EQ(CheckZero(ones, 1), 0);
    EXPECT_EQ(CheckAll255(ones, 2), 1);
    EXPECT_EQ(CheckAll255(ones, 3), 0);
    EXPECT_EQ(CheckAll255(zeros, 0), 1);
}

}  // namespace
