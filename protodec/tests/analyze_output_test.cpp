#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "aliasdb/alias_store.h"
#include "core/line_store.h"
#include "display_lines.h"
#include "frames.h"
#include "win_testing/scripted_presenter.h"

namespace {

using display::Analyze;
using display::Banner;
using display::From;
using display::Line;
using display::Separator;
using namespace frames;

class AnalyzeOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        auto& aliases = tw::alias::Aliases();
        aliases.stations.reset();
        aliases.protocols.reset();
    }
    win_testing::ScriptedPresenter presenter_;
};

TEST_F(AnalyzeOutputTest, EthernetFrameWithoutDecoderShowsEveryLineOfTheHeaderAndTheDump) {
    const auto got = Analyze(ethernet(0x9000, filler(46)));
    const std::vector<Line> want = {
        {Banner("MAC [0066778899AA] --> [001122334455]"), 10, 0, 0, 11, 2, 9},
        {"[Time] 01/01/1997 00:00:00.000", 73, 1, 0, 0, 2, 9},
        {"[Length] 60 (0x003C) byte(s)", 73, 1, 0, 0, 2, 9},
        {"[Destination Address] 001122334455 ", 73, 1, 0, 5, 2, 9},
        {"[Source Address] 0066778899AA ", 73, 1, 6, 11, 2, 9},
        Separator(),
        {Banner("Data Link [Ethernet_II]"), 12, 0, 12, 13, 4, 9},
        {"[Frame Type] Ethernet_II", 75, 1, 12, 13, 4, 9},
        {"[Protocol Type] 0x9000 ", 75, 1, 12, 13, 4, 9},
        Separator(),
        {"---[Data] 46 (0x002E) byte(s) " + std::string(32, '-') + " ASCII ------", 0, 0, 14, 59, 1,
         10},
        {"0000  01 08 0F 16 1D 24 2B 32 - 39 40 47 4E 55 5C 63 6A  .....$+29@GNU\\cj", 63, 1, 14,
         29, 1, 10},
        {"0010  71 78 7F 86 8D 94 9B A2 - A9 B0 B7 BE C5 CC D3 DA  qx..............", 63, 1, 30, 45,
         1, 10},
        {"0020  E1 E8 EF F6 FD 04 0B 12 - 19 20 27 2E 35 3C        ......... '.5<", 63, 1, 46, 59,
         1, 10},
    };
    EXPECT_EQ(got.lines, want);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.lines[0].text.size(), 75u);
    EXPECT_EQ(got.lines[10].text.substr(62, 7), " ASCII ");
}

TEST_F(AnalyzeOutputTest, TimeLinesOfBothPacketTimeForms) {
    struct Case {
        uint32_t high, low;
        std::string text;
        int32_t first, last;
    } cases[] = {
        {0, 0, "[Time] 01/01/1997 00:00:00.000", 0, 0},
        {0, 45296789, "[Time] 01/01/1997 12:34:56.789", 0, 0},
        {10000, 86399999, "[Time] 05/19/2024 23:59:59.999", 0, 0},
        {0x100000, 0, "[Time] 11/27/4867 00:00:00.000", 0, 0},
        {0x100001, 123, "[Time] 01/13/1970 03:16:17.000123", -1, -1},
        {1700000000, 654321, "[Time] 11/14/2023 22:13:20.654321", -1, -1},
    };
    for (const auto& c : cases) {
        const auto got = Analyze(ethernet(0x9000, filler(46)), c.high, c.low);
        ASSERT_GE(got.lines.size(), 2u);
        EXPECT_EQ(got.lines[1], (Line{c.text, 73, 1, c.first, c.last, 2, 9})) << c.high;
    }
}

TEST_F(AnalyzeOutputTest, AliasesNameStationsAndProtocolTypes) {
    auto& aliases = tw::alias::Aliases();
    aliases.stations.add({"001122334455", "Router"});
    aliases.protocols.add({"Tarn", "9000", "", ""});
    const auto got = Analyze(ethernet(0x9000, filler(46)));
    EXPECT_EQ(got.lines[3].text, "[Destination Address] 001122334455 (Router)");
    EXPECT_EQ(got.lines[4].text, "[Source Address] 0066778899AA ");
    EXPECT_EQ(got.lines[8].text, "[Protocol Type] 0x9000 (Tarn)");
    // A type the table names keeps the table's name.
    aliases.protocols.add({"Mine", "0800", "", ""});
    EXPECT_EQ(Analyze(tcpIpv4()).lines[8].text, "[Protocol Type] 0x0800 (IP)");
}

