#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aliasdb/alias_store.h"
#include "display_lines.h"
#include "frames.h"
#include "ip_test_support.h"

namespace {

using namespace iptest;

Bytes Icmp6Frame(const Bytes& message, const Ipv6Header& header = {.nextHeader = kIcmpv6}) {
    return ethernet(0x86DD, ipv6(header, message));
}

// The ICMPv6 message at offset 54 of an Ethernet frame without extension headers.
constexpr size_t kIcmp6 = 54;

const Ip6 kTarget = kDstIp6;

Bytes NeighborSolicitation() {
    return Bytes{135, 0, 0, 0, 0, 0, 0, 0} + bytesOf(kTarget) + Bytes{1, 1} + bytesOf(kSrcMac);
}

TEST(Ipv6Decoder, HeaderLinesAndNeighborSolicitationWithItsLinkLayerOption) {
    const Bytes frame = Icmp6Frame(NeighborSolicitation());
    const auto got = Analyze(frame);
    const std::vector<Line> ipv6 = {
        {Banner("IPv6 Header [...0000:0000:0000:0001] --> [...0000:0000:0000:0002]"), 45, 0, 14, 53,
         1, 3},
        {"[Version] 6", 108, 1, 14, 14, 1, 3},
        {"[Traffic Class] 0", 108, 1, 14, 15, 1, 3},
        {"[Flow Label] 0 (0x00000000)", 108, 1, 15, 17, 1, 3},
        {"[Payload length] 32 (0x0020) byte(s)", 108, 1, 18, 19, 1, 3},
        {"[Next Header] 58 (ICMPv6)", 108, 1, 20, 20, 1, 3},
        {"[Hop Limit] 64 hop(s)", 108, 1, 21, 21, 1, 3},
        {"[Source Address] 2001:DB8::1 ", 108, 1, 22, 37, 1, 3},
        {"[Destination Address] 2001:DB8::2 ", 108, 1, 38, 53, 1, 3},
    };
    EXPECT_EQ(Section(got.lines, "IPv6 Header"), ipv6);
    const std::vector<Line> icmp6 = {
        {Banner("ICMPv6 Header (Neighbor Solicitation)"), 46, 0, 54, 85, 2, 3},
        {"[Type] 135 (Neighbor Solicitation)", 109, 1, 54, 54, 2, 3},
        {"[Code] 0 ", 109, 1, 55, 55, 2, 3},
        {ChecksumOk(frame, kIcmp6 + 2), 109, 1, 56, 57, 2, 3},
        {"[Target Address] 2001:DB8:0:0:0:0:0:2", 109, 1, 62, 77, 2, 3},
        {"[Option Type] 1 (Source Link-Layer Address)", 109, 1, 78, 78, 2, 3},
        {"[Option Length] 8 byte(s)", 109, 1, 79, 79, 2, 3},
        {"[Link-Layer Address] 0066778899AA", 109, 1, 80, 85, 2, 3},
    };
    EXPECT_EQ(Section(got.lines, "ICMPv6 Header"), icmp6);
    EXPECT_EQ(got.lines.back().text, icmp6.back().text);
    EXPECT_EQ(got.lines[got.result].text, icmp6[0].text);
}

TEST(Ipv6Decoder, TrafficClassFlowLabelAndAliases) {
    const Ipv6Header header{.nextHeader = kIcmpv6,
                            .dst = {0x20, 0x01, 0x0D, 0xB8, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33,
                                    0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
    Bytes frame = Icmp6Frame(icmp(128, 0), header);
    frame[14] = 0x6A;
    frame[15] = 0xBC;
    frame[16] = 0xDE;
    frame[17] = 0xF1;
    const char* longAddress = "2001:DB8:1111:2222:3333:4444:5555:6666";  // 38 characters
    auto& aliases = tw::alias::Aliases();
    aliases.ip6s.add({"2001:DB8::1", "lab-a"});
    aliases.ip6s.add({longAddress, "abcdefghijklmnopqrstuv"});  // 38 + 22 > 59: not shown
    const auto lines = Section(Analyze(frame).lines, "IPv6 Header");
    aliases.ip6s.reset();
    aliases.ip6s.add({longAddress, "abcdefghijklmnopqrstu"});
    const auto fits = Section(Analyze(frame).lines, "IPv6 Header");
    aliases.ip6s.reset();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].text,
              Banner("IPv6 Header [...0000:0000:0000:0001] --> [...3333:4444:5555:6666]"));
    EXPECT_EQ(lines[2].text, "[Traffic Class] 171");
    EXPECT_EQ(lines[3].text, "[Flow Label] 843505 (0x000CDEF1)");
    EXPECT_EQ(lines[7].text, "[Source Address] 2001:DB8::1 (lab-a)");
    EXPECT_EQ(lines[8].text, "[Destination Address] " + std::string(longAddress) + " ");
    EXPECT_EQ(fits[8].text,
              "[Destination Address] " + std::string(longAddress) + " (abcdefghijklmnopqrstu)");
}

TEST(Ipv6Decoder, ZeroRunAtTheStartOrTheEndIsWrittenAsTwoColons) {
    const Ipv6Header header{.nextHeader = kIcmpv6,
                            .src = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                            .dst = {0xFE, 0x80}};
    auto& aliases = tw::alias::Aliases();
    aliases.ip6s.add({":1", "loopback"});  // the alias file's own form of ::1
    const auto lines = Section(Analyze(Icmp6Frame(icmp(128, 0), header)).lines, "IPv6 Header");
    aliases.ip6s.reset();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7].text, "[Source Address] ::1 (loopback)");
    EXPECT_EQ(lines[8].text, "[Destination Address] FE80:: ");
}

