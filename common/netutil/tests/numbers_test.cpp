#include "netutil/numbers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AddComma, GroupsOfThreeFromTheRight) {
    const struct {
        const char* digits;
        const char* out;
    } cases[] = {
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"18446744073709551615", "18,446,744,073,709,551,615"},
    };
    for (const auto& c : cases) {
        char out[40];
        AddComma(c.digits, out);
        EXPECT_STREQ(out, c.out);
    }
}

TEST(AddComma, ShortTextLeavesOutUntouched) {
    for (const char* digits : {"999", "0", ""}) {
        char out[8] = "keep";
        AddComma(digits, out);
        EXPECT_STREQ(out, "keep") << digits;
    }
}

TEST(ByteToKbyte, RoundsUpOnlyAbove512) {
    const struct {
        uint32_t bytes;
        uint32_t kilobytes;
    } cases[] = {
        {0, 0}, {512, 0}, {513, 1}, {1024, 1}, {1536, 1}, {1537, 2}, {0xFFFFFFFFu, 4194304}};
    for (const auto& c : cases) {
        EXPECT_EQ(ByteToKbyte(c.bytes), c.kilobytes) << c.bytes;
        EXPECT_EQ(ByteToKbyteL(c.bytes), uint64_t{c.kilobytes}) << c.bytes;
    }
    EXPECT_EQ(ByteToKbyteL(5'000'000'000ull), 4'882'812ull);  // a remainder of exactly 512
    EXPECT_EQ(ByteToKbyteL(5'000'000'001ull), 4'882'813ull);
    EXPECT_EQ(ByteToKbyteL(0xFFFFFFFFFFFFFFFFull), 0x40000000000000ull);
}

}  // namespace