TEST_F(AnalyzeOutputTest, LlcFrameWithoutSapNameDumpsFromOffset17) {
    const auto got = From(Analyze(ieee8022(0x42, 0x42, 0x03, filler(43))).lines, "--- Data Link");
    ASSERT_EQ(got.size(), 9u);
    const std::vector<Line> want = {
        {Banner("Data Link [IEEE802.2(LLC)]"), 12, 0, 12, 16, 4, 9},
        {"[Frame Type] IEEE802.2(LLC)", 75, 1, 12, 16, 4, 9},
        {"[Frame Length] 46 (0x002E) byte(s)", 75, 1, 12, 13, 4, 9},
        {"[LLC] [DSAP] 0x42 [SSAP] 0x42 [Control] 0x03 ", 75, 1, 14, 16, 4, 9},
        Separator(),
    };
    EXPECT_EQ(std::vector<Line>(got.begin(), got.begin() + 5), want);
    EXPECT_EQ(got[5].text.substr(0, 30), "---[Data] 43 (0x002B) byte(s) ");
    EXPECT_EQ(got[5].first, 17);
    EXPECT_EQ(got[5].last, 59);
}

TEST_F(AnalyzeOutputTest, SapNamesComeFromTheTableThenTheAliasesButNotForOddControls) {
    EXPECT_EQ(From(Analyze(ieee8022(0xE0, 0xE0, 0x03, filler(43))).lines, "[LLC]")[0].text,
              "[LLC] [DSAP] 0xE0 [SSAP] 0xE0 [Control] 0x03 (IPX)");
    tw::alias::Aliases().protocols.add({"Lab", "", "42", "43"});
    EXPECT_EQ(From(Analyze(ieee8022(0x42, 0x43, 0x03, filler(43))).lines, "[LLC]")[0].text,
              "[LLC] [DSAP] 0x42 [SSAP] 0x43 [Control] 0x03 (Lab)");
    const auto odd = From(Analyze(ieee8022(0x06, 0x06, 0x13, filler(43))).lines, "[LLC]");
    EXPECT_EQ(odd[0].text, "[LLC] [DSAP] 0x06 [SSAP] 0x06 [Control] 0x13 ");
    EXPECT_EQ(odd[2].first, 17);  // dump banner after the separator
}

// Where the data-link decoder hands the rest over: the banner after its lines starts there,
// whichever decoder (or data dump) takes it.
TEST_F(AnalyzeOutputTest, DataLinkDecodersHandTheRestOverAtTheirHeaderLength) {
    struct Case {
        const char* name;
        Bytes frame;
        const char* banner;
        int32_t handOver;
    } cases[] = {
        {"Ethernet II", tcpIpv4(), "Data Link [Ethernet_II]", 14},
        {"raw IEEE 802.3", ipxRaw(), "Data Link [IEEE802.3]", 14},
        {"LLC 06/06", padded(ieee8022(0x06, 0x06, 0x03, ipv4({}, tcp(1, 2, 0)))),
         "Data Link [IEEE802.2(LLC)]", 17},
        {"LLC F0/F0 UI", ieee8022(0xF0, 0xF0, 0x03, netbiosUi(0x08)), "Data Link [IEEE802.2(LLC)]",
         17},
        {"NetBIOS I-frame", padded(ieee8022(0xF0, 0xF0, 0x00, Bytes{0x00} + netbiosSession(0x16))),
         "Data Link [IEEE802.2(LLC)]", 18},
        {"SNAP IPv4", snap(0x0800, ipv4({}, tcp(1, 2, 0))), "Data Link [IEEE802.2(SNAP)]", 22},
    };
    for (const auto& c : cases) {
        const auto lines = From(Analyze(c.frame).lines, "--- Data Link");
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines[0].text, Banner(c.banner)) << c.name;
        size_t next = 1;
        while (next < lines.size() && lines[next].level != DSP_SEPARATOR)
            ++next;
        ASSERT_LT(next + 1, lines.size()) << c.name;
        EXPECT_EQ(lines[next + 1].first, c.handOver) << c.name;
    }
}

TEST_F(AnalyzeOutputTest, RawIeee8023ShowsItsFrameLength) {
    const auto lines = From(Analyze(ipxRaw()).lines, "--- Data Link");
    EXPECT_EQ(lines[1], (Line{"[Frame Type] IEEE802.3", 75, 1, 12, 13, 4, 9}));
    EXPECT_EQ(lines[2], (Line{"[Frame Length] 38 (0x0026) byte(s)", 75, 1, 12, 13, 4, 9}));
}

TEST_F(AnalyzeOutputTest, SnapFrameLines) {
    const auto lines = From(Analyze(snap(0x0800, ipv4({}, tcp(1, 2, 0)))).lines, "--- Data Link");
    EXPECT_EQ(lines[1], (Line{"[Frame Type] IEEE802.2(SNAP)", 75, 1, 12, 21, 4, 9}));
    EXPECT_EQ(lines[2], (Line{"[Organaization Code] 0x00 0x00 0x00", 75, 1, 17, 19, 4, 9}));
    EXPECT_EQ(lines[3], (Line{"[Protocol Type] 0x0800 (IP)", 75, 1, 20, 21, 4, 9}));
}