TEST(Ipv6Decoder, HopByHopHeaderThenTcpWithItsPseudoHeader) {
    const Bytes frame =
        ethernet(0x86DD, ipv6({.nextHeader = kTcp, .hopByHopUnits = 1}, tcp(1025, 443, 0x02)));
    const auto got = Analyze(frame);
    const auto ipv6 = Section(got.lines, "IPv6 Header");
    ASSERT_EQ(ipv6.size(), 12u);
    EXPECT_EQ(ipv6[5].text, "[Next Header] 0 (Hop-by-Hop Options)");
    const std::vector<Line> hopByHop = {
        {"--- Hop-by-Hop Options header ------------", 108, 1, 54, 61, 1, 3},
        {"[Next Header] 6 (TCP)", 108, 1, 54, 54, 1, 3},
        {"[Next Header Length] 0 (0 byte(s))", 108, 1, 55, 55, 1, 3},
    };
    EXPECT_EQ(std::vector<Line>(ipv6.begin() + 9, ipv6.end()), hopByHop);
    const auto tcpLines = Section(got.lines, "TCP Header");
    ASSERT_GE(tcpLines.size(), 9u);
    EXPECT_EQ(tcpLines[0].first, 62);
    EXPECT_EQ(tcpLines[8], (Line{ChecksumOk(frame, 62 + kTcpChecksum), 111, 1, 78, 79, 5, 3}));
}

TEST(Ipv6Decoder, HopByHopHeadersAreWalkedForwardToTheEnd) {
    // Each header names another Hop-by-Hop header after it: the walk passes 8 bytes a time.
    Bytes chain;
    for (int i = 0; i < 5; ++i)
        chain = chain + Bytes{0, 0, 1, 4, 0, 0, 0, 0};
    const auto lines = Analyze(ethernet(0x86DD, ipv6({.nextHeader = 0}, chain))).lines;
    int headers = 0;
    int32_t last = 0;
    for (const auto& line : lines) {
        if (line.text.rfind("--- Hop-by-Hop", 0) == 0) {
            ++headers;
            EXPECT_GT(line.first, last);
            last = line.first;
        }
    }
    EXPECT_EQ(headers, 5);
    EXPECT_EQ(lines.back().text, "[Next Header Length] 0 (0 byte(s))");
    // A length past the payload ends it there.
    const auto longer =
        Analyze(ethernet(0x86DD, ipv6({.nextHeader = 0}, Bytes{17, 9, 1, 4, 0, 0, 0, 0, 1, 2})))
            .lines;
    EXPECT_EQ(longer.back().text, "[Next Header Length] 9 (72 byte(s))");
    EXPECT_EQ(Section(longer, "IPv6 Header")[9].last, 63);
}

