#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_lines.h"
#include "frames.h"
#include "ip_test_support.h"

namespace {

using namespace iptest;

constexpr Ip4 kHostA = {192, 168, 0, 1};
constexpr Ip4 kHostB = {192, 168, 0, 2};
constexpr uint8_t kIgmp = 2;

// A dump banner as the data dumps make it: the label from column 3, " ASCII " at 62.
std::string DumpBanner(const std::string& label) {
    std::string text(75, '-');
    text.replace(3, label.size(), label);
    text.replace(62, 7, " ASCII ");
    return text;
}

Bytes TcpFrame(Ipv4Header header = {.src = kHostA, .dst = kHostB}, size_t payload = 0) {
    return ethernet(0x0800, ipv4(header, tcp(1025, 80, 0x18, filler(payload))));
}

Bytes IcmpFrame(uint8_t type, uint8_t code, const Bytes& rest, uint16_t flags = 0) {
    return ethernet(0x0800,
                    ipv4({.protocol = kIcmp, .flagsFragment = flags}, icmp(type, code, rest)));
}

// An ICMP message of exactly these bytes (checksum filled in).
Bytes RawIcmpFrame(const Bytes& message) {
    return ethernet(0x0800, ipv4({.protocol = kIcmp}, message));
}

Bytes IgmpFrame(Bytes message) {
    put16(message, 2, 0);
    put16(message, 2, referenceChecksum(message));
    return ethernet(0x0800, ipv4({.protocol = kIgmp}, message));
}

TEST(Ipv4Decoder, TwentyByteHeaderShowsEveryFieldAndNoOptions) {
    const Bytes frame = TcpFrame();
    const auto got = Analyze(frame);
    const std::string checksum = Hex4(get16(frame, kIpChecksum));
    const std::vector<Line> want = {
        {Banner("IP Header [192.168.0.1] --> [192.168.0.2]"), 47, 0, 14, 33, 4, 3},
        {"[Version] 4", 110, 1, 14, 14, 4, 3},
        {"[Header Length] 20 (0x14) byte(s)", 110, 1, 14, 14, 4, 3},
        {"[Precedence] 0 (Routine)", 110, 1, 15, 15, 4, 3},
        {"[Type of Service] 0 (Normal)", 110, 1, 15, 15, 4, 3},
        {"[Total Length] 40 (0x0028) byte(s)", 110, 1, 16, 17, 4, 3},
        {"[ID] 1234 (0x04D2)", 110, 1, 18, 19, 4, 3},
        {"[Flags] [Don't Fragment] 0 [More Fragments] 0", 110, 1, 20, 21, 4, 3},
        {"[Fragment offset] 0 (0x0000) byte(s)", 110, 1, 20, 21, 4, 3},
        {"[TTL] 64 seconds/hops", 110, 1, 22, 22, 4, 3},
        {"[Protocol] 6 (TCP)", 110, 1, 23, 23, 4, 3},
        {"[Checksum] 0x" + checksum + " (OK)", 110, 1, 24, 25, 4, 3},
        {"[Destination Address] 192.168.0.2 ", 110, 1, 30, 33, 4, 3},
        {"[Source Address] 192.168.0.1 ", 110, 1, 26, 29, 4, 3},
        {"[Option] None", 110, 1, 0, 0, 0, 0},
    };
    EXPECT_EQ(Section(got.lines, "IP Header"), want);
    EXPECT_EQ(got.lines[9], Separator());
    // 20 bytes less than the datagram go to TCP: its header and nothing after it.
    const auto tcpLines = Section(got.lines, "TCP Header");
    ASSERT_FALSE(tcpLines.empty());
    EXPECT_EQ(tcpLines.front().first, 34);
    EXPECT_EQ(got.lines.back().text, "[Options] None");
}

TEST(Ipv4Decoder, PrecedenceAndTypeOfService) {
    struct Case {
        uint8_t tos;
        const char* precedence;
        const char* service;
    } cases[] = {
        {0xB8, "[Precedence] 5 (CRITIC/ECP)",
         "[TOS] [Delay] 1 [Throughput] 1 [Reliablity] 0 [Cost] 0"},
        {0x1E, "[Precedence] 0 (Routine)", "[Type of Service] 15 (Max Security)"},
        {0xE2, "[Precedence] 7 (Network Control)",
         "[TOS] [Delay] 0 [Throughput] 0 [Reliablity] 0 [Cost] 1"},
        {0x24, "[Precedence] 1 (Priority)",
         "[TOS] [Delay] 0 [Throughput] 0 [Reliablity] 1 [Cost] 0"},
    };
    for (const auto& c : cases) {
        Bytes frame = TcpFrame();
        frame[kIp + 1] = c.tos;
        const auto lines = Section(Analyze(frame).lines, "IP Header");
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[3].text, c.precedence);
        EXPECT_EQ(lines[4].text, c.service);
    }
}

