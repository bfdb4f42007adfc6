#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "ipx/ncp_names.h"

namespace {

using namespace protodec;

TEST(NcpFunctionTableTest, HoldsTheListsRowsInOrder) {
    ASSERT_EQ(std::size(NcpFunctionNameTable), 490u);
    const BytePairNameEntry& terminator = NcpFunctionNameTable[kNcpFunctionRows];
    EXPECT_EQ(terminator.first, 0xFF);
    EXPECT_EQ(terminator.second, 0xFF);
    EXPECT_STREQ(terminator.text, "");
    int anySubfunction = 0;
    for (int i = 0; i < kNcpFunctionRows; ++i) {
        const BytePairNameEntry& row = NcpFunctionNameTable[i];
        ASSERT_NE(row.first, 0xFF) << i;
        ASSERT_NE(row.text, nullptr);
        ASSERT_GT(std::strlen(row.text), 0u) << i;
        anySubfunction += row.second == 0xFF;
    }
    EXPECT_EQ(anySubfunction, 62);
    struct Sample {
        int index;
        uint8_t function, subfunction;
        const char* text;
    } samples[] = {
        {0, 1, 0xFF, "File Set Lock"},
        {10, 17, 0xFF, "Write to Spool File"},
        {11, 17, 1, "Close Spool File"},
        {26, 21, 11, "Get Broadcast Messag"},
        {28, 22, 0, "Set Directory Handle"},
        {60, 22, 35, "Get Directory Disk Spacee Restriction"},
        {232, 33, 0xFF, "Negotiate Buffer Size"},
        {414, 128, 206, "Disable Container Auditing"},
        {488, 131, 7, "RPC Execute NCF File"},
    };
    for (const auto& s : samples) {
        const BytePairNameEntry& row = NcpFunctionNameTable[s.index];
        EXPECT_EQ(row.first, s.function) << s.index;
        EXPECT_EQ(row.second, s.subfunction) << s.index;
        EXPECT_STREQ(row.text, s.text) << s.index;
    }
}

TEST(NcpFunctionTableTest, OnlyOnePairStandsTwiceAndItsFirstRowWins) {
    std::set<std::pair<int, int>> seen;
    std::set<std::pair<int, int>> twice;
    for (int i = 0; i < kNcpFunctionRows; ++i) {
        const auto key =
            std::make_pair(int{NcpFunctionNameTable[i].first}, int{NcpFunctionNameTable[i].second});
        if (!seen.insert(key).second)
            twice.insert(key);
    }
    EXPECT_EQ(twice, (std::set<std::pair<int, int>>{{123, 22}}));
    EXPECT_STREQ(NcpFunctionName(123, 22), "LAN Common Counters Information");
}

TEST(NcpFunctionTableTest, NameAndSubfunctionLookups) {
    struct Case {
        uint8_t function, subfunction;
        const char* name;
    } cases[] = {
        {17, 9, "Write to Spool File"},  // the first row matches any subfunction
        {21, 1, "Send Broadcast Message"},
        {22, 5, "Get Volume Number"},
        {23, 0, "Login User"},
        {23, 4, ""},
        {111, 2, "Open/Create a Semaphore"},
        {34, 10, "TTS Set Transaction Bits"},
        {200, 0, ""},
        {0xFF, 0xFF, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(NcpFunctionName(c.function, c.subfunction), c.name)
            << int{c.function} << '/' << int{c.subfunction};
    for (uint8_t f : {17, 21, 32, 36, 111, 1, 200, 0xFF})
        EXPECT_FALSE(NcpHasSubfunctions(f)) << int{f};
    for (uint8_t f : {22, 23, 34, 35, 87, 104, 123, 128, 131})
        EXPECT_TRUE(NcpHasSubfunctions(f)) << int{f};
}

}  // namespace
