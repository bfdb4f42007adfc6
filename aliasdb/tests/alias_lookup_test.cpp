#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "aliasdb_testing/alias_folder_test.h"

namespace {

using namespace tw::alias;

using AliasLookups = AliasFolderTest;

// An output buffer of exactly `size` bytes followed by guard bytes that no lookup may touch.
template <std::size_t Size>
struct GuardedBuffer {
    GuardedBuffer() { bytes.fill('#'); }
    char* data() { return bytes.data(); }
    std::string text() const { return std::string(bytes.data()); }
    bool guardIntact() const {
        for (std::size_t i = Size; i < bytes.size(); ++i) {
            if (bytes[i] != '#')
                return false;
        }
        return true;
    }
    std::array<char, Size + 16> bytes;
};

TEST_F(AliasLookups, MissingPortFileShowsPortsAsNumbers) {
    ASSERT_EQ(LoadPortInfo(), 1);
    EXPECT_EQ(GetPortCnt(), 0);
    GuardedBuffer<ALIAS_NAME_BUFFER_SIZE> out;
    EXPECT_EQ(PortToNickName(80, out.data()), 3);
    EXPECT_EQ(out.text(), "80");
    EXPECT_EQ(PortToNickName(65535, out.data()), 6);
    EXPECT_EQ(out.text(), "65535");
    EXPECT_TRUE(out.guardIntact());
}

TEST_F(AliasLookups, PortAliasGivesOneAndLeadingZeroTextIsAnotherPort) {
    Aliases().ports.add({"080", "zero"});
    Aliases().ports.add({"80", "web"});
    char out[ALIAS_NAME_BUFFER_SIZE];
    EXPECT_EQ(PortToNickName(80, out), 1);
    EXPECT_STREQ(out, "web");
    EXPECT_EQ(PortStrToNickName("080", out), 1);
    EXPECT_STREQ(out, "zero");
}

TEST_F(AliasLookups, FirstOfEqualMacsWinsAndCaseMatters) {
    writeInfo("~Station.inf", "SORT=0\r\n00A0C9123456\r\nfirst\r\n00A0C9123456\r\nsecond\r\n");
    ASSERT_EQ(LoadStationInfo(), 1);
    EXPECT_EQ(GetStationCnt(), 2);
    GuardedBuffer<ALIAS_NAME_BUFFER_SIZE> out;
    EXPECT_EQ(StationToNickName("00A0C9123456", out.data()), 1);
    EXPECT_EQ(out.text(), "first");
    EXPECT_TRUE(out.guardIntact());

    char untouched[ALIAS_NAME_BUFFER_SIZE] = "before";
    EXPECT_EQ(StationToNickName("00a0c9123456", untouched), 0);
    EXPECT_STREQ(untouched, "before");
}

TEST_F(AliasLookups, AliasIsCopiedAsItsWholeZeroPaddedField) {
    Aliases().stations.add({"00A0C9123456", "pc"});
    GuardedBuffer<ALIAS_NAME_BUFFER_SIZE> out;
    ASSERT_EQ(StationToNickName("00A0C9123456", out.data()), 1);
    const std::array<char, ALIAS_NAME_BUFFER_SIZE> expected{'p', 'c'};
    EXPECT_EQ(std::memcmp(out.data(), expected.data(), expected.size()), 0);
    EXPECT_TRUE(out.guardIntact());
}

TEST_F(AliasLookups, ProtocolByTypeAndBySapPair) {
    Aliases().protocols.add({"Vendor", "9000", "", ""});
    Aliases().protocols.add({"E0E0", "", "E0", "E0"});
    Aliases().protocols.add({"Later", "9000", "E0", "E0"});
    char out[ALIAS_NAME_BUFFER_SIZE];
    EXPECT_EQ(ProtocolTypeToName("9000", out), 1);
    EXPECT_STREQ(out, "Vendor");
    EXPECT_EQ(SapToName("E0", "E0", out), 1);
    EXPECT_STREQ(out, "E0E0");
    EXPECT_EQ(SapToName("E0", "F0", out), 0);
    EXPECT_EQ(SapToName("E0E0", "", out), 0);
    EXPECT_EQ(ProtocolTypeToName("9001", out), 0);
}

TEST_F(AliasLookups, Ipv4ByTextAndByBytes) {
    Aliases().ips.add({"10.0.0.1", "router"});
    char out[ALIAS_NAME_BUFFER_SIZE];
    const unsigned char router[4] = {10, 0, 0, 1};
    EXPECT_EQ(IpToNickName(router, out), 1);
    EXPECT_STREQ(out, "router");
    const unsigned char other[4] = {192, 168, 0, 1};
    EXPECT_EQ(IpToNickName(other, out), 0);
    EXPECT_STREQ(out, "192.168.0.1");
    EXPECT_EQ(IpStrToNickName("10.0.0.1", out), 1);
    EXPECT_EQ(IpStrToNickName("010.0.0.1", out), 0);
}

TEST_F(AliasLookups, NickNameToIpGivesTheAliasAddressOrConvertsTheText) {
    Aliases().ips.add({"10.0.0.1", "router"});
    Aliases().ips.add({"10.0.300.1", "broken"});
    unsigned char out[4] = {9, 9, 9, 9};
    EXPECT_EQ(NickNameToIp("router", out), 1);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{10, 0, 0, 1}));

    unsigned char partial[4] = {9, 9, 9, 9};
    EXPECT_EQ(NickNameToIp("10.1.2", partial), 2);
    EXPECT_EQ(std::vector<unsigned char>(partial, partial + 4),
              (std::vector<unsigned char>{10, 1, 2, 9}));

    unsigned char kept[4] = {9, 9, 9, 9};
    EXPECT_EQ(NickNameToIp("broken", kept), -1);
    EXPECT_EQ(NickNameToIp("Router", kept), -1);
    EXPECT_EQ(std::vector<unsigned char>(kept, kept + 4), (std::vector<unsigned char>{9, 9, 9, 9}));
}

