#include "netutil/address_text.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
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

Address Parsed(const char* text) {
    Address a;
    a.fill(0xEE);
    EXPECT_EQ(Cnv6SrtAddrToBin(text, a.data()), 1) << text;
    return a;
}

std::string Compressed(const Address& a) {
    char out[40];
    FormatIp6AddrSimple2(out, a.data());
    return out;
}

std::string AddressText(const Address& a) {
    char out[40];
    FormatIp6AddrCompressed(out, a.data());
    return out;
}

TEST(CheckIpAddress, DottedDecimal) {
    const struct {
        const char* text;
        int valid;
    } cases[] = {
        {"192.168.0.1", 1},
        {"010.0.0.1", 1},
        {"0.0.0.0", 1},
        {"255.255.255.255", 1},
        {"192.168.0.256", 0},
        {"1.2.3", 0},
        {"1.2.3.4.5", 0},
        {"1..2.3", 0},
        {"0001.2.3.4", 0},
        {"1.2.3.", 0},
        {"", 0},
        {"a.b.c.d", 0},
        {"1.2.3.4 ", 0},
        {"-1.2.3.4", 0},
        {"255.255.255.2555", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckIpAddress(c.text), c.valid) << c.text;
}

TEST(CheckIp6Address, GroupSyntaxOnly) {
    const std::string forty = "1234:1234:1234:1234:1234:1234:1234:12345";
    const std::string thirtyNine = "1234:1234:1234:1234:1234:1234:1234:1234";
    const struct {
        std::string text;
        int valid;
    } cases[] = {
        {"::", 1},       {"1:2:3:4:5:6:7:8", 1},   {"fe80::1:2", 1}, {"1::2::3", 1},
        {thirtyNine, 1}, {"1:2:3:4:5:6:7:8:9", 0}, {"12345::1", 0},  {"g::1", 0},
        {forty, 0},      {"::ffff:1.2.3.4", 0},
    };
    ASSERT_EQ(forty.size(), 40u);
    for (const auto& c : cases)
        EXPECT_EQ(CheckIp6Address(c.text.c_str()), c.valid) << c.text;
}

TEST(Cnv6SrtAddrToBin, StandardAndSingleColonForms) {
    const struct {
        const char* text;
        std::array<unsigned, 8> groups;
    } cases[] = {
        {"fe80::1:2", {0xFE80, 0, 0, 0, 0, 0, 1, 2}},
        {"1:2", {1, 2, 0, 0, 0, 0, 0, 0}},
        {"2001:db8::1", {0x2001, 0xDB8, 0, 0, 0, 0, 0, 1}},
        {"::1", {0, 0, 0, 0, 0, 0, 0, 1}},
        {":1", {0, 0, 0, 0, 0, 0, 0, 1}},
        {"1::", {1, 0, 0, 0, 0, 0, 0, 0}},
        {"::", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"1:2:3:4:5:6:7:8", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"1:2:3:4:5:6:7:8:9", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"::2:3:4:5:6:7:8", {0, 2, 3, 4, 5, 6, 7, 8}},
        {"1::3:4:5:6:7:8", {1, 0, 3, 4, 5, 6, 7, 8}},
        {"1:2:3:4:5:6:7::", {1, 2, 3, 4, 5, 6, 7, 0}},
        {"FFFF:abcd::", {0xFFFF, 0xABCD, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(c.text), FromGroups(c.groups)) << c.text;
}

TEST(Cnv6SrtAddrToBin, GivesBackWhatTheCompressedFormWrote) {
    const std::array<unsigned, 8> fixed[] = {
        {0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 2, 0, 0, 0, 3},
        {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 3, 4, 5, 6, 7, 8},
    };
    for (const auto& groups : fixed) {
        const Address a = FromGroups(groups);
        EXPECT_EQ(Parsed(Compressed(a).c_str()), a) << Compressed(a);
    }
    // Every pattern of zero and non-zero groups.
    std::mt19937 random(7);
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        std::array<unsigned, 8> groups{};
        for (int k = 0; k < 8; ++k) {
            groups[k] = pattern >> k & 1 ? 1 + random() % 0xFFFF : 0;
        }
        const Address a = FromGroups(groups);
        EXPECT_EQ(Parsed(Compressed(a).c_str()), a) << Compressed(a);
        EXPECT_EQ(Parsed(AddressText(a).c_str()), a) << AddressText(a);
    }
    EXPECT_EQ(Compressed(Parsed("::1")), ":1");
}

TEST(Cnv6SrtAddrToBin, NullArguments) {
    EXPECT_EQ(Cnv6SrtAddrToBin("::1", nullptr), 0);
    Address a;
    a.fill(1);
    EXPECT_EQ(Cnv6SrtAddrToBin(nullptr, a.data()), 0);
    EXPECT_EQ(a, Address{});
}

}  // namespace
