#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "eventrules/sendpack/ip_rules.h"
#include "eventrules/sendpack/number_text.h"
#include "eventrules/sendpack/pack_controls.h"
#include "eventrules/sendpack/send_params.h"
#include "eventrules/sendpack/transport_rules.h"
#include "eventui/sendpack/page_flow.h"
#include "ui/property_sheet.h"

namespace {

using namespace eventui::sendpack;

TEST(SendPackFlow, EveryKindWalksItsPagesAndBackAgain) {
    const std::vector<std::vector<int>> paths = {
        {IDD_PACK_SELECT, IDD_PACK_ADDR, IDD_PACK_IPV4},
        {IDD_PACK_SELECT, IDD_PACK_ADDR6, IDD_PACK_IPV6},
        {IDD_PACK_SELECT, IDD_PACK_ARP},
        {IDD_PACK_SELECT, IDD_PACK_ADDR, IDD_PACK_TCP, IDD_PACK_IPV4},
        {IDD_PACK_SELECT, IDD_PACK_ADDR, IDD_PACK_UDP, IDD_PACK_IPV4},
        {IDD_PACK_SELECT, IDD_PACK_ADDR, IDD_PACK_ICMP, IDD_PACK_IPV4},
        {IDD_PACK_SELECT, IDD_PACK_ADDR6, IDD_PACK_TCP, IDD_PACK_IPV6},
        {IDD_PACK_SELECT, IDD_PACK_ADDR6, IDD_PACK_UDP, IDD_PACK_IPV6},
        {IDD_PACK_SELECT, IDD_PACK_ADDR6, IDD_PACK_ICMP, IDD_PACK_IPV6},
    };
    for (int kind = 0; kind < kPacketKinds; ++kind) {
        SCOPED_TRACE(kind);
        const std::vector<int>& path = paths[static_cast<size_t>(kind)];
        EXPECT_EQ(PagePath(kind), path);
        EXPECT_EQ(PageButtons(path.front()), ui::PSWIZB_NEXT);
        EXPECT_EQ(PageButtons(path.back()), ui::PSWIZB_BACK | ui::PSWIZB_FINISH);
        for (size_t i = 1; i < path.size(); ++i) {
            EXPECT_EQ(PageBack(path[i], kind), path[i - 1]) << path[i];
            if (i + 1 < path.size()) {
                EXPECT_EQ(PageButtons(path[i]), ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
            }
        }
    }
}

TEST(SendPackFlow, TheChoiceGivesTheKind) {
    struct Case {
        int network, transport;
        SendPacketKind kind;
    };
    const Case cases[] = {
        {PACK_NET_IPV4, PACK_TRANSPORT_NONE, SEND_PACKET_IPV4},
        {PACK_NET_IPV4, PACK_TRANSPORT_TCP, SEND_PACKET_IPV4_TCP},
        {PACK_NET_IPV4, PACK_TRANSPORT_UDP, SEND_PACKET_IPV4_UDP},
        {PACK_NET_IPV4, PACK_TRANSPORT_ICMP, SEND_PACKET_IPV4_ICMP},
        {PACK_NET_IPV6, PACK_TRANSPORT_NONE, SEND_PACKET_IPV6},
        {PACK_NET_IPV6, PACK_TRANSPORT_TCP, SEND_PACKET_IPV6_TCP},
        {PACK_NET_IPV6, PACK_TRANSPORT_UDP, SEND_PACKET_IPV6_UDP},
        {PACK_NET_IPV6, PACK_TRANSPORT_ICMP, SEND_PACKET_IPV6_ICMP6},
        {PACK_NET_ARP, PACK_TRANSPORT_UDP, SEND_PACKET_ARP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PacketKindOf(c.network, c.transport), c.kind) << c.network << c.transport;
    EXPECT_TRUE(TransportChoosable(PACK_NET_IPV6));
    EXPECT_FALSE(TransportChoosable(PACK_NET_ARP));
}

TEST(SendPackFields, NumberTextIsWholeDigitsOfItsBase) {
    struct Case {
        const char* text;
        bool hex;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"128", false, 128},
        {" 42 ", false, 42},
        {"1A", true, 0x1A},
        {"ff", true, 0xFF},
        {"1A", false, std::nullopt},
        {"", false, std::nullopt},
        {"  ", true, std::nullopt},
        {"1.", false, std::nullopt},
        {"1 2", false, std::nullopt},
        {"FFFFFFFF", true, 0xFFFFFFFF},
        {"100000000", true, std::nullopt},
        {"99999999999", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumberText(c.text, c.hex), c.value) << c.text;
    EXPECT_EQ(HexText(0xAB, 4), "00AB");
}

TcpTexts Tcp(const char* dataOffset, const char* port = "80", const char* window = "8192") {
    return {port, "80", "89ABCDEF", "1", dataOffset, window, "0A0B"};
}

TEST(SendPackFields, TcpBoxesAreClampedOrRefused) {
    PackRandom random(7);
    const TcpTexts initial = InitialTcpTexts(random);
    EXPECT_EQ(initial.sourcePort, "0");
    EXPECT_EQ(initial.dataOffset, "20");
    EXPECT_EQ(initial.window, "8192");
    EXPECT_EQ(initial.urgentPointer, "0000");
    EXPECT_EQ(initial.sequenceNumber.size(), 8u);
    EXPECT_TRUE(ParseNumberText(initial.acknowledgmentNumber, true));

    SendTcpParams tcp{};
    ASSERT_TRUE(StoreTcpTexts(Tcp("15", "70000"), 0x12, tcp));
    EXPECT_EQ(tcp.dataOffset, 20);  // below 20 becomes 20
    EXPECT_EQ(tcp.sourcePort, 65535);
    EXPECT_EQ(tcp.sequenceNumber, 0x89ABCDEFu);
    EXPECT_EQ(tcp.acknowledgmentNumber, 1u);  // one number, not two half-words
    EXPECT_EQ(tcp.flags, 0x12);
    EXPECT_EQ(tcp.urgentPointer, 0x0A0B);
    ASSERT_TRUE(StoreTcpTexts(Tcp("60"), 0, tcp));
    EXPECT_EQ(tcp.dataOffset, 60);

    const SendTcpParams before = tcp;
    for (const TcpTexts& refused :
         {Tcp("61"), Tcp("99"), Tcp("20", "80", "65536"), Tcp(""), Tcp("20", "8x")}) {
        EXPECT_FALSE(StoreTcpTexts(refused, 0x3F, tcp)) << refused.dataOffset;
        EXPECT_EQ(std::memcmp(&tcp, &before, sizeof tcp), 0);
    }
}

TEST(SendPackFields, TcpFlagBoxesToggleTheirBits) {
    const int boxes[] = {packctl::tcp::kUrg, packctl::tcp::kAck, packctl::tcp::kPsh,
                         packctl::tcp::kRst, packctl::tcp::kSyn, packctl::tcp::kFin};
    uint8_t flags = 0;
    for (int box : boxes)
        flags ^= TcpFlagOfCheckBox(box);
    EXPECT_EQ(TcpFlagsText(flags), "3F");
    EXPECT_EQ(TcpFlagsText(flags ^ TcpFlagOfCheckBox(packctl::tcp::kAck)), "2F");
    EXPECT_EQ(TcpFlagOfCheckBox(packctl::tcp::kFin + 1), 0);
}

TEST(SendPackFields, UdpDataSizeSetsTheIpLength) {
    struct Case {
        SendPacketKind kind;
        const char* size;
        bool accepted;
        uint16_t ipLength;
    };
    const Case cases[] = {
        {SEND_PACKET_IPV4_UDP, "18", true, 46},   {SEND_PACKET_IPV4_UDP, "1472", true, 1500},
        {SEND_PACKET_IPV4_UDP, "17", false, 0},   {SEND_PACKET_IPV4_UDP, "1473", false, 0},
        {SEND_PACKET_IPV6_UDP, "100", true, 108}, {SEND_PACKET_IPV6_UDP, "1452", true, 1460},
        {SEND_PACKET_IPV6_UDP, "1453", false, 0}, {SEND_PACKET_IPV4_UDP, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SendPacketParams params = InitialSendParams(nullptr);
        params.kind = c.kind;
        EXPECT_EQ(InitialUdpTexts(params).dataSize, "18");
        const SendPacketParams before = params;
        ASSERT_EQ(static_cast<bool>(StoreUdpTexts({"5000", "99999", c.size}, params)), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(std::memcmp(&params, &before, sizeof params), 0);
            continue;
        }
        EXPECT_EQ(params.udp.destinationPort, 65535);
        const uint16_t ipLength =
            c.kind == SEND_PACKET_IPV6_UDP ? params.ipv6.payloadLength : params.ipv4.totalLength;
        EXPECT_EQ(ipLength, c.ipLength);
    }
}

TEST(SendPackFields, IcmpEchoRequestByKind) {
    SendIcmpParams icmp{};
    const IcmpTexts initial = InitialIcmpTexts();
    ASSERT_TRUE(StoreIcmpTexts(initial, SEND_PACKET_IPV4_ICMP, icmp));
    EXPECT_EQ(icmp.type, 8);
    EXPECT_EQ(icmp.identifier, 0x0100);
    EXPECT_EQ(icmp.sequenceNumber, 0x0400);
    ASSERT_TRUE(StoreIcmpTexts(initial, SEND_PACKET_IPV6_ICMP6, icmp));
    EXPECT_EQ(icmp.type, 128);
    EXPECT_FALSE(StoreIcmpTexts({"10000", "1"}, SEND_PACKET_IPV4_ICMP, icmp));
}

Ipv4Texts Ipv4(const char* total, const char* flags = "2", const char* ttl = "128",
               const char* protocol = "254") {
    return {"00", total, "BEEF", flags, ttl, protocol};
}

TEST(SendPackFields, Ipv4BoxesFollowTheKindAndRefuseWhatDoesNotFit) {
    PackRandom random(1);
    SendPacketParams params = InitialSendParams(nullptr);
    const Ipv4Texts initial = InitialIpv4Texts(params, random);
    EXPECT_EQ(initial.typeOfService, "00");
    EXPECT_EQ(initial.totalSize, "46");
    EXPECT_EQ(initial.identification.size(), 4u);
    EXPECT_EQ(initial.flags, "2");
    EXPECT_EQ(initial.ttl, "128");
    EXPECT_EQ(initial.protocol, "254");
    const char* protocols[] = {"254", "254", "254", "6", "17", "1", "254", "254", "254"};
    for (int kind = 0; kind < kPacketKinds; ++kind) {
        params.kind = kind;
        Ipv4Texts texts = initial;
        EnterIpv4Texts(params, texts);
        EXPECT_EQ(texts.protocol, protocols[kind]) << kind;
    }

    SendIpv4Params ip{};
    ASSERT_TRUE(StoreIpv4Texts(initial, ip));
    EXPECT_EQ(ip.version, 4);
    EXPECT_EQ(ip.headerLength, 20);
    EXPECT_EQ(ip.totalLength, 46);
    EXPECT_EQ(ip.flags, 2);
    EXPECT_EQ(ip.ttl, 128);
    EXPECT_EQ(ip.protocol, 254);
    ASSERT_TRUE(StoreIpv4Texts(Ipv4("30"), ip));
    EXPECT_EQ(ip.totalLength, 46);
    ASSERT_TRUE(StoreIpv4Texts(Ipv4("9999", "7", "255", "255"), ip));
    EXPECT_EQ(ip.totalLength, 1500);
    EXPECT_EQ(ip.identification, 0xBEEF);

    const SendIpv4Params before = ip;
    for (const Ipv4Texts& refused :
         {Ipv4("46", "8"), Ipv4("46", "2", "256"), Ipv4("46", "2", "128", "300"), Ipv4("")}) {
        EXPECT_FALSE(StoreIpv4Texts(refused, ip));
        EXPECT_EQ(std::memcmp(&ip, &before, sizeof ip), 0);
    }
}

TEST(SendPackFields, TosAndFlagRadiosRewriteTheirBoxes) {
    EXPECT_EQ(TosTextFor("FF", TOS_NORMAL), "E0");
    EXPECT_EQ(TosTextFor("FF", TOS_DELAY), "F0");
    EXPECT_EQ(TosTextFor("A1", TOS_THROUGHPUT), "A8");
    EXPECT_EQ(TosTextFor("00", TOS_RELIABILITY), "04");
    EXPECT_EQ(TosTextFor("", TOS_COST), "02");
    EXPECT_EQ(FlagsTextFor("7", false), "5");
    EXPECT_EQ(FlagsTextFor("0", true), "2");
    EXPECT_EQ(FlagsTextFor("1", true), "3");
}

TEST(SendPackFields, Ipv6BoxesFollowTheKindAndRefuseWhatDoesNotFit) {
    SendPacketParams params = InitialSendParams(nullptr);
    struct Case {
        SendPacketKind kind;
        const char* payload;
        const char* nextHeader;
    };
    params.udp.dataSize = 100;
    const Case cases[] = {{SEND_PACKET_IPV6, "6", "254"},
                          {SEND_PACKET_IPV6_TCP, "20", "6"},
                          {SEND_PACKET_IPV6_UDP, "108", "17"},  // the datagram, not 8
                          {SEND_PACKET_IPV6_ICMP6, "40", "58"}};
    for (const Case& c : cases) {
        params.kind = c.kind;
        const Ipv6Texts texts = InitialIpv6Texts(params);
        EXPECT_EQ(texts.payloadLength, c.payload);
        EXPECT_EQ(texts.nextHeader, c.nextHeader);
        EXPECT_EQ(texts.hopLimit, "128");
    }

    SendIpv6Params ip{};
    ASSERT_TRUE(StoreIpv6Texts({"18", "ABCDE", "5", "58", "64"}, ip));
    EXPECT_EQ(ip.version, 6);
    EXPECT_EQ(ip.trafficClass, 18);
    EXPECT_EQ(ip.flowLabel, 0xABCDEu);
    EXPECT_EQ(ip.payloadLength, 6);
    ASSERT_TRUE(StoreIpv6Texts({"255", "0", "2000", "255", "255"}, ip));
    EXPECT_EQ(ip.payloadLength, 1460);
    const SendIpv6Params before = ip;
    for (const Ipv6Texts& refused :
         {Ipv6Texts{"256", "0", "40", "58", "64"}, Ipv6Texts{"0", "100000", "40", "58", "64"},
          Ipv6Texts{"0", "0", "40", "256", "64"}, Ipv6Texts{"0", "0", "40", "58", "999"}}) {
        EXPECT_FALSE(StoreIpv6Texts(refused, ip));
        EXPECT_EQ(std::memcmp(&ip, &before, sizeof ip), 0);
    }
}

// A refusal names the first refused box in the page's order, so the page can focus it; two
// refused boxes name the earlier one, and an accepted page names none.
TEST(SendPackFields, RefusalNamesTheFirstRefusedBox) {
    SendPacketParams params = InitialSendParams(nullptr);
    params.kind = SEND_PACKET_IPV4_UDP;
    struct Case {
        const char* what;
        std::function<PageCheck()> store;
        int refused;
    };
    const Case cases[] = {
        {"IPv4 TOS and TTL",
         [&] {
             return StoreIpv4Texts({"100", "46", "BEEF", "2", "256", "254"}, params.ipv4);
         },
         packctl::ipv4::kTos},
        {"IPv4 flags and protocol",
         [&] { return StoreIpv4Texts(Ipv4("46", "8", "128", "300"), params.ipv4); },
         packctl::ipv4::kFlags},
        {"IPv4 protocol",
         [&] { return StoreIpv4Texts(Ipv4("46", "2", "128", "300"), params.ipv4); },
         packctl::ipv4::kProtocol},
        {"IPv6 flow label and hop limit",
         [&] {
             return StoreIpv6Texts({"0", "100000", "40", "58", "999"}, params.ipv6);
         },
         packctl::ipv6::kFlowLabel},
        {"IPv6 hop limit",
         [&] {
             return StoreIpv6Texts({"0", "0", "40", "58", "999"}, params.ipv6);
         },
         packctl::ipv6::kHopLimit},
        {"TCP data offset and window",
         [&] { return StoreTcpTexts(Tcp("61", "80", "70000"), 0, params.tcp); },
         packctl::tcp::kDataOffset},
        {"TCP window", [&] { return StoreTcpTexts(Tcp("20", "80", "70000"), 0, params.tcp); },
         packctl::tcp::kWindow},
        {"TCP sequence and data offset",
         [&] {
             return StoreTcpTexts({"80", "80", "G", "1", "99", "8192", "0A0B"}, 0, params.tcp);
         },
         packctl::tcp::kSequence},
        {"UDP destination port and size",
         [&] {
             return StoreUdpTexts({"1", "x", "17"}, params);
         },
         packctl::transport::kDestinationPort},
        {"UDP size",
         [&] {
             return StoreUdpTexts({"1", "2", "1473"}, params);
         },
         packctl::udp::kDataSize},
        {"ICMP sequence",
         [&] {
             return StoreIcmpTexts({"1", "10000"}, SEND_PACKET_IPV4_ICMP, params.icmp);
         },
         packctl::icmp::kSequence},
        {"ICMP accepted",
         [&] {
             return StoreIcmpTexts({"1", "2"}, SEND_PACKET_IPV4_ICMP, params.icmp);
         },
         0},
    };
    for (const Case& c : cases) {
        const PageCheck check = c.store();
        EXPECT_EQ(check.refusedControl, c.refused) << c.what;
        EXPECT_EQ(static_cast<bool>(check), c.refused == 0) << c.what;
    }
}

TEST(SendPackFields, ParametersStartAndArpRequestIsFixed) {
    const uint8_t mac[6] = {2, 0, 0x5E, 1, 2, 3};
    const SendPacketParams params = InitialSendParams(mac);
    EXPECT_EQ(std::memcmp(params.mac.sourceMac, mac, 6), 0);
    EXPECT_EQ(params.ipv4.totalLength, 46);
    EXPECT_EQ(params.udp.dataSize, 18);
    EXPECT_EQ(params.kind, 0);
    EXPECT_EQ(params.ipv4.ttl, 0);

    SendArpParams arp;
    std::memset(&arp, 0xEE, sizeof arp);
    const uint8_t sender[4] = {10, 0, 0, 1};
    const uint8_t target[4] = {192, 168, 1, 1};
    StoreArpRequest(mac, sender, target, arp);
    EXPECT_EQ(arp.hardwareType, 1);
    EXPECT_EQ(arp.protocolType, 0x0800);
    EXPECT_EQ(arp.hardwareAddressLength, 6);
    EXPECT_EQ(arp.protocolAddressLength, 4);
    EXPECT_EQ(arp.operation, 1);
    EXPECT_EQ(std::memcmp(arp.targetMac, "\0\0\0\0\0\0", 6), 0);
    EXPECT_EQ(std::memcmp(arp.targetAddress, target, 4), 0);

    SendPacketParams unknown = params;
    unknown.kind = 9;
    uint8_t frame[SEND_FRAME_BUFFER_SIZE] = {};
    EXPECT_EQ(BuildSendFrame(unknown, frame), 0);
    EXPECT_TRUE(MacCellsComplete(6));
    EXPECT_FALSE(MacCellsComplete(5));
}

}  // namespace