TEST(Ipv4Decoder, ChecksumVerdicts) {
    const Bytes frame = TcpFrame();
    const uint16_t good = get16(frame, kIpChecksum);
    const auto lineOf = [](const Bytes& f) { return Section(Analyze(f).lines, "IP Header")[11]; };
    EXPECT_EQ(lineOf(withField(frame, kIpChecksum, 0)),
              (Line{"[Checksum] None", 110, 1, 24, 25, 4, 3}));
    const uint16_t bad = good ^ 0x0101;
    EXPECT_EQ(lineOf(withField(frame, kIpChecksum, bad)).text,
              "[Checksum] 0x" + Hex4(bad) + " (NG)");
    // A header length of 60 with 46 bytes captured: no verdict over bytes that are not there.
    Bytes cut = padded(frame);
    cut[kIp] = 0x4F;
    EXPECT_EQ(lineOf(cut), (Line{"[Checksum] 0x" + Hex4(good), 110, 1, 24, 25, 4, 3}));
}

TEST(Ipv4Decoder, FlagsAndFragmentOffset) {
    const auto lines =
        Section(Analyze(TcpFrame({.src = kHostA, .dst = kHostB, .flagsFragment = 0x4000})).lines,
                "IP Header");
    EXPECT_EQ(lines[7].text, "[Flags] [Don't Fragment] 1 [More Fragments] 0");
    EXPECT_EQ(lines[8].text, "[Fragment offset] 0 (0x0000) byte(s)");
}

TEST(Ipv4Decoder, NonFirstFragmentIsShownAsFragmentData) {
    const Bytes frame =
        ethernet(0x0800, ipv4({.protocol = kUdp, .flagsFragment = 0x2003}, filler(16)));
    const auto got = Analyze(frame);
    const auto ip = Section(got.lines, "IP Header");
    EXPECT_EQ(ip[7].text, "[Flags] [Don't Fragment] 0 [More Fragments] 1");
    EXPECT_EQ(ip[8].text, "[Fragment offset] 24 (0x0018) byte(s)");
    EXPECT_TRUE(Section(got.lines, "UDP Header").empty());
    const auto fragment = display::From(got.lines, "---[IP Fragment Data]");
    ASSERT_EQ(fragment.size(), 2u);
    EXPECT_EQ(fragment[0],
              (Line{DumpBanner("[IP Fragment Data] 16 (0x0010) byte(s) "), 0, 0, 34, 49, 1, 10}));
    EXPECT_EQ(fragment[1].image, 63u);
    EXPECT_EQ(fragment[1].first, 34);
    EXPECT_EQ(got.lines[got.lines.size() - 3], Separator());
}

TEST(Ipv4Decoder, DatagramLongerThanTheFrameIsMarkedAndCut) {
    const Bytes frame = head(TcpFrame({.src = kHostA, .dst = kHostB}, 40), 70);
    const auto got = Analyze(frame);
    EXPECT_EQ(Section(got.lines, "IP Header")[5].text, "[Total Length] 80 (0x0050) byte(s) (NG)");
    // TCP gets the 36 bytes there are: its header and 16 bytes of data.
    EXPECT_EQ(got.lines.back().first, 54);
    EXPECT_EQ(got.lines.back().last, 69);
    EXPECT_TRUE(HasText(got.lines, DumpBanner("[Data] 16 (0x0010) byte(s) ")));
}

