#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/line_store.h"
#include "dispatch/decoders.h"
#include "display_lines.h"
#include "frames.h"
#include "ip/ip_decoders.h"
#include "ip_test_support.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace iptest;

// A TCP header with `options` (a multiple of 4 bytes) after its fixed part.
Bytes TcpWithOptions(const Bytes& options, const Bytes& payload = {}) {
    Bytes header = tcp(1025, 80, 0x02);
    header[12] = static_cast<uint8_t>((20 + options.size()) / 4 << 4);
    return header + options + payload;
}

Bytes Tcp4Frame(const Bytes& segment, const Ipv4Header& header = {}) {
    return ethernet(0x0800, ipv4(header, segment));
}

std::vector<Line> TcpOptionLines(const Bytes& options) {
    return display::From(Section(Analyze(Tcp4Frame(TcpWithOptions(options))).lines, "TCP Header"),
                         "[Options]");
}

TEST(TcpDecoder, HeaderLinesWithoutOptions) {
    const Bytes frame = Tcp4Frame(tcp(1025, 80, 0x18));
    const auto got = Analyze(frame);
    const std::vector<Line> want = {
        {Banner("TCP Header [1025] --> [80]"), 48, 0, 34, 53, 5, 3},
        {"[Source Port] 1025 ", 111, 1, 34, 35, 5, 3},
        {"[Destination Port] 80 (WWW)", 111, 1, 36, 37, 5, 3},
        {"[Sequence No] 270544960 (0x10203040)", 111, 1, 38, 41, 5, 3},
        {"[Acknowledgment No] 0 (0x00000000)", 111, 1, 42, 45, 5, 3},
        {"[Data Offset] 20 (0x0014) byte(s)", 111, 1, 46, 46, 5, 3},
        {"[Flags] [URG] 0 [ACK] 1 [PSH] 1 [RST] 0 [SYN] 0 [FIN] 0", 111, 1, 47, 47, 5, 3},
        {"[Window] 64240 (0xFAF0) byte(s)", 111, 1, 48, 49, 5, 3},
        {ChecksumOk(frame, kTransport + kTcpChecksum), 111, 1, 50, 51, 5, 3},
        {"[Urgent Pointer] 0", 111, 1, 52, 53, 5, 3},
        {"[Options] None", 111, 1, 0, 0, 0, 0},
    };
    EXPECT_EQ(Section(got.lines, "TCP Header"), want);
    EXPECT_EQ(got.lines[got.result].text, want[0].text);
}

TEST(TcpDecoder, ChecksumVerdictsForBothVersions) {
    const Bytes v4 = Tcp4Frame(tcp(1025, 80, 0x18, filler(6)));
    const auto checksumOf = [](const Bytes& f) {
        return Section(Analyze(f).lines, "TCP Header")[8].text;
    };
    const std::string field = Hex4(get16(v4, kTransport + kTcpChecksum));
    EXPECT_EQ(checksumOf(flipped(v4, 56)), "[Checksum] 0x" + field + " (NG)");
    EXPECT_EQ(checksumOf(withField(v4, kTransport + kTcpChecksum, 0)), "[Checksum] None");
    EXPECT_EQ(
        checksumOf(Tcp4Frame(tcp(1025, 80, 0x18, filler(6)), {.flagsFragment = kMoreFragments})),
        "[Checksum] 0x" + field);
    const Bytes v6 = tcpIpv6();
    EXPECT_EQ(checksumOf(v6), ChecksumOk(v6, 54 + kTcpChecksum));
    EXPECT_EQ(checksumOf(flipped(v6, 80)),
              "[Checksum] 0x" + Hex4(get16(v6, 54 + kTcpChecksum)) + " (NG)");
    EXPECT_EQ(checksumOf(withField(v6, 54 + kTcpChecksum, 0)), "[Checksum] None");
}

// The "[Checksum]" line of the first section titled `title`.
std::string ChecksumLineOf(const Bytes& frame, const std::string& title) {
    for (const Line& line : Section(Analyze(frame).lines, title))
        if (line.text.rfind("[Checksum]", 0) == 0)
            return line.text;
    return "no checksum line";
}