TEST_F(AnalyzeOutputTest, ShortSnapFrameShowsOnlyTheFieldsItHolds) {
    const Bytes frame = head(snap(0x0800, filler(40)), 20);
    const auto lines = From(Analyze(frame).lines, "--- Data Link");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first, 12);
    EXPECT_EQ(lines[0].last, 19);  // cut at the frame's end
    EXPECT_EQ(lines[2].text, "[Organaization Code] 0x00 0x00 0x00");
    EXPECT_EQ(From(Analyze(head(frame, 18)).lines, "--- Data Link").size(), 2u);
}

TEST_F(AnalyzeOutputTest, FramesTooShortForTheirAddressesShowTheBytesThereAre) {
    const auto got = Analyze(head(macs(), 8));
    ASSERT_EQ(got.lines.size(), 5u);
    EXPECT_EQ(got.lines[0].text, Banner("MAC [0066] --> [001122334455]"));
    EXPECT_EQ(got.lines[0].last, 7);
    EXPECT_EQ(got.lines[3], (Line{"[Destination Address] 001122334455 ", 73, 1, 0, 5, 2, 9}));
    EXPECT_EQ(got.lines[4], (Line{"[Source Address] 0066 ", 73, 1, 6, 7, 2, 9}));
    const auto empty = Analyze({});
    ASSERT_EQ(empty.lines.size(), 5u);
    EXPECT_EQ(empty.lines[0], (Line{Banner("MAC [] --> []"), 10, 0, 0, 0, 2, 9}));
    EXPECT_EQ(empty.lines[2].text, "[Length] 0 (0x0000) byte(s)");
}

TEST_F(AnalyzeOutputTest, FramesBelowSeventeenBytes) {
    // An Ethernet II type can be told from 14 bytes; a length field cannot say more.
    const auto ethernetHeader = From(Analyze(ethernet(0x0806, {})).lines, "--- Data Link");
    ASSERT_EQ(ethernetHeader.size(), 3u);
    EXPECT_EQ(ethernetHeader[2].text, "[Protocol Type] 0x0806 (ARP)");
    const auto lengthOnly = Analyze(head(ieee8022(0xF0, 0xF0, 0x03, filler(20)), 16)).lines;
    ASSERT_EQ(lengthOnly.size(), 8u);
    EXPECT_EQ(lengthOnly[6].text.substr(0, 28), "---[Data] 4 (0x0004) byte(s)");
    EXPECT_EQ(lengthOnly[6].first, 12);
}

TEST_F(AnalyzeOutputTest, OutOfMemoryForTheFirstLinesGivesZeroAndError101) {
    // Each line is two allocations: after the MAC banner and the time line, the length fails.
    protodec::testing::FailLineAllocationsAfter(4);
    const auto got = Analyze(ethernet(0x9000, filler(46)));
    protodec::testing::FailLineAllocationsAfter(-1);
    EXPECT_EQ(got.result, 0);
    ASSERT_EQ(got.lines.size(), 2u);
    ASSERT_EQ(presenter_.shown().size(), 1u);
    EXPECT_EQ(presenter_.shown()[0].text, "Insufficient working memory.");
}

// Every character code, every frame cut at every length: texts within 128 characters, ranges
// inside the frame. Run under the sanitizers this also shows nothing reads past the frame.
TEST_F(AnalyzeOutputTest, EveryFrameAtEveryLengthStaysInsideTheFrame) {
    const std::vector<Bytes> all = {
        tcpIpv4(40),
        udpDns(),
        icmpEcho(),
        arpRequest(),
        icmpv6Echo(),
        tcpIpv6(),
        ipxRaw(),
        netbiosLlc(),
        ethernet(0x9000, filler(46)),
        ieee8022(0x42, 0x42, 0x03, filler(43)),
        ieee8022(0xF0, 0xF0, 0x00, filler(30)),
        ieee8022(0xE0, 0xE0, 0x03, ipx(4, 0x0452, 0x4000, filler(8))),
        ieee8022(0x06, 0x06, 0x13, filler(43)),
        snap(0x0800, ipv4({}, tcp(1, 2, 0))),
        snap(0x8137, ipx(4, 0x0452, 0x4000)),
        ethernet(0x8863, pppoeDiscovery(0x09)),
        ethernet(0x8864, pppoeSession(0x0021, ipv4({.protocol = kUdp}, udp(1, 2)))),
        ethernet(0x8035, arp(3)),
        filler(1514),
    };
    for (const auto& full : all) {
        for (size_t length = 0; length <= full.size(); ++length) {
            const Bytes frame = head(full, length);
            for (int code = CHARCODE_ASCII; code <= CHARCODE_EBCDIC; ++code) {
                for (const auto& lines :
                     {Analyze(frame, 0, 0, code).lines, display::Hex(frame, code)}) {
                    ASSERT_FALSE(lines.empty() && !frame.empty());
                    for (const auto& line : lines) {
                        ASSERT_LE(line.text.size(), 128u) << line.text;
                        const bool none = line.last == 0 || (line.first == -1 && line.last == -1);
                        if (!none) {
                            ASSERT_GE(line.first, 0) << line.text;
                            ASSERT_LT(line.last, static_cast<int32_t>(length)) << line.text;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