TEST(Ipv4Decoder, TotalLengthBoundsThePayloadNotThePadding) {
    const auto got = Analyze(padded(TcpFrame()));
    EXPECT_EQ(Section(got.lines, "IP Header")[5].text, "[Total Length] 40 (0x0028) byte(s)");
    EXPECT_EQ(got.lines.back().text, "[Options] None");
    // A total below the header's own length is wrong too, and leaves nothing to hand on.
    Bytes tiny = TcpFrame();
    put16(tiny, kIp + 2, 19);
    const auto cut = Analyze(tiny);
    EXPECT_EQ(Section(cut.lines, "IP Header")[5].text, "[Total Length] 19 (0x0013) byte(s) (NG)");
    EXPECT_EQ(cut.lines.back().text, "[Option] None");
}

// Option groups: copied flag, class and number, all on the option-type byte.
std::vector<Line> OptionGroup(int32_t at, unsigned copied, const std::string& optionClass,
                              const std::string& number) {
    return {
        {"[copied flag] " + std::to_string(copied), 110, 2, at, at, 4, 3},
        {"[option class] " + optionClass, 110, 2, at, at, 4, 3},
        {"[option no] " + number, 110, 2, at, at, 4, 3},
    };
}

std::vector<Line> OptionLines(const Bytes& options) {
    const auto lines = Section(
        Analyze(TcpFrame({.src = kHostA, .dst = kHostB, .options = options})).lines, "IP Header");
    return display::From(lines, "[Option]");
}

TEST(Ipv4Decoder, OptionsNopNopEnd) {
    std::vector<Line> want = {{"[Option]", 47, 1, 34, 37, 4, 3}};
    for (const auto& group :
         {OptionGroup(34, 0, "0", "1 (No Operation)"), OptionGroup(35, 0, "0", "1 (No Operation)"),
          OptionGroup(36, 0, "0", "0 (End of Option list)")})
        want.insert(want.end(), group.begin(), group.end());
    EXPECT_EQ(OptionLines({1, 1, 0, 0}), want);
    EXPECT_EQ(
        Section(Analyze(TcpFrame({.src = kHostA, .dst = kHostB, .options = {1, 1, 0, 0}})).lines,
                "IP Header")[2]
            .text,
        "[Header Length] 24 (0x18) byte(s)");
}

TEST(Ipv4Decoder, OptionsAreSkippedByTheirLengthAndAShortLengthEndsTheWalk) {
    // Router alert (copied, number 20), timestamp (class 2), then a record route of length 0.
    const Bytes options = {0x94, 4, 0, 0, 0x44, 8, 5, 0, 0, 0, 0, 0, 0x07, 0, 0, 0};
    std::vector<Line> want = {{"[Option]", 47, 1, 34, 49, 4, 3}};
    for (const auto& group :
         {OptionGroup(34, 1, "0", "20"),
          OptionGroup(38, 0, "2 (debugging and measurement)", "4 (Internet Timestamp)"),
          OptionGroup(46, 0, "0", "7 (Record Route)")})
        want.insert(want.end(), group.begin(), group.end());
    EXPECT_EQ(OptionLines(options), want);
}

TEST(Ipv4Decoder, OptionWalkStopsAtTheHeaderEnd) {
    // A length that points past the options area ends the walk there.
    const auto lines = OptionLines({0x83, 40, 0, 0, 1, 1, 1, 1});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].text, "[option no] 3 (Loose Source Routing)");
}

TEST(Ipv4Decoder, HeaderLengthBelowTwentyShowsTheFixedPartAndDumpsTheRest) {
    Bytes frame = TcpFrame();
    frame[kIp] = 0x44;
    const auto got = Analyze(frame);
    const auto ip = Section(got.lines, "IP Header");
    EXPECT_EQ(ip[0].last, 33);
    EXPECT_EQ(ip[2].text, "[Header Length] 16 (0x10) byte(s)");
    EXPECT_EQ(ip.back().text, "[Option] None");
    EXPECT_TRUE(Section(got.lines, "TCP Header").empty());
    EXPECT_TRUE(HasText(got.lines, DumpBanner("[Data] 20 (0x0014) byte(s) ")));
}

TEST(Ipv4Decoder, ShortDatagramIsOnlyDumped) {
    const auto got = Analyze(head(TcpFrame(), 14 + 19));
    EXPECT_TRUE(Section(got.lines, "IP Header").empty());
    EXPECT_TRUE(HasText(got.lines, DumpBanner("[Data] 19 (0x0013) byte(s) ")));
    EXPECT_EQ(got.result, 0);
}