// A frame that holds only part of what its IP length claims (cut at 1514, or by a snap length)
// gives no verdict on a checksum over the missing bytes; the headers it holds whole keep theirs.
TEST(TransportChecksum, NoVerdictOverBytesTheFrameDoesNotHold) {
    const Bytes longTcp = tcpIpv4(1600);
    const Bytes udp6 = ethernet(0x86DD, ipv6({.nextHeader = kUdp}, udp(546, 547, filler(30))));
    const Bytes withOptions =
        ethernet(0x0800, ipv4({.protocol = kUdp, .options = {1, 1, 1, 0}}, udp(67, 68, filler(8))));
    const auto field = [](const Bytes& frame, size_t at) {
        return "[Checksum] 0x" + Hex4(get16(frame, at));
    };
    struct Case {
        const char* name;
        Bytes frame;
        const char* section;
        std::string line;
    } cases[] = {
        {"whole TCP segment", tcpIpv4(100), "TCP Header",
         ChecksumOk(tcpIpv4(100), kTransport + kTcpChecksum)},
        {"whole TCP segment, wrong", flipped(tcpIpv4(100), kTransport + 25), "TCP Header",
         field(tcpIpv4(100), kTransport + kTcpChecksum) + " (NG)"},
        {"TCP cut at 1514", head(longTcp, 1514), "TCP Header",
         field(longTcp, kTransport + kTcpChecksum)},
        {"TCP cut at 1514, wrong", flipped(head(longTcp, 1514), 100), "TCP Header",
         field(longTcp, kTransport + kTcpChecksum)},
        {"IPv4 header of a cut frame", head(longTcp, 1514), "IP Header",
         ChecksumOk(longTcp, kIpChecksum)},
        {"UDP cut by a snap length", head(udpDns(), kTransport + 12), "UDP Header",
         field(udpDns(), kTransport + kUdpChecksum)},
        {"UDP cut, no checksum", head(withField(udpDns(), kTransport + kUdpChecksum, 0), 50),
         "UDP Header", "[Checksum] None"},
        {"ICMP cut", head(icmpEcho(), kTransport + 10), "ICMP Header",
         field(icmpEcho(), kTransport + kIcmpChecksum)},
        {"IPv4 header cut inside itself", head(withOptions, kIp + 22), "IP Header",
         field(withOptions, kIpChecksum)},
        {"whole UDP over IPv6", udp6, "UDP Header", ChecksumOk(udp6, kIp + 40 + kUdpChecksum)},
        {"UDP over IPv6 cut", head(udp6, udp6.size() - 10), "UDP Header",
         field(udp6, kIp + 40 + kUdpChecksum)},
        {"TCP over IPv6 cut", head(tcpIpv6(), tcpIpv6().size() - 4), "TCP Header",
         field(tcpIpv6(), kIp + 40 + kTcpChecksum)},
        {"ICMPv6 cut", head(icmpv6Echo(), icmpv6Echo().size() - 4), "ICMPv6 Header",
         field(icmpv6Echo(), kIp + 40 + kIcmpChecksum)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChecksumLineOf(c.frame, c.section), c.line) << c.name;
}

TEST(TcpDecoder, MssNopNopSackPermitted) {
    const std::vector<Line> want = {
        {"[Options]", 48, 1, 54, 61, 5, 3},
        {"[Kind] 2 (Maximum Segment Size = 1460 (0x05B4) byte(s))", 111, 2, 54, 57, 5, 3},
        {"[Kind] 1 (No-Operation)", 111, 2, 58, 58, 5, 3},
        {"[Kind] 1 (No-Operation)", 111, 2, 59, 59, 5, 3},
        {"[Kind] 4 (Sack-Permitted)", 111, 2, 60, 61, 5, 3},
    };
    EXPECT_EQ(TcpOptionLines({2, 4, 0x05, 0xB4, 1, 1, 4, 2}), want);
    EXPECT_EQ(Section(Analyze(Tcp4Frame(TcpWithOptions({2, 4, 0x05, 0xB4, 1, 1, 4, 2}))).lines,
                      "TCP Header")[5]
                  .text,
              "[Data Offset] 28 (0x001C) byte(s)");
}

TEST(TcpDecoder, EveryOptionKind) {
    const Bytes options =
        Bytes{3, 3, 7} + Bytes{8, 10, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFF} +
        Bytes{5, 10, 0, 0, 0x03, 0xE8, 0, 0, 0x07, 0xD0} + Bytes{6, 6, 1, 2, 3, 4} +
        Bytes{7, 6, 0x0A, 0x0B, 0x0C, 0x0D} + Bytes{0, 0, 0, 0, 0};
    const std::vector<Line> want = {
        {"[Options]", 48, 1, 54, 93, 5, 3},
        {"[Kind] 3 (Window Scale = 7)", 111, 2, 54, 56, 5, 3},
        {"[Kind]  8 (Timestamps)", 111, 2, 57, 58, 5, 3},
        {"[TS Value] 305419896 (0x12345678) ", 111, 2, 59, 62, 5, 3},
        {"[TS Echo Reply] 4294967295 (0xFFFFFFFF) ", 111, 2, 63, 66, 5, 3},
        {"[Kind] 5 (SACK) [Left Edge] 1000 [Right Edge] 2000", 111, 2, 67, 76, 5, 3},
        {"[Kind] 6 (Echo)", 111, 2, 77, 78, 5, 3},
        {"[Echo Data] 01 02 03 04 ", 111, 2, 77, 82, 5, 3},
        {"[Kind] 7 (Echo Reply)", 111, 2, 83, 84, 5, 3},
        {"[Reply Data] 0A 0B 0C 0D ", 111, 2, 83, 88, 5, 3},
        {"[Kind] 0 (End of option list)", 111, 2, 89, 89, 5, 3},
    };
    EXPECT_EQ(TcpOptionLines(options), want);
}

// The time stamps are unsigned 32-bit clocks, shown as such on both sides of 2^31.
TEST(TcpDecoder, TimestampsAreUnsigned) {
    struct Case {
        Bytes value;
        const char* text;
    } cases[] = {
        {{0x7F, 0xFF, 0xFF, 0xFF}, "2147483647 (0x7FFFFFFF) "},
        {{0x80, 0x00, 0x00, 0x00}, "2147483648 (0x80000000) "},
        {{0xCF, 0x6F, 0xD2, 0xCA}, "3480212170 (0xCF6FD2CA) "},
    };
    for (const Case& c : cases) {
        const std::vector<Line> lines =
            TcpOptionLines(Bytes{8, 10} + c.value + c.value + Bytes{0, 0});
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[2].text, std::string("[TS Value] ") + c.text);
        EXPECT_EQ(lines[3].text, std::string("[TS Echo Reply] ") + c.text);
    }
}