TEST_F(AliasLookups, Ip6ToNickNameWritesAtMostFortyBytes) {
    const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const unsigned char longest[16] = {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44,
                                       0x55, 0x55, 0x66, 0x66, 0x77, 0x77, 0x88, 0x88};
    Aliases().ip6s.add({":1", "loopback"});
    GuardedBuffer<ALIAS_IP6_BUFFER_SIZE> out;
    EXPECT_EQ(Ip6ToNickName(loopback, out.data()), 1);
    EXPECT_EQ(out.text(), "loopback");
    EXPECT_EQ(Ip6ToNickName(longest, out.data()), 40);
    EXPECT_EQ(out.text(), "1111:2222:3333:4444:5555:6666:7777:8888");
    EXPECT_TRUE(out.guardIntact());
    EXPECT_EQ(Ip6StrToNickName(":1", out.data()), 1);
    EXPECT_EQ(Ip6StrToNickName("::1", out.data()), 0);
}

TEST_F(AliasLookups, NickNameToIp6ConvertsOnlyIpv6Text) {
    Aliases().ip6s.add({"FE80::1:2", "link"});
    Aliases().ip6s.add({"12345::1", "broken"});
    unsigned char out[16] = {};
    EXPECT_EQ(NickNameToIp6("link", out), 1);
    const unsigned char expected[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2};
    EXPECT_EQ(std::memcmp(out, expected, 16), 0);

    unsigned char kept[16];
    std::memset(kept, 7, sizeof kept);
    EXPECT_EQ(NickNameToIp6("broken", kept), 0);
    EXPECT_EQ(NickNameToIp6("", kept), 0);
    EXPECT_EQ(NickNameToIp6("nonsense", kept), 0);
    for (unsigned char byte : kept)
        EXPECT_EQ(byte, 7);
}

TEST_F(AliasLookups, IndexFollowsRemovalAndReset) {
    auto& stations = Aliases().stations;
    stations.add({"00A0C9123456", "first"});
    stations.add({"00A0C9123456", "second"});
    char out[ALIAS_NAME_BUFFER_SIZE];
    ASSERT_TRUE(stations.removeFirstEqual({"00A0C9123456", "first"}));
    EXPECT_FALSE(stations.removeFirstEqual({"00A0C9123456", "first"}));
    ASSERT_EQ(StationToNickName("00A0C9123456", out), 1);
    EXPECT_STREQ(out, "second");
    stations.add({"00A0C9123456", "third"});
    ASSERT_EQ(StationToNickName("00A0C9123456", out), 1);
    EXPECT_STREQ(out, "second");
    ASSERT_TRUE(stations.findFirst(tw::alias::AliasKey::Alias, "third"));
    stations.reset();
    EXPECT_EQ(StationToNickName("00A0C9123456", out), 0);
    EXPECT_FALSE(stations.findFirst(tw::alias::AliasKey::Alias, "third"));
}