TEST(Ipv4Decoder, MarksItselfAndLetsTheTransportMarkLast) {
    const auto got = Analyze(TcpFrame());
    ASSERT_LT(got.result, static_cast<int>(got.lines.size()));
    EXPECT_EQ(got.lines[got.result].text, Banner("TCP Header [1025] --> [80]"));
    const auto dumped = Analyze(ethernet(0x0800, ipv4({.protocol = 99}, filler(8))));
    EXPECT_EQ(dumped.lines[dumped.result].text,
              Banner("IP Header [192.168.1.10] --> [192.168.1.20]"));
}

TEST(ArpDecoder, RequestShowsEveryFieldAndNothingAfterTheTwentyEighthByte) {
    const std::vector<Line> want = {
        Separator(),
        {Banner("ARP Request"), 25, 0, 14, 41, 9, 6},
        {"[Hardware Type] 1 (Ethernet)", 88, 1, 14, 15, 9, 6},
        {"[Protocol Type] 0x0800 (IP)", 88, 1, 16, 17, 9, 6},
        {"[Hardware Address Length] 6 byte(s)", 88, 1, 18, 18, 9, 6},
        {"[Protocol Address Length] 4 byte(s)", 88, 1, 19, 19, 9, 6},
        {"[Operation] 1 (ARP Request)", 88, 1, 20, 21, 9, 6},
        {"[Sender Hardware Address] 0066778899AA ", 88, 1, 22, 27, 9, 6},
        {"[Sender Protocol Address] 192.168.1.10 ", 88, 1, 28, 31, 9, 6},
        {"[Target Hardware Address] 000000000000 ", 88, 1, 32, 37, 9, 6},
        {"[Target Protocol Address] 192.168.1.20 ", 88, 1, 38, 41, 9, 6},
    };
    // Unpadded (42 bytes, as a sender's own capture shows it) and padded to 60.
    for (const Bytes& frame : {ethernet(0x0806, arp(1)), arpRequest()}) {
        const auto got = Analyze(frame);
        ASSERT_EQ(got.lines.size(), 9 + want.size()) << frame.size();
        EXPECT_EQ(std::vector<Line>(got.lines.begin() + 9, got.lines.end()), want);
        EXPECT_EQ(got.result, 10);
    }
}

TEST(ArpDecoder, OperationsAndTypes) {
    struct Case {
        uint16_t etherType, operation;
        const char* banner;
        const char* line;
    } cases[] = {
        {0x0806, 2, "ARP Reply", "[Operation] 2 (ARP Reply)"},
        {0x8035, 3, "RARP Request", "[Operation] 3 (RARP Request)"},
        {0x8035, 4, "RARP Reply", "[Operation] 4 (RARP Reply)"},
        {0x0806, 9, "Unknown", "[Operation] 9"},
        {0x0806, 0, "Unknown", "[Operation] 0"},
    };
    for (const auto& c : cases) {
        const auto lines =
            Section(Analyze(ethernet(c.etherType, arp(c.operation))).lines, c.banner);
        ASSERT_EQ(lines.size(), 10u) << c.banner;
        EXPECT_EQ(lines[5].text, c.line);
    }
    Bytes other = arp(1);
    put16(other, 0, 6);
    put16(other, 2, 0x9000);
    const auto lines = Section(Analyze(ethernet(0x0806, other)).lines, "ARP Request");
    EXPECT_EQ(lines[1].text, "[Hardware Type] 6");
    EXPECT_EQ(lines[2].text, "[Protocol Type] 0x9000 ");
}