TEST(TcpDecoder, OptionWalkEndsOnBadLengthsUnknownKindsAndTheHeaderEnd) {
    struct Case {
        const char* name;
        Bytes options;
        std::vector<std::string> kinds;
    } cases[] = {
        {"SACK of length 0", {1, 5, 0, 1, 1, 1, 1, 1}, {"[Kind] 1 (No-Operation)"}},
        {"SACK too short for a block", {5, 6, 0, 0, 0, 1, 1, 1}, {}},
        {"unknown kind", {1, 30, 4, 1, 1, 1, 1, 1}, {"[Kind] 1 (No-Operation)"}},
        {"MSS cut by the header end",
         {1, 1, 2, 4},
         {"[Kind] 1 (No-Operation)", "[Kind] 1 (No-Operation)"}},
        {"timestamps cut by the header end",
         {1, 1, 8, 10, 0, 0, 0, 0},
         {"[Kind] 1 (No-Operation)", "[Kind] 1 (No-Operation)"}},
    };
    for (const auto& c : cases) {
        // Bytes after the header must never be taken as option bytes.
        const auto lines = display::From(
            Section(Analyze(Tcp4Frame(TcpWithOptions(c.options, filler(12, 0x02)))).lines,
                    "TCP Header"),
            "[Options]");
        const auto texts = Texts(lines);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()), c.kinds) << c.name;
    }
}