TEST_F(AliasLookups, NullArgumentsFindNothing) {
    char out[ALIAS_NAME_BUFFER_SIZE];
    EXPECT_EQ(StationToNickName(nullptr, out), 0);
    EXPECT_EQ(SapToName("E0", nullptr, out), 0);
    EXPECT_EQ(IpToNickName(nullptr, out), 0);
    EXPECT_EQ(PortToNickName(80, nullptr), 0);
    EXPECT_EQ(NickNameToIp(nullptr, nullptr), -1);
    EXPECT_EQ(CnvIpStrToBin("1.2.3.4", nullptr), -1);
}

struct DottedCase {
    const char* text;
    int result;
    std::vector<unsigned char> bytes;  // the output after the call, from 9 9 9 9
};

TEST(CnvIpStrToBin, ConvertsDottedTextAndRefusesBadParts) {
    const std::vector<DottedCase> cases = {
        {"192.168.0.1", 1, {192, 168, 0, 1}},
        {"010.0.0.0", 0, {10, 0, 0, 0}},
        {" 10.0.0.1", 1, {10, 0, 0, 1}},
        {"10.1.2", 2, {10, 1, 2, 9}},
        {"7", 7, {7, 9, 9, 9}},
        {"1.2.3.256", -1, {9, 9, 9, 9}},
        {"1..2.3", -1, {9, 9, 9, 9}},
        {"1.2.3.4.5", -1, {9, 9, 9, 9}},
        {"1.2.3.", -1, {9, 9, 9, 9}},
        {"-1.2.3.4", -1, {9, 9, 9, 9}},
        {"0001.2.3.4", -1, {9, 9, 9, 9}},
        {"1.2.3.4x", -1, {9, 9, 9, 9}},
        {"", -1, {9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        unsigned char out[4] = {9, 9, 9, 9};
        EXPECT_EQ(CnvIpStrToBin(c.text, out), c.result) << c.text;
        EXPECT_EQ(std::vector<unsigned char>(out, out + 4), c.bytes) << c.text;
    }
}

TEST(AliasAddressText, MacAndPortTextsConvertOnlyInTheirExactForm) {
    EXPECT_EQ(tw::alias::MacTextToBytes("00a0C9123456"),
              (std::array<std::uint8_t, 6>{0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56}));
    EXPECT_FALSE(tw::alias::MacTextToBytes("00A0C912345"));
    EXPECT_FALSE(tw::alias::MacTextToBytes("00A0C912345G"));
    EXPECT_FALSE(tw::alias::MacTextToBytes("00A0C91234567"));
    EXPECT_EQ(tw::alias::PortTextToNumber("65535"), 65535);
    EXPECT_EQ(tw::alias::PortTextToNumber("080"), 80);
    EXPECT_FALSE(tw::alias::PortTextToNumber("65536"));
    EXPECT_FALSE(tw::alias::PortTextToNumber(""));
    EXPECT_FALSE(tw::alias::PortTextToNumber("8a"));
}

TEST(AliasSort, ColumnsSortAsTextAndKeepEqualRowsInOrder) {
    std::vector<tw::alias::IpAlias> rows{
        {"9.0.0.1", "b"}, {"10.0.0.2", "a"}, {"10.0.0.2", "c"}, {"100.0.0.1", "a"}};
    tw::alias::SortEntries(rows, 0, false);
    EXPECT_EQ(rows,
              (std::vector<tw::alias::IpAlias>{
                  {"10.0.0.2", "a"}, {"10.0.0.2", "c"}, {"100.0.0.1", "a"}, {"9.0.0.1", "b"}}));
    tw::alias::SortEntries(rows, 1, true);
    EXPECT_EQ(rows,
              (std::vector<tw::alias::IpAlias>{
                  {"10.0.0.2", "c"}, {"9.0.0.1", "b"}, {"10.0.0.2", "a"}, {"100.0.0.1", "a"}}));

    std::vector<tw::alias::ProtocolAlias> protocols{{"Zeta", "0800", "06", "06"},
                                                    {"Alpha", "9000", "E0", "E0"}};
    tw::alias::SortEntries(protocols, 3, false);
    EXPECT_EQ(protocols.front().name.view(), "Alpha");
    tw::alias::SortEntries(protocols, 1, true);
    EXPECT_EQ(protocols.front().dsap.view(), "E0");
}

}  // namespace