TEST(ArpDecoder, OtherAddressLengthsShowTheAddressAreaAsData) {
    struct Case {
        uint8_t hardwareLength, protocolLength;
        int32_t last;  // of the banner and the address area, in a frame padded to 60
        const char* block;
        size_t hexLines;
    } cases[] = {
        {8, 4, 45, "---[Data] 24 (0x0018) byte(s) ", 2},
        {6, 16, 59, "---[Data] 38 (0x0026) byte(s) ", 3},  // more than the frame holds
    };
    for (const auto& c : cases) {
        const Bytes packet = be16(1) + be16(0x0800) + Bytes{c.hardwareLength, c.protocolLength} +
                             be16(1) + filler(24);
        const auto lines = Section(Analyze(padded(ethernet(0x0806, packet))).lines, "ARP Request");
        // The fixed header's lines, the block and its hex lines: no address lines.
        ASSERT_EQ(lines.size(), 7 + c.hexLines);
        EXPECT_EQ(lines[0], (Line{Banner("ARP Request"), 25, 0, 14, c.last, 9, 6}));
        EXPECT_EQ(lines[3].text,
                  "[Hardware Address Length] " + std::to_string(c.hardwareLength) + " byte(s)");
        EXPECT_EQ(lines[4].text,
                  "[Protocol Address Length] " + std::to_string(c.protocolLength) + " byte(s)");
        EXPECT_EQ(lines[5].text, "[Operation] 1 (ARP Request)");
        EXPECT_EQ(lines[6], (Line{lines[6].text, 25, 1, 22, c.last, 9, 6}));
        EXPECT_EQ(lines[6].text.substr(0, 30), c.block);
        EXPECT_EQ(lines.back().image, 88u);
        EXPECT_EQ(lines.back().last, c.last);
    }
}

TEST(ArpDecoder, FewerThanTwentyEightBytesAreOnlyDumped) {
    const auto got = Analyze(ethernet(0x0806, head(arp(1), 27)));
    EXPECT_TRUE(Section(got.lines, "ARP Request").empty());
    EXPECT_TRUE(HasText(got.lines, DumpBanner("[Data] 27 (0x001B) byte(s) ")));
}

TEST(IcmpDecoder, EchoRequestOfSixtyFourBytes) {
    const Bytes frame = IcmpFrame(8, 0, filler(56));
    const auto got = Analyze(frame);
    const std::string checksum = Hex4(get16(frame, kTransport + 2));
    const std::vector<Line> want = {
        {Banner("ICMP Header (Echo Request)"), 46, 0, 34, 41, 2, 3},
        {"[Type] 8 (Echo Request)", 109, 1, 34, 34, 2, 3},
        {"[Code] 0", 109, 1, 35, 35, 2, 3},
        {"[Checksum] 0x" + checksum + " (OK)", 109, 1, 36, 37, 2, 3},
        {"[ID] 4660 (0x1234)", 109, 1, 38, 39, 2, 3},
        {"[Sequence No] 1 (0x0001)", 109, 1, 40, 41, 2, 3},
    };
    EXPECT_EQ(Section(got.lines, "ICMP Header"), want);
    const auto dump = display::From(got.lines, "---[Data]");
    ASSERT_EQ(dump.size(), 5u);
    EXPECT_EQ(dump[0], (Line{DumpBanner("[Data] 56 (0x0038) byte(s) "), 0, 0, 42, 97, 1, 10}));
    EXPECT_EQ(got.lines[got.result].text, want[0].text);
    // With More Fragments the sum cannot be checked.
    const auto first =
        Section(Analyze(IcmpFrame(8, 0, filler(56), kMoreFragments)).lines, "ICMP Header");
    EXPECT_EQ(first[3].text, "[Checksum] 0x" + checksum);
    EXPECT_EQ(Section(Analyze(flipped(frame, 60)).lines, "ICMP Header")[3].text,
              "[Checksum] 0x" + checksum + " (NG)");
}

TEST(IcmpDecoder, RouterAdvertisementWithTwoEntries) {
    const Bytes message = Bytes{9, 0, 0, 0, 2, 2} + be16(1800) + Bytes{10, 0, 0, 1, 0, 0, 0, 0} +
                          Bytes{10, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF} + filler(4);
    const auto got = Analyze(RawIcmpFrame(message));
    const auto lines = Section(got.lines, "ICMP Header");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0].last, 34 + 23);
    const std::vector<Line> entries = {
        {"[Number Of Address] 2", 109, 1, 38, 38, 2, 3},
        {"[Address Entry Size] 2 (32 bits.words)", 109, 1, 39, 39, 2, 3},
        {"[Lifetime] 1800", 109, 1, 40, 41, 2, 3},
        {"[Router Address] 10.0.0.1 ", 109, 1, 42, 45, 2, 3},
        {"[Preference Level] 0", 109, 1, 46, 49, 2, 3},
        {"[Router Address] 10.0.0.2 ", 109, 1, 50, 53, 2, 3},
        {"[Preference Level] 4294967295", 109, 1, 54, 57, 2, 3},
    };
    EXPECT_EQ(std::vector<Line>(lines.begin() + 4, lines.end()), entries);
    EXPECT_EQ(display::From(got.lines, "---[Data]")[0].first, 58);
    // A count beyond the message shows only the entries that are there, and no dump.
    Bytes claimsFive = message;
    claimsFive[4] = 5;
    const auto cut = Analyze(RawIcmpFrame(head(claimsFive, 20)));
    const auto cutLines = Section(cut.lines, "ICMP Header");
    EXPECT_EQ(cutLines.back().text, "[Router Address] 10.0.0.2 ");
    EXPECT_EQ(cutLines[0].last, 34 + 19);
    EXPECT_EQ(cut.lines.back().text, "[Router Address] 10.0.0.2 ");
}