TEST(TcpDecoder, DataOffsetsOutsideTheSegment) {
    // Below 20: the fixed header is shown, the rest only dumped.
    Bytes low = Tcp4Frame(tcp(1025, 139, 0x18, filler(8)));
    low[kTransport + 12] = 0x30;
    const auto got = Analyze(low);
    const auto tcpLines = Section(got.lines, "TCP Header");
    EXPECT_EQ(tcpLines[0].last, 53);
    EXPECT_EQ(tcpLines[5].text, "[Data Offset] 12 (0x000C) byte(s)");
    EXPECT_EQ(tcpLines.back().text, "[Options] None");
    EXPECT_EQ(display::From(got.lines, "---[Data]")[0].first, 54);
    // Past the segment: the options that are there, nothing handed on.
    Bytes high = Tcp4Frame(TcpWithOptions({1, 1, 1, 1}));
    high[kTransport + 12] = 0xF0;
    const auto highLines = Analyze(high).lines;
    const auto options = display::From(Section(highLines, "TCP Header"), "[Options]");
    EXPECT_EQ(options[0], (Line{"[Options]", 48, 1, 54, 57, 5, 3}));
    EXPECT_EQ(options.size(), 5u);
    EXPECT_EQ(highLines.back().text, "[Kind] 1 (No-Operation)");
}

TEST(TcpDecoder, PayloadGoesOnAfterTheHeader) {
    const auto lines = Analyze(Tcp4Frame(TcpWithOptions({2, 4, 0x05, 0xB4}, filler(10)))).lines;
    const auto dump = display::From(lines, "---[Data]");
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0].text.substr(0, 30), "---[Data] 10 (0x000A) byte(s) ");
    EXPECT_EQ(dump[0].first, 58);
    EXPECT_EQ(dump[0].last, 67);
    const auto tiny = Analyze(Tcp4Frame(head(tcp(1, 2, 0), 19))).lines;
    EXPECT_TRUE(Section(tiny, "TCP Header").empty());
}

TEST(UdpDecoder, HeaderLinesThenTheDataDump) {
    const Bytes frame = ethernet(0x0800, ipv4({.protocol = kUdp}, udp(5000, 5001, filler(10))));
    const auto got = Analyze(frame);
    const std::vector<Line> want = {
        {Banner("UDP Header [5000] --> [5001]"), 49, 0, 34, 41, 6, 3},
        {"[Source Port] 5000 ", 112, 1, 34, 35, 6, 3},
        {"[Destination Port] 5001 ", 112, 1, 36, 37, 6, 3},
        {"[Data Length] 18 (0x0012) byte(s)", 112, 1, 38, 39, 6, 3},
        {ChecksumOk(frame, kTransport + kUdpChecksum), 112, 1, 40, 41, 6, 3},
    };
    EXPECT_EQ(Section(got.lines, "UDP Header"), want);
    EXPECT_EQ(got.lines[got.result].text, want[0].text);
    const auto dump = display::From(got.lines, "---[Data]");
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0].first, 42);
    EXPECT_EQ(dump[0].last, 51);
}

TEST(UdpDecoder, LengthFieldEndsWhatIsHandedOn) {
    // Bytes after the datagram, inside the IPv4 total length, are not the application's.
    const Bytes query = ethernet(0x0800, ipv4({.protocol = kUdp}, udp(5353, 53, dnsQuery())));
    const auto empty = Analyze(withField(query, kTransport + 4, 8)).lines;
    EXPECT_EQ(empty.back().text, Section(empty, "UDP Header")[4].text);
    EXPECT_EQ(Analyze(withField(query, kTransport + 4, 3)).lines.back().text, empty.back().text);
    const Bytes data = ethernet(0x0800, ipv4({.protocol = kUdp}, udp(5000, 5001, filler(10))));
    const auto dump =
        display::From(Analyze(withField(data, kTransport + 4, 12)).lines, "---[Data]");
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0].text.substr(0, 29), "---[Data] 4 (0x0004) byte(s) ");
    EXPECT_EQ(dump[0].first, 42);
    EXPECT_EQ(dump[0].last, 45);
}

TEST(UdpDecoder, ChecksumZeroIsNoneAndOtherVerdicts) {
    const Bytes v4 = udpDns();
    const auto checksumOf = [](const Bytes& f) {
        return Section(Analyze(f).lines, "UDP Header")[4].text;
    };
    EXPECT_EQ(checksumOf(withField(v4, kTransport + kUdpChecksum, 0)), "[Checksum] None");
    EXPECT_EQ(checksumOf(flipped(v4, 50)),
              "[Checksum] 0x" + Hex4(get16(v4, kTransport + kUdpChecksum)) + " (NG)");
    const Bytes v6 = ethernet(0x86DD, ipv6({.nextHeader = kUdp}, udp(5000, 5001, filler(5))));
    EXPECT_EQ(checksumOf(v6), ChecksumOk(v6, 54 + kUdpChecksum));
    EXPECT_EQ(checksumOf(withField(v6, 54 + kUdpChecksum, 0)), "[Checksum] None");
    const Bytes first = ethernet(
        0x0800, ipv4({.protocol = kUdp, .flagsFragment = kMoreFragments}, udp(1, 2, filler(4))));
    EXPECT_EQ(checksumOf(first), "[Checksum] 0x" + Hex4(get16(first, kTransport + kUdpChecksum)));
}

