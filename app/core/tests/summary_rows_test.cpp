#include "core/decoder/summary_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/engine/engine_types.h"
#include "packet_records/packet_check_info.h"

namespace {

using namespace core;

std::unique_ptr<PacketEntry> Packet(const std::function<void(PacketCheckInfo&)>& classify,
                                    uint32_t length = 60, PacketTime time = {0x60000000, 0}) {
    PacketCheckInfo info{};
    classify(info);
    std::vector<uint8_t> frame(length);
    for (uint32_t i = 0; i < length; ++i)
        frame[i] = static_cast<uint8_t>(i + 1);
    return NewPacketEntry(info, time, frame.data(), length);
}

void Ip4Tcp(PacketCheckInfo& info) {
    info.frameKind = FRAME_ETHERNET_II;
    info.protocolCode = PROTO_IP;
    info.upperProtocol = 6;
    const uint8_t src[4] = {10, 0, 0, 1}, dst[4] = {192, 168, 1, 2};
    std::memcpy(info.srcIp, src, 4);
    std::memcpy(info.dstIp, dst, 4);
    info.srcPort = 40000;
    info.dstPort = 40001;
}

TEST(SummaryRowsTest, RowTexts) {
    struct Case {
        const char* name;
        std::function<void(PacketCheckInfo&)> classify;
        uint32_t length;
        SummaryColumn column;
        const char* expected;
    };
    auto none = [](PacketCheckInfo&) {};
    const Case cases[] = {
        {"all six TCP flags", [](PacketCheckInfo& i) { Ip4Tcp(i), i.subType = 0x3F; }, 60,
         COLUMN_TRANSPORT_PROTOCOL, "TCP URG=1 ACK=1 PSH=1 RST=1 SYN=1 FIN=1"},
        {"no TCP flag", [](PacketCheckInfo& i) { Ip4Tcp(i), i.subType = 0xC0; }, 60,
         COLUMN_TRANSPORT_PROTOCOL, "TCP URG=0 ACK=0 PSH=0 RST=0 SYN=0 FIN=0"},
        {"kind 5 frame type", [](PacketCheckInfo& i) { i.frameKind = 5; }, 60, COLUMN_FRAME_TYPE,
         "IEEE802.2(LLC)"},
        {"kind 5 network", [](PacketCheckInfo& i) { i.frameKind = 5; }, 60, COLUMN_NETWORK_PROTOCOL,
         "LLC"},
        {"unknown kind", none, 60, COLUMN_FRAME_TYPE, "Other"},
        {"ARP reply", [](PacketCheckInfo& i) { i.protocolCode = PROTO_ARP, i.subType = 2; }, 60,
         COLUMN_NETWORK_PROTOCOL, "ARP Reply"},
        {"ARP other operation",
         [](PacketCheckInfo& i) { i.protocolCode = PROTO_ARP, i.subType = 9; }, 60,
         COLUMN_NETWORK_PROTOCOL, "ARP"},
        {"IPv4 source", Ip4Tcp, 60, COLUMN_SOURCE_ADDRESS, "10.0.0.1"},
        {"IPv4 destination", Ip4Tcp, 60, COLUMN_DESTINATION_ADDRESS, "192.168.1.2"},
        {"unnamed port", Ip4Tcp, 60, COLUMN_SOURCE_SERVICE, "40000"},
        {"non-IP transport", none, 60, COLUMN_TRANSPORT_PROTOCOL, ""},
        {"ICMP in a fragment",
         [](PacketCheckInfo& i) { i.protocolCode = PROTO_IP_FRAGMENT, i.upperProtocol = 1; }, 60,
         COLUMN_TRANSPORT_PROTOCOL, "ICMP"},
        {"size", none, 1514, COLUMN_SIZE, "1514"},
        {"mark", [](PacketCheckInfo& i) { i.markFlag = 1; }, 60, COLUMN_MARK, "1"},
        {"destination MAC", none, 60, COLUMN_DESTINATION_MAC, "010203040506"},
        {"source MAC", none, 60, COLUMN_SOURCE_MAC, "0708090A0B0C"},
        {"5-byte frame destination", none, 5, COLUMN_DESTINATION_MAC, "0102030405"},
        {"5-byte frame source", none, 5, COLUMN_SOURCE_MAC, ""},
        {"9-byte frame source", none, 9, COLUMN_SOURCE_MAC, "070809"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowTimeState time;
        auto packet = Packet(c.classify, c.length);
        EXPECT_EQ(SummaryColumnText(c.column, *packet, 0, '0', time), c.expected);
    }
}

TEST(SummaryRowsTest, RowColours) {
    struct Case {
        std::function<void(PacketCheckInfo&)> classify;
        uint32_t colour;
    };
    const Case cases[] = {
        {Ip4Tcp, 0x800000},
        {[](PacketCheckInfo& i) { Ip4Tcp(i), i.checksumFlags = CHK_ERROR | CHK_TCP; }, 0x0000FF},
        {[](PacketCheckInfo& i) { i.protocolCode = PROTO_ARP, i.checksumFlags = CHK_ERROR; },
         0x0000FF},
        {[](PacketCheckInfo& i) { i.protocolCode = PROTO_IPV6, i.upperProtocol = 58; }, 0x800080},
        {[](PacketCheckInfo& i) { i.protocolCode = PROTO_IP_FRAGMENT, i.upperProtocol = 17; },
         0x008000},
        {[](PacketCheckInfo& i) { i.protocolCode = PROTO_IP, i.upperProtocol = 50; }, 0x606060},
        {[](PacketCheckInfo& i) { i.protocolCode = PROTO_RARP; }, 0x000080},
        {[](PacketCheckInfo& i) { i.protocolCode = PROTO_IPX; }, 0x008080},
        {[](PacketCheckInfo& i) { i.protocolCode = PROTO_NETBIOS; }, 0x808000},
        {[](PacketCheckInfo&) {}, 0x606060},
    };
    for (const Case& c : cases) {
        PacketCheckInfo info{};
        c.classify(info);
        EXPECT_EQ(RowColour(info), c.colour);
    }
}

TEST(SummaryRowsTest, TimeColumnKeepsItsStampsPerList) {
    auto at = [](uint32_t high, uint32_t low) {
        return Packet([](PacketCheckInfo&) {}, 60, {high, low});
    };
    // Day-number stamps across midnight: 23:59:59.900, then 00:00:00.100.
    auto late = at(100, 86399900), early = at(101, 100);
    SummaryTextStore list;
    list.Reset("1111111111 ", 2);
    list.FillRow(*late, 0);
    list.FillRow(*early, 1);
    EXPECT_EQ(list.Text(0, COLUMN_TIME, *late), "   0.000");
    EXPECT_EQ(list.Text(1, COLUMN_TIME, *early), "   0.200");
    EXPECT_EQ(list.Text(1, COLUMN_NO, *early), "2");

    // Each list keeps its own stamps: another list's fill between two rows changes nothing.
    auto a = at(0x60000000, 500000), b = at(0x60000001, 250000), back = at(0x60000000, 0);
    SummaryTextStore seconds, other;
    seconds.Reset("1", 3);
    other.Reset("2", 2);
    seconds.FillRow(*a, 0);
    other.FillRow(*b, 0);
    seconds.FillRow(*b, 1);
    other.FillRow(*back, 1);
    seconds.FillRow(*back, 2);
    EXPECT_EQ(seconds.Text(0, COLUMN_TIME, *a), "     0.000000");
    EXPECT_EQ(seconds.Text(1, COLUMN_TIME, *b), "     0.750000");
    // A stamp earlier than its base shows with a minus sign.
    EXPECT_EQ(seconds.Text(2, COLUMN_TIME, *back), "    -1.250000");
    EXPECT_EQ(other.Text(1, COLUMN_TIME, *back), "    -1.250000");

    // Row numbers start at 1 on every page; the first row of a page shows zero.
    seconds.Reset("1", 1);
    seconds.FillRow(*back, 0);
    EXPECT_EQ(seconds.Text(0, COLUMN_NO, *back), "1");
    EXPECT_EQ(seconds.Text(0, COLUMN_TIME, *back), "     0.000000");
}

TEST(SummaryRowsTest, ShownColumnsFollowTheSummarySettings) {
    EXPECT_EQ(ShownColumns("00000000000").size(), 2u);
    auto columns = ShownColumns("30100000010");
    EXPECT_EQ(columns, (std::vector<SummaryColumn>{COLUMN_MARK, COLUMN_NO, COLUMN_TIME,
                                                   COLUMN_DESTINATION_MAC, COLUMN_SOURCE_SERVICE}));
}

}  // namespace