TEST(Ipv6Decoder, PayloadLengthBoundsTheNextHeader) {
    Bytes frame =
        padded(ethernet(0x86DD, ipv6({.nextHeader = kUdp}, udp(5000, 5001, filler(2)))), 80);
    const auto lines = Analyze(frame).lines;
    EXPECT_EQ(lines.back().last, 63);  // the 2 bytes after the UDP header, not the padding
    const auto shortIpv6 = Analyze(head(frame, 14 + 39)).lines;
    EXPECT_TRUE(Section(shortIpv6, "IPv6 Header").empty());
}

TEST(Icmp6Decoder, EchoRequestAndItsChecksumVerdicts) {
    const Bytes frame = icmpv6Echo();
    const auto lines = Analyze(frame).lines;
    const std::vector<std::string> want = {
        Banner("ICMPv6 Header (Echo Request)"),
        "[Type] 128 (Echo Request)",
        "[Code] 0 ",
        ChecksumOk(frame, kIcmp6 + 2),
        "[ID] 4660 (0x1234)",
        "[Sequence No] 1 (0x0001)",
    };
    const auto icmp6 = Section(lines, "ICMPv6 Header");
    EXPECT_EQ(Texts(icmp6), want);
    EXPECT_EQ(icmp6[0].last, 61);
    EXPECT_EQ(display::From(lines, "---[Data]")[0].first, 62);
    EXPECT_EQ(Section(Analyze(withField(frame, kIcmp6 + 2, 0)).lines, "ICMPv6 Header")[3].text,
              "[Checksum] None");
    EXPECT_EQ(Section(Analyze(flipped(frame, 70)).lines, "ICMPv6 Header")[3].text,
              "[Checksum] 0x" + Hex4(get16(frame, kIcmp6 + 2)) + " (NG)");
}

TEST(Icmp6Decoder, CorrectChecksumIsOkWhenPseudoHeaderAndMessageEachSumToAllOnes) {
    // A destination chosen so that the pseudo header sums to 0xFFFF: then the message sums to
    // 0xFFFF too, and only one sum over both tells that the checksum is right.
    Ipv6Header header{.nextHeader = kIcmpv6};
    const Bytes message = icmp(128, 0, filler(8));
    header.dst[15] = 0;
    header.dst[14] = 0;
    uint32_t sum = referenceSum(ipv6PseudoHeader(header, message.size()));
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    const uint16_t last = static_cast<uint16_t>(0xFFFF - sum);
    header.dst[14] = static_cast<uint8_t>(last >> 8);
    header.dst[15] = static_cast<uint8_t>(last);
    ASSERT_EQ(referenceChecksum(ipv6PseudoHeader(header, message.size())), 0);
    const Bytes frame = Icmp6Frame(message, header);
    EXPECT_EQ(Section(Analyze(frame).lines, "ICMPv6 Header")[3].text,
              ChecksumOk(frame, kIcmp6 + 2));
}

TEST(Icmp6Decoder, CodesByTypeAndListenerMessages) {
    EXPECT_EQ(Section(Analyze(Icmp6Frame(icmp(1, 4, filler(40)))).lines, "ICMPv6 Header")[2].text,
              "[Code] 4 (Port Unreachable)");
    EXPECT_EQ(Section(Analyze(Icmp6Frame(icmp(3, 1, filler(40)))).lines, "ICMPv6 Header")[2].text,
              "[Code] 1 (fragment reassembly time exceeded)");
    EXPECT_EQ(Section(Analyze(Icmp6Frame(icmp(4, 2, filler(40)))).lines, "ICMPv6 Header")[2].text,
              "[Code] 2 (unrecognized IPv6 option encountered)");
    const Bytes group = {0xFF, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3};
    const Bytes report = Bytes{131, 0, 0, 0} + be16(250) + be16(0) + group;
    const auto lines = Section(Analyze(Icmp6Frame(report)).lines, "ICMPv6 Header");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], (Line{"[Maximun Response Delay] 250 msec", 109, 1, 58, 59, 2, 3}));
    EXPECT_EQ(lines[5], (Line{"[Multicast Address] FF05:0:0:0:0:0:1:3", 109, 1, 62, 77, 2, 3}));
    EXPECT_EQ(lines[0].last, 77);
}