// The datagram's own length bounds the checksum when it is at least 8 and within the IPv4
// payload; otherwise the whole payload counts.
TEST(UdpDecoder, ChecksumCoversTheLengthFieldOrElseTheIpv4Payload) {
    const Bytes data = filler(10), trailer = filler(6, 0x70);
    const Bytes shortDatagram = udpIpv4Covering(18, data, trailer, 18);
    const struct {
        const char* name;
        Bytes frame;
        const char* verdict;
    } cases[] = {
        {"length 18 of 24", shortDatagram, "(OK)"},
        {"bytes after the datagram are not covered", flipped(shortDatagram, kTransport + 20),
         "(OK)"},
        {"length 18 of 24, summed over 24", udpIpv4Covering(18, data, trailer, 24), "(NG)"},
        {"length 8, the header alone", udpIpv4Covering(8, data, trailer, 8), "(OK)"},
        {"length equal to the payload", udpIpv4Covering(24, data, trailer, 24), "(OK)"},
        {"length below 8", udpIpv4Covering(7, data, trailer, 24), "(OK)"},
        {"length past the payload", udpIpv4Covering(25, data, trailer, 24), "(OK)"},
        {"length past the payload, summed over it", udpIpv4Covering(25, data, trailer, 25), "(NG)"},
    };
    for (const auto& c : cases) {
        const auto udp = Section(Analyze(c.frame).lines, "UDP Header");
        ASSERT_EQ(udp.size(), 5u) << c.name;
        EXPECT_EQ(udp[4].text, "[Checksum] 0x" + Hex4(get16(c.frame, kTransport + kUdpChecksum)) +
                                   " " + c.verdict)
            << c.name;
        EXPECT_EQ(udp[4].first, 40) << c.name;
        EXPECT_EQ(udp[4].last, 41) << c.name;
    }
}

TEST(UdpDecoder, SevenBytesAreOnlyDumped) {
    const auto lines =
        Analyze(ethernet(0x0800, ipv4({.protocol = kUdp}, head(udp(1, 2), 7)))).lines;
    EXPECT_TRUE(Section(lines, "UDP Header").empty());
    EXPECT_EQ(display::From(lines, "---[Data]")[0].text.substr(0, 29),
              "---[Data] 7 (0x0007) byte(s) ");
}

// A decoder whose own line cannot be made stops. Memory that runs out stays out, so only the
// number of failures reported tells: at most a separator, a banner and the first field of one
// header fail before a decoder gives up on the frame.
TEST(IpFamily, OutOfMemoryStopsTheDecoderThatHitIt) {
    const std::vector<Bytes> frames = {
        Tcp4Frame(TcpWithOptions({2, 4, 0x05, 0xB4}, filler(10))),
        ethernet(0x86DD, ipv6({.nextHeader = kTcp, .hopByHopUnits = 1}, tcp(1025, 443, 0x02))),
        ethernet(0x0800, ipv4({.protocol = kIcmp}, icmp(8, 0, filler(8)))),
        ethernet(0x0800, ipv4({.protocol = kUdp, .options = {1, 1, 1, 0}}, udp(5000, 5001))),
        arpRequest(),
    };
    for (const auto& frame : frames) {
        const size_t all = Analyze(frame).lines.size();
        for (size_t made = 5; made < all; ++made) {
            win_testing::ScriptedPresenter presenter;
            protodec::testing::FailLineAllocationsAfter(static_cast<int>(2 * made));
            const auto got = Analyze(frame);
            protodec::testing::FailLineAllocationsAfter(-1);
            EXPECT_EQ(got.lines.size(), made);
            EXPECT_GE(presenter.shown().size(), 1u);
            EXPECT_LE(presenter.shown().size(), 3u) << "after " << made << " lines";
        }
    }
}

}  // namespace