TEST(IcmpDecoder, LinesByType) {
    struct Case {
        const char* name;
        Bytes message;
        std::vector<std::string> after;  // the lines after the type line, checksum as "C"
        int32_t bannerLast;
    } cases[] = {
        {"unreachable", icmp(3, 3, filler(28)), {"[Code] 3 (Port Unreachable)", "C"}, 41},
        {"unreachable code", icmp(3, 20), {"[Code] 20 ", "C"}, 41},
        {"source quench", icmp(4, 0), {"[Code] 0", "C"}, 41},
        {"redirect",
         icmp(5, 1),
         {"[Code] 1 (Redirect Datagram for the Host)", "C", "[Router IP Address] 18.52.0.1 "},
         41},
        {"router selection", icmp(10, 0), {"[Code] 0", "C"}, 35},
        {"ttl", icmp(11, 0), {"[Code] 0 (time to live exceeded in transit)", "C"}, 41},
        {"reassembly", icmp(11, 1), {"[Code] 1 (fragment reassembly time exceeded)", "C"}, 41},
        {"time code", icmp(11, 5), {"[Code] 5", "C"}, 41},
        {"pointer",
         icmp(12, 0),
         {"[Code] 0 (pointer indicates the error)", "[Pointer] 18", "C"},
         41},
        {"missing option", icmp(12, 1), {"[Code] 1 (required option is missing)", "C"}, 41},
        {"problem code", icmp(12, 7), {"[Code] 7 (Unknown)", "C"}, 41},
        {"timestamp",
         icmp(13, 0, be16(0) + be16(1) + be16(0) + be16(2) + be16(0) + be16(3)),
         {"[Code] 0", "C", "[ID] 4660 (0x1234)", "[Sequence No] 1 (0x0001)",
          "[Originate Timestamp] 1 ", "[Receive Timestamp] 2 ", "[Transmit Timestamp] 3 "},
         53},
        {"information",
         icmp(15, 0),
         {"[Code] 0", "C", "[ID] 4660 (0x1234)", "[Sequence No] 1 (0x0001)"},
         41},
        {"mask reply",
         icmp(18, 0, {255, 255, 255, 0}),
         {"[Code] 0", "C", "[ID] 4660 (0x1234)", "[Sequence No] 1 (0x0001)",
          "[Address Mask] 255.255.255.0"},
         45},
        {"mask without mask",
         icmp(17, 0),
         {"[Code] 0", "C", "[ID] 4660 (0x1234)", "[Sequence No] 1 (0x0001)"},
         41},
        {"other type", icmp(42, 0, filler(4)), {"C"}, 45},
        {"timestamp too short", icmp(14, 0, filler(4)), {}, 45},
        {"under eight bytes", head(icmp(8, 0), 6), {}, 39},
    };
    for (const auto& c : cases) {
        const Bytes frame = RawIcmpFrame(c.message);
        const auto lines = Section(Analyze(frame).lines, "ICMP Header");
        ASSERT_GE(lines.size(), 2u) << c.name;
        std::vector<std::string> want = c.after;
        for (auto& text : want) {
            if (text == "C")
                text = ChecksumOk(frame, kTransport + 2);
        }
        const auto texts = Texts(lines);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end()), want) << c.name;
        EXPECT_EQ(lines[0].last, c.bannerLast) << c.name;
    }
}