Bytes RouterAdvertisement(const Bytes& options) {
    return Bytes{134, 0, 0, 0, 64, 0xC0} + be16(1800) + be16(0) + be16(30000) + be16(0) +
           be16(1000) + options;
}

const Bytes kLinkLayerOption = Bytes{1, 1} + bytesOf(kSrcMac);
const Bytes kMtuOption = Bytes{5, 1, 0, 0, 0, 0, 0x05, 0xDC};
const Bytes kPrefixOption =
    Bytes{3, 4, 64, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 9, 0x3A, 0x80, 0, 0, 0, 0} +
    Bytes{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(Icmp6Decoder, RouterAdvertisementWithThreeOptions) {
    const auto lines = Section(
        Analyze(Icmp6Frame(RouterAdvertisement(kLinkLayerOption + kMtuOption + kPrefixOption)))
            .lines,
        "ICMPv6 Header");
    const std::vector<Line> want = {
        {"[Cur Hop Limit] 64", 109, 1, 58, 58, 2, 3},
        {"[M] 1 [O] 1", 109, 1, 59, 59, 2, 3},
        {"[Router Lifetime] 1800 sec", 109, 1, 60, 61, 2, 3},
        {"[Reachable Time] 30000 msec", 109, 1, 62, 65, 2, 3},
        {"[Retrans Timer] 1000 msec", 109, 1, 66, 69, 2, 3},
        {"[Option Type] 1 (Source Link-Layer Address)", 109, 1, 70, 70, 2, 3},
        {"[Option Length] 8 byte(s)", 109, 1, 71, 71, 2, 3},
        {"[Link-Layer Address] 0066778899AA", 109, 1, 72, 77, 2, 3},
        {"[Option Type] 5 (MTU)", 109, 1, 78, 78, 2, 3},
        {"[Option Length] 8 byte(s)", 109, 1, 79, 79, 2, 3},
        {"[MTU] 1500 (0x05DC) byte(s)", 109, 1, 82, 85, 2, 3},
        {"[Option Type] 3 (Prefix Information)", 109, 1, 86, 86, 2, 3},
        {"[Option Length] 32 byte(s)", 109, 1, 87, 87, 2, 3},
        {"[Prefix Length] 64 byte(s)", 109, 1, 88, 88, 2, 3},
        {"[L] 1 [A] 1", 109, 1, 89, 89, 2, 3},
        {"[Valid Lifetime] 0xffffffff (infinity)", 109, 1, 90, 93, 2, 3},
        {"[Preferred Lifetime] 604800 sec", 109, 1, 94, 97, 2, 3},
        {"[Prefix] 2001:DB8:0:0:0:0:0:0", 109, 1, 102, 117, 2, 3},
    };
    ASSERT_EQ(lines.size(), 4 + want.size());
    EXPECT_EQ(std::vector<Line>(lines.begin() + 4, lines.end()), want);
    EXPECT_EQ(lines[0].last, 117);
}

TEST(Icmp6Decoder, OptionWalkEndsOnLengthZeroAndDumpsUnknownTypes) {
    const Bytes zero = Bytes{1, 0, 0, 0, 0, 0, 0, 0};
    const auto stopped = Texts(Section(
        Analyze(Icmp6Frame(RouterAdvertisement(kLinkLayerOption + zero + kMtuOption))).lines,
        "ICMPv6 Header"));
    ASSERT_EQ(stopped.size(), 4u + 5 + 3 + 2);
    EXPECT_EQ(stopped[12], "[Option Type] 1 (Source Link-Layer Address)");
    EXPECT_EQ(stopped.back(), "[Option Length] 0 byte(s)");

    const auto unknown =
        Analyze(Icmp6Frame(RouterAdvertisement(kLinkLayerOption + Bytes{99, 1, 1, 2, 3, 4, 5, 6} +
                                               kMtuOption)))
            .lines;
    EXPECT_FALSE(HasText(unknown, "[Option Type] 5 (MTU)"));
    const auto dump = display::From(unknown, "---[Data] 16 (0x0010) byte(s)");
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0].first, 78);
}

