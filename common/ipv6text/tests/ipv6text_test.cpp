#include "ipv6text/ipv6text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using Address = std::array<uint8_t, 16>;

Address FromGroups(std::array<unsigned, 8> groups) {
    Address a{};
    for (int k = 0; k < 8; ++k) {
        a[2 * k] = static_cast<uint8_t>(groups[k] >> 8);
        a[2 * k + 1] = static_cast<uint8_t>(groups[k]);
    }
    return a;
}

// The caller's buffer is exactly 40 bytes; a guard after it shows a write past the end.
template <typename Format>
std::string Formatted(Format format, const Address& a) {
    char out[41];
    std::memset(out, '#', sizeof out);
    format(out, a.data());
    EXPECT_EQ(out[40], '#');
    EXPECT_LT(std::strlen(out), 40u);
    return out;
}

TEST(Ipv6Text, CompressedFormKeepsItsQuirks) {
    const struct {
        std::array<unsigned, 8> groups;
        const char* text;
    } cases[] = {
        {{0x2001, 0xDB8, 0, 0, 0, 0, 0, 1}, "2001:DB8::1"},
        {{0xFE80, 0, 0, 0, 0, 0, 1, 2}, "FE80::1:2"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "1::"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
        {{1, 0, 0, 2, 0, 0, 0, 3}, "1::2:0:0:0:3"},  // the first run, not the longest
        {{0, 0, 0, 0, 0, 0, 0, 1}, ":1"},
        {{0, 0, 1, 0, 0, 0, 0, 0}, ":1:0:0:0:0:0"},
        {{1, 2, 3, 4, 5, 6, 7, 0}, "1:2:3:4:5:6:7::"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "1:2:3:4:5:6:7:8"},
        {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF},
         "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF::FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Formatted(FormatIp6AddrSimple2, FromGroups(c.groups)), c.text);
    }
}

TEST(Ipv6Text, AddressTextWritesALeadingRunAsTwoColons) {
    const struct {
        std::array<unsigned, 8> groups;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {{0, 0x24, 0, 0, 0, 0x1E, 0xA0A, 0x141E}, "::24:0:0:0:1E:A0A:141E"},
        {{0, 0, 1, 0, 0, 0, 0, 0}, "::1:0:0:0:0:0"},
        {{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
         "::FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF"},
        {{0xFE80, 0, 0, 0, 0, 0, 0, 0}, "FE80::"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
        {{0x2001, 0xDB8, 0, 0, 0, 0, 0, 1}, "2001:DB8::1"},
        {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
         "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Formatted(FormatIp6AddrCompressed, FromGroups(c.groups)), c.text);
    }
}

TEST(Ipv6Text, FullAndLowGroupForms) {
    EXPECT_EQ(Formatted(FormatIp6Addr, FromGroups({0x2001, 0xDB8, 0, 0, 0, 0, 0, 1})),
              "2001:DB8:0:0:0:0:0:1");
    EXPECT_EQ(Formatted(FormatIp6Addr, FromGroups({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                   0xFFFF, 0xABCD})),
              "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:ABCD");
    EXPECT_EQ(Formatted(FormatIp6AddrSimple, FromGroups({0, 0, 0, 0, 0, 0, 0, 1})),
              "0000:0000:0000:0001");
    EXPECT_EQ(
        Formatted(FormatIp6AddrSimple, FromGroups({0xFE80, 0, 0, 0, 0x2AA, 0xFF, 0xFE9A, 0x4CA2})),
        "02AA:00FF:FE9A:4CA2");
}

}  // namespace
