#include <array>
#include <cstring>
#include <string>

#include "filterrules/filterdlg/address_rules.h"
#include "filterrules/filterdlg/protocol_rules.h"
#include "filterrules/filterdlg/size_rules.h"
#include "filterrules_testing/filterdlg_fixture.h"

namespace {

using namespace tw::filterdlg;
using tw::alias::Aliases;

using AddressRules = FilterDialogTest;

struct SideCase {
    AddressKind kind;
    const char* text;
    SideVerdict verdict;
};

TEST_F(AddressRules, SideTextsAreJudgedAsTheComboLeavesThem) {
    Aliases().ips.add({"10.0.0.1", "gateway"});
    Aliases().ips.add({"10.0.0", "short"});  // stored address that is no address
    Aliases().stations.add({"00A0C9123456", "printer"});
    Aliases().stations.add({"00A0C9", "cut"});
    Aliases().ports.add({"80", "http"});
    Aliases().ports.add({"70000", "huge"});
    Aliases().ip6s.add({"FE80::1", "link"});
    Aliases().ip6s.add({"G::1", "notip6"});

    const SideCase cases[] = {
        {AddressKind::Ip, "All Packets", SideVerdict::AllPackets},
        {AddressKind::Ip, "all packets", SideVerdict::Invalid},
        {AddressKind::Ip, "", SideVerdict::Trivial},
        {AddressKind::Ip, "-", SideVerdict::Trivial},
        {AddressKind::Ip, "x", SideVerdict::Invalid},
        {AddressKind::Ip, "192.168.1.30", SideVerdict::Literal},
        {AddressKind::Ip, "192.168.1.300", SideVerdict::Invalid},
        {AddressKind::Ip, "gateway", SideVerdict::Alias},
        {AddressKind::Ip, "Gateway", SideVerdict::Invalid},
        {AddressKind::Ip, "short", SideVerdict::Invalid},
        {AddressKind::Mac, "00a0c9123456", SideVerdict::Literal},
        {AddressKind::Mac, "00A0C912345", SideVerdict::Invalid},
        {AddressKind::Mac, "00A0C912345G", SideVerdict::Invalid},
        {AddressKind::Mac, "printer", SideVerdict::Alias},
        {AddressKind::Mac, "cut", SideVerdict::Invalid},
        {AddressKind::Port, "0", SideVerdict::Literal},
        {AddressKind::Port, "65535", SideVerdict::Literal},
        {AddressKind::Port, "000080", SideVerdict::Literal},
        {AddressKind::Port, "65536", SideVerdict::Invalid},
        {AddressKind::Port, "99999999999999999999", SideVerdict::Invalid},
        {AddressKind::Port, "8o", SideVerdict::Invalid},
        {AddressKind::Port, "http", SideVerdict::Alias},
        {AddressKind::Port, "huge", SideVerdict::Invalid},
        {AddressKind::Ip6, "2001:0DB8:0000:0000:0000:0000:0000:0001", SideVerdict::Literal},
        {AddressKind::Ip6, "fe80::1", SideVerdict::Literal},
        {AddressKind::Ip6, "fe80::g", SideVerdict::Invalid},
        {AddressKind::Ip6, "link", SideVerdict::Alias},
        {AddressKind::Ip6, "notip6", SideVerdict::Invalid},
    };
    for (const SideCase& c : cases)
        EXPECT_EQ(CheckSideText(c.kind, c.text), c.verdict) << c.text;
}

TEST_F(AddressRules, StoredEntriesShowAliasesOrWrittenOutAddresses) {
    Aliases().ips.add({"10.0.0.1", "gateway"});
    Ip4AddressPairEntry ip[3] = {};
    ip[0] = {1, {{10, 0, 0, 1}}, 1, {{192, 168, 1, 2}}, 2};
    ip[1] = {0, {{10, 0, 0, 1}}, 0, {{1, 2, 3, 4}}, 9};  // sides not set; direction unknown
    AddressPartTexts texts = ShowAddressPart(ip, 7);
    EXPECT_EQ(texts.configs[0].sideA, "gateway");
    EXPECT_EQ(texts.configs[0].sideB, "192.168.1.2");
    EXPECT_EQ(texts.configs[0].direction, 2);
    EXPECT_EQ(texts.configs[1].sideA, "All Packets");
    EXPECT_EQ(texts.configs[1].sideB, "All Packets");
    EXPECT_EQ(texts.configs[1].direction, 0);
    EXPECT_EQ(texts.reverse, 1);

    MacAddressPairEntry mac[3] = {};
    mac[0] = {1, {{0x00, 0xA0, 0xC9, 0x12, 0x34, 0x5F}, {}}, 0, {}, 1};
    EXPECT_EQ(ShowAddressPart(mac, 0).configs[0].sideA, "00A0C912345F");
    PortAddressPairEntry port[3] = {};
    port[0] = {1, {8080, 0}, 1, {0, 0}, 1};
    texts = ShowAddressPart(port, 0);
    EXPECT_EQ(texts.configs[0].sideA, "8080");
    EXPECT_EQ(texts.configs[0].sideB, "0");
}

TEST_F(AddressRules, ShownIp6TextsConvertBackToTheSameAddress) {
    const std::array<std::array<uint8_t, 16>, 4> addresses{{
        {},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {0x20, 0x01, 0x0D, 0xB8, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22, 0x33,
         0x44},
    }};
    for (const auto& bytes : addresses) {
        Ip6AddressField field{};
        std::memcpy(field.bytes, bytes.data(), 16);
        const std::string text = StoredAddressText(field);
        EXPECT_TRUE(IsAcceptedSide(CheckSideText(AddressKind::Ip6, text))) << text;
        Ip6AddressField back{};
        ASSERT_TRUE(SideTextToAddress(text, back)) << text;
        EXPECT_EQ(std::memcmp(back.bytes, field.bytes, 16), 0) << text;
    }
}

// Texts that never lost the focus reach apply unchecked; apply checks them itself.
TEST_F(AddressRules, ApplyRefusesUncheckedTextAndWritesNothing) {
    struct Case {
        const char* text;
        int config, side;
    };
    Ip4AddressPairEntry ip[3] = {};
    ip[2] = {1, {{1, 1, 1, 1}}, 0, {}, 1};
    const Ip4AddressPairEntry before = ip[2];
    uint32_t reverse = 0;
    AddressPartTexts texts;
    texts.configs[0].sideA = "10.0.0.1";
    texts.configs[1].sideB = "192.168.1.300";
    texts.reverse = 1;
    EXPECT_EQ(StoreAddressPart(texts, ip, reverse), (SideRef{1, 1}));
    EXPECT_EQ(std::memcmp(&ip[2], &before, sizeof before), 0);
    EXPECT_EQ(ip[0].aSet, 0u);
    EXPECT_EQ(reverse, 0u);

    PortAddressPairEntry port[3] = {};
    AddressPartTexts portTexts;
    portTexts.configs[2].sideA = "65536";
    EXPECT_EQ(StoreAddressPart(portTexts, port, reverse), (SideRef{2, 0}));

    MacAddressPairEntry mac[3] = {};
    AddressPartTexts macTexts;
    macTexts.configs[0].sideB = "00A0C9";
    EXPECT_EQ(StoreAddressPart(macTexts, mac, reverse), (SideRef{0, 1}));
}

TEST_F(AddressRules, ApplyConvertsLiteralsAndAliasesAndClearsEachEntry) {
    Aliases().stations.add({"0080C8ABCDEF", "router"});
    MacAddressPairEntry mac[3];
    std::memset(mac, 0xEE, sizeof mac);
    uint32_t reverse = 0;
    AddressPartTexts texts;
    texts.configs[0] = {"00a0c9123456", "router", 3};
    texts.configs[1] = {"", "All Packets", 1};  // empty counts as "All Packets"
    texts.reverse = 1;
    ASSERT_EQ(StoreAddressPart(texts, mac, reverse), std::nullopt);
    const uint8_t a[8] = {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56, 0, 0};
    const uint8_t b[8] = {0x00, 0x80, 0xC8, 0xAB, 0xCD, 0xEF, 0, 0};
    EXPECT_EQ(mac[0].aSet, 1u);
    EXPECT_EQ(std::memcmp(&mac[0].addrA, a, 8), 0);
    EXPECT_EQ(mac[0].bSet, 1u);
    EXPECT_EQ(std::memcmp(&mac[0].addrB, b, 8), 0);
    EXPECT_EQ(mac[0].direction, 3u);
    const MacAddressPairEntry cleared{0, {}, 0, {}, 1};
    EXPECT_EQ(std::memcmp(&mac[1], &cleared, sizeof cleared), 0);
    EXPECT_EQ(reverse, 1u);

    Aliases().ports.add({"8080", "proxy"});
    PortAddressPairEntry port[3] = {};
    AddressPartTexts portTexts;
    portTexts.configs[0] = {"0", "proxy", 1};
    ASSERT_EQ(StoreAddressPart(portTexts, port, reverse), std::nullopt);
    EXPECT_EQ(port[0].aSet, 1u);
    EXPECT_EQ(port[0].addrA.port, 0);
    EXPECT_EQ(port[0].addrB.port, 8080);
}

TEST(DirectionButton, StepsThroughFourStatesBackToOff) {
    int direction = 0;
    for (int expected : {1, 2, 3, 0})
        EXPECT_EQ(direction = NextDirection(direction), expected);
}

TEST(SizeRules, RangesOpenFollowAndRefuseAsThePageDoes) {
    EXPECT_EQ(OpenSizeRange({1, 0, 600}), (SizeRangeState{0, 1, 1514}));
    EXPECT_EQ(OpenSizeRange({1, 64, 128}), (SizeRangeState{1, 64, 128}));
    EXPECT_EQ(OpenSizeRange({0, 3000, 9000}), (SizeRangeState{0, 1514, 1514}));

    const SizeRangeState range{1, 100, 200};
    EXPECT_EQ(MaximumMoved(range, 50), (SizeRangeState{1, 50, 50}));
    EXPECT_EQ(MinimumMoved(range, 300), (SizeRangeState{1, 300, 300}));
    EXPECT_EQ(MinimumStepped(range, 200, 1), (SizeRangeState{1, 201, 201}));
    EXPECT_EQ(MaximumStepped({0, 1, 1}, 1, -1), (SizeRangeState{0, 1, 1}));
    EXPECT_EQ(MaximumStepped({0, 1, 1514}, 1514, 1), (SizeRangeState{0, 1, 1514}));

    SizeEditResult typed = MinimumTyped(range, "0");
    EXPECT_TRUE(typed.refused);
    EXPECT_EQ(typed.state.minSize, 1);
    typed = MaximumTyped(range, "2000");
    EXPECT_TRUE(typed.refused);
    EXPECT_EQ(typed.state.maxSize, 1514);
    typed = MaximumTyped(range, "50");
    EXPECT_FALSE(typed.refused);
    EXPECT_EQ(typed.state, (SizeRangeState{1, 50, 50}));
    EXPECT_EQ(ReadSizeText("12ab"), 12);
    EXPECT_EQ(ReadSizeText("abc"), std::nullopt);
    EXPECT_EQ(ReadSizeText("-5"), std::nullopt);
}

TEST(SizeRules, BarLayoutFillsTheRangeOrDrawsOneLine) {
    SizeBarLayout whole = LayOutSizeBar(300, 20, 1, 1514, 8, 14);
    EXPECT_EQ(whole.x1, 0);
    EXPECT_EQ(whole.x2, 300);
    EXPECT_FALSE(whole.singleLine);
    EXPECT_EQ(whole.count, "1514");
    EXPECT_EQ(whole.textX, 146);
    EXPECT_EQ(whole.textY, 3);

    SizeBarLayout one = LayOutSizeBar(300, 20, 757, 757, 8, 14);
    EXPECT_TRUE(one.singleLine);
    EXPECT_EQ(one.x1, 150);
    EXPECT_EQ(one.count, "1");
}

using ProtocolRules = FilterDialogTest;

TEST_F(ProtocolRules, UserDefinedProtocolNeedsATypeOrBothSaps) {
    struct Case {
        UserProtocolTexts texts;
        std::optional<UserProtocolFault> fault;
    };
    const Case cases[] = {
        {{"ip", "0800", "", ""}, std::nullopt},
        {{"x", "", "AA", ""}, UserProtocolFault::LoneSap},
        {{"x", "", "", "AA"}, UserProtocolFault::LoneSap},
        {{"x", "", "", ""}, UserProtocolFault::NoneSet},
        {{"x", "0", "00", "-"}, UserProtocolFault::NoneSet},
        {{"x", "08G0", "", ""}, UserProtocolFault::BadType},
        {{"x", "", "Z1", "AA"}, UserProtocolFault::BadDsap},
        {{"x", "", "AA", "A "}, UserProtocolFault::BadSsap},
        {{"snap", "", "aa", "AA"}, std::nullopt},
    };
    for (const Case& c : cases) {
        ProtocolSelection block{};
        block.userProtocolType = 0x1234;
        EXPECT_EQ(StoreUserProtocol(c.texts, block), c.fault)
            << c.texts.type << "/" << c.texts.dsap;
        if (c.fault) {
            EXPECT_EQ(block.userProtocolType, 0x1234);  // nothing written
        }
    }

    ProtocolSelection block{};
    std::memset(block.userProtocolName, 'z', sizeof block.userProtocolName);
    ASSERT_EQ(StoreUserProtocol({std::string(30, 'N'), "86dd", "AA", "AA"}, block), std::nullopt);
    EXPECT_EQ(std::string(block.userProtocolName), std::string(24, 'N'));
    EXPECT_EQ(block.userProtocolType, 0x86DD);
    EXPECT_EQ(block.userDsap, 0xAA);
    EXPECT_EQ(block.userSsap, 0xAA);
}

TEST_F(ProtocolRules, StoredProtocolShowsInHexAndAliasesFillTheEdits) {
    ProtocolSelection block{};
    std::memcpy(block.userProtocolName, "IPX", 4);
    block.userProtocolType = 0x8137;
    EXPECT_EQ(ShowUserProtocol(block), (UserProtocolTexts{"IPX", "8137", "", ""}));
    block.userProtocolType = 0;
    block.userDsap = 0xE0;
    block.userSsap = 0x0E;
    EXPECT_EQ(ShowUserProtocol(block), (UserProtocolTexts{"IPX", "", "E0", "0E"}));

    Aliases().protocols.add({"NetBEUI", "", "F0", "F0"});
    Aliases().protocols.add({"ARP", "0806", "", ""});
    Aliases().protocols.add({"NetBEUI", "", "F1", "F1"});
    EXPECT_EQ(ProtocolAliasTexts("NetBEUI"), (UserProtocolTexts{"NetBEUI", "", "F1", "F1"}));
    EXPECT_EQ(ProtocolAliasTexts("netbeui"), std::nullopt);

    EXPECT_EQ(LeaveHexEdit("zz", 2, 5).refused, true);
    EXPECT_EQ(LeaveHexEdit("05", 2, 5).changed, false);
    const HexEditLeave leave = LeaveHexEdit("", 4, 0x800);
    EXPECT_TRUE(leave.changed);
    EXPECT_EQ(leave.value, 0u);
}

TEST(ProtocolBoxes, MapToTheirBytes) {
    ProtocolSelection block{};
    block.select[PROTOCOL_SELECT_IPV6] = 2;
    block.select[PROTOCOL_SELECT_HIDDEN] = 7;
    ProtocolBoxStates states = ShowProtocolBoxes(block);
    for (size_t i = 0; i < kProtocolBoxes.size(); ++i)
        EXPECT_EQ(states[i], kProtocolBoxes[i].control == 2044 ? 1 : 0) << kProtocolBoxes[i].label;
    states.fill(1);
    StoreProtocolBoxes(states, block);
    for (unsigned byte = 4; byte <= 26; ++byte)
        EXPECT_EQ(block.select[byte], 1) << byte;
    EXPECT_EQ(block.select[PROTOCOL_SELECT_HIDDEN], 7);  // no box of its own
    EXPECT_EQ(block.select[0], 0);
}

}  // namespace