TEST(IcmpDecoder, WhatFollowsTheHeaderIsDumpedWhereTheTypeSays) {
    struct Case {
        Bytes message;
        int32_t dumpFirst;  // 0: no dump
    } cases[] = {
        {icmp(0, 0, filler(8)), 42},  {icmp(10, 0), 38},           {icmp(42, 0), 38},
        {icmp(13, 0, filler(16)), 0}, {icmp(18, 0, filler(8)), 0}, {icmp(3, 1, filler(28)), 42},
    };
    for (const auto& c : cases) {
        const auto dump = display::From(Analyze(RawIcmpFrame(c.message)).lines, "---[Data]");
        const bool dumped = dump.size() > 0 && dump[0].text.rfind("---[Data]", 0) == 0;
        EXPECT_EQ(dumped ? dump[0].first : 0, c.dumpFirst) << int(c.message[0]);
    }
}

TEST(IcmpDecoder, ThreeBytesAreOnlyDumped) {
    const auto got = Analyze(RawIcmpFrame({8, 0, 0}));
    EXPECT_TRUE(Section(got.lines, "ICMP Header").empty());
    EXPECT_TRUE(HasText(got.lines, DumpBanner("[Data] 3 (0x0003) byte(s) ")));
}

TEST(IgmpDecoder, VersionTwoReportShowsVersionOneAndTypeSix) {
    const Bytes frame = IgmpFrame({0x16, 0, 0, 0, 239, 1, 2, 3});
    const auto got = Analyze(frame);
    const std::vector<Line> want = {
        {Banner("IGMP Header"), 51, 0, 34, 41, 8, 3},
        {"[Version] 1", 114, 1, 34, 34, 8, 3},
        {"[Type] 6", 114, 1, 34, 34, 8, 3},
        {ChecksumOk(frame, kTransport + 2), 114, 1, 36, 37, 8, 3},
        {"[Group Address] 239.1.2.3", 114, 1, 38, 41, 8, 3},
    };
    EXPECT_EQ(Section(got.lines, "IGMP Header"), want);
    EXPECT_EQ(got.lines.back().text, want.back().text);
    EXPECT_EQ(got.lines[got.result].text, want[0].text);
}

TEST(IgmpDecoder, FirstFormTypesAndShortMessages) {
    EXPECT_EQ(Section(Analyze(IgmpFrame({0x11, 0, 0, 0, 0, 0, 0, 0})).lines, "IGMP Header")[2].text,
              "[Type] 1 (Host Membership Query)");
    const Bytes report = IgmpFrame({0x12, 0, 0, 0, 224, 0, 0, 9, 1, 2});
    const auto lines = Analyze(report).lines;
    EXPECT_EQ(Section(lines, "IGMP Header")[2].text, "[Type] 2 (Host Membership Report)");
    EXPECT_EQ(lines.back().text, "[Group Address] 224.0.0.9");  // nothing after byte 8
    Bytes more = report;
    put16(more, kIp + 6, kMoreFragments);
    EXPECT_EQ(Section(Analyze(more).lines, "IGMP Header")[3].text,
              "[Checksum] 0x" + Hex4(get16(report, kTransport + 2)));
    const auto shortOne = Analyze(ethernet(0x0800, ipv4({.protocol = kIgmp}, filler(7))));
    EXPECT_TRUE(Section(shortOne.lines, "IGMP Header").empty());
    EXPECT_TRUE(HasText(shortOne.lines, DumpBanner("[Data] 7 (0x0007) byte(s) ")));
}

TEST(Ipv4Family, EveryFrameDecodesAtEveryShorterLength) {
    const std::vector<Bytes> all = {
        TcpFrame({.src = kHostA,
                  .dst = kHostB,
                  .options = {0x94, 4, 0, 0, 0x44, 8, 5, 0, 0, 0, 0, 0, 0x07, 0, 0, 0}}),
        ethernet(0x0800, ipv4({.protocol = kUdp, .flagsFragment = 0x2003}, filler(16))),
        arpRequest(),
        IcmpFrame(8, 0, filler(56)),
        IcmpFrame(13, 0, filler(12)),
        IcmpFrame(18, 0, {255, 255, 255, 0}),
        RawIcmpFrame(Bytes{9, 0, 0, 0, 2, 2} + be16(1800) + filler(16)),
        IgmpFrame({0x16, 0, 0, 0, 239, 1, 2, 3}),
        ethernet(0x0800, ipv4({.protocol = kIpv6InIpv4}, ipv6({.nextHeader = kUdp}, udp(1, 2)))),
    };
    for (const auto& frame : all)
        iptest::ExpectSafeAtEveryLength(frame);
}

}  // namespace