TEST(Icmp6Decoder, LongLinkLayerAndRedirectedHeaderOptionsAreDataBlocks) {
    const Bytes longAddress = Bytes{2, 2} + filler(14);
    const Bytes message = Bytes{136, 0, 0, 0, 0x60, 0, 0, 0} + bytesOf(kTarget) + longAddress +
                          Bytes{4, 1, 0, 0, 0, 0, 0, 0};
    const auto lines = Section(Analyze(Icmp6Frame(message)).lines, "ICMPv6 Header");
    const auto texts = Texts(lines);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(texts[4], "[R] 0 [S] 1 [O] 1");
    EXPECT_EQ(texts[5], "[Target Address] 2001:DB8:0:0:0:0:0:2");
    EXPECT_EQ(texts[6], "[Option Type] 2 (Target Link-Layer Address)");
    EXPECT_EQ(texts[7], "[Option Length] 16 byte(s)");
    EXPECT_EQ(lines[8].image, 46u);
    EXPECT_EQ(lines[8].level, 1u);
    EXPECT_EQ(texts[8].substr(0, 30), "---[Data] 14 (0x000E) byte(s) ");
    EXPECT_EQ(lines[8].first, 80);
    EXPECT_EQ(lines[8].last, 93);
    EXPECT_EQ(lines[9], (Line{lines[9].text, 109, 2, 80, 93, 2, 3}));
    EXPECT_EQ(texts[10], "[Option Type] 4 (Redirected Header)");
    EXPECT_EQ(texts[12].substr(0, 29), "---[Data] 6 (0x0006) byte(s) ");
    EXPECT_EQ(lines[13].first, 96);
}

TEST(Icmp6Decoder, FieldsAreShownOnlyWhereTheMessageHoldsThem) {
    // A redirect cut after its target address: no destination line, no options.
    const Bytes redirect = Bytes{137, 0, 0, 0, 0, 0, 0, 0} + bytesOf(kTarget) + Bytes(8, 0);
    const auto lines = Texts(Section(Analyze(Icmp6Frame(redirect)).lines, "ICMPv6 Header"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "[Target Address] 2001:DB8:0:0:0:0:0:2");
    // Seven bytes: only a dump.
    const auto tiny = Analyze(Icmp6Frame(head(icmp(128, 0), 7))).lines;
    EXPECT_TRUE(Section(tiny, "ICMPv6 Header").empty());
}

TEST(Ipv6Family, EveryFrameDecodesAtEveryShorterLength) {
    const std::vector<Bytes> all = {
        Icmp6Frame(NeighborSolicitation()),
        Icmp6Frame(RouterAdvertisement(kLinkLayerOption + kMtuOption + kPrefixOption)),
        Icmp6Frame(Bytes{137, 0, 0, 0, 0, 0, 0, 0} + bytesOf(kTarget) + bytesOf(kTarget) +
                   Bytes{4, 1, 0, 0, 0, 0, 0, 0}),
        Icmp6Frame(Bytes{131, 0, 0, 0, 0, 0, 0, 0} + bytesOf(kTarget)),
        ethernet(0x86DD,
                 ipv6({.nextHeader = kTcp, .hopByHopUnits = 2}, tcp(1025, 443, 0x02, filler(4)))),
        ethernet(0x86DD, ipv6({.nextHeader = kUdp}, udp(53, 5353, filler(12)))),
        icmpv6Echo(),
    };
    for (const auto& frame : all)
        iptest::ExpectSafeAtEveryLength(frame);
}

}  // namespace
