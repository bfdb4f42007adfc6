#include "monitors/network_export.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine/capture_engine.h"
#include "monitors/app_port_order.h"

namespace {

using core::NetworkCounters;
using core::TextLayout;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

const monitors::InUseAppPorts kDefault = monitors::SortedInUseAppPorts(core::DefaultAppPortTable());

// Lines numbered from 1 as the file's.
std::vector<std::string> Export(const NetworkCounters& c, TextLayout layout,
                                const monitors::InUseAppPorts& ports = kDefault,
                                std::vector<uint64_t> counts = {}) {
    counts.resize(core::APP_PORT_ENTRIES);
    std::vector<std::string> lines = Lines(
        monitors::NetworkExportText(c, ports, counts, {2026, 12, 15, 9, 8, 7}, 93784, layout));
    lines.insert(lines.begin(), "");
    return lines;
}

TEST(NetworkExportTest, DefaultTableGivesEightyNineLines) {
    const auto lines = Export(NetworkCounters{}, TextLayout::Tab);
    ASSERT_EQ(lines.size(), 90u);
    const char* names[] = {"FTP",  "TELNET", "SMTP", "DNS",     "DHCP", "WWW",
                           "POP3", "IDENT",  "NTP",  "NetBIOS", "SNMP", "Other"};
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(lines[78 + i], std::string(names[i]) + "\t0\t0") << 78 + i;
    EXPECT_EQ(lines[1], "Title");
    EXPECT_EQ(lines[3], "Current Time\t2026/12/15 09:08:07");
    EXPECT_EQ(lines[4], "Duration\t0001 / 02:03:04");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[18], "Packet Type\tTotal\tPercentage");
    EXPECT_EQ(lines[41], "Network Packets\t0\t0");
    EXPECT_EQ(lines[74], "Application Packet Distribution");
}

TEST(NetworkExportTest, ThreeLayoutsOfOneLine) {
    NetworkCounters c{};
    c.receivedFrames = 5000;
    c.size60 = 1234;
    EXPECT_EQ(Export(c, TextLayout::Fixed)[19],
              "60" + std::string(16, ' ') + "1,234" + std::string(13, ' ') + "24.68%");
    EXPECT_EQ(Export(c, TextLayout::Tab)[19], "60\t1,234\t24.68%");
    EXPECT_EQ(Export(c, TextLayout::Comma)[19], "60,1234,24.68");
}

struct LineCase {
    const char* what;
    TextLayout layout;
    size_t line;
    const char* text;
};

TEST(NetworkExportTest, LineCases) {
    NetworkCounters c{};
    c.receivedFrames = 1234567;
    c.receivedBytes = 0xFFFFFFFFu;
    c.crcErrors = 0x100000000u;
    c.packetLoss = 0xFFFFFFFFu;
    c.ipv4Frames = 2;
    c.tcpFrames = 3;  // more than the IP packets: a share is not capped
    c.udpFrames = 1;
    const LineCase cases[] = {
        {"no commas in CSV", TextLayout::Comma, 5, "Total Packets,1234567"},
        {"unkept status", TextLayout::Tab, 6, "Total Bytes\t0"},
        {"kept status", TextLayout::Tab, 10, "CRC\t4,294,967,296"},
        {"unkept loss", TextLayout::Tab, 15, "Packet Loss\t0"},
        {"share above its base", TextLayout::Tab, 56, "TCP\t3\t150.00%"},
        {"zero base", TextLayout::Tab, 65, "IPX Packets\t0\t0.00%"},
        {"zero base", TextLayout::Tab, 67, "IPX\t0\t0"},
        {"cut to 18", TextLayout::Fixed, 76, "Application Packet4                 0.00%"},
        {"status never cut", TextLayout::Fixed, 5, "Total Packets     1,234,567"},
        {"other is the rest", TextLayout::Comma, 89, "Other,4,100.00"},
    };
    for (const LineCase& k : cases)
        EXPECT_EQ(Export(c, k.layout).at(k.line), k.text) << k.what;
}

// The IP page's detail shares are of every IP packet, as the window shows them: with IPv6 in
// the counts they add up to 100%, and IPv4-only traffic exports as before.
TEST(NetworkExportTest, IpSharesAreOfIpv4AndIpv6Together) {
    struct Case {
        uint64_t ipv6;
        uint64_t icmpv6;
        std::vector<std::string> lines;  // TCP, UDP, ICMP, ICMPv6
    };
    const Case cases[] = {
        {50, 50, {"TCP,150,20.00", "UDP,450,60.00", "ICMP,100,13.33", "ICMPv6,50,6.67"}},
        {0, 0, {"TCP,150,21.43", "UDP,450,64.28", "ICMP,100,14.29", "ICMPv6,0,0.00"}},
    };
    for (const Case& k : cases) {
        NetworkCounters c{};
        c.receivedFrames = 700 + k.ipv6;
        c.ipv4Frames = 700;
        c.ipv6Frames = k.ipv6;
        c.tcpFrames = 150;
        c.udpFrames = 450;
        c.icmpFrames = 100;
        c.icmpv6Frames = k.icmpv6;
        const auto lines = Export(c, TextLayout::Comma);
        for (size_t i = 0; i < k.lines.size(); ++i)
            EXPECT_EQ(lines.at(56 + i), k.lines[i]) << "ipv6 " << k.ipv6;
    }
}

TEST(NetworkExportTest, RecordLinesCountTheirPortsAndOtherTheRest) {
    NetworkCounters c{};
    c.receivedFrames = c.tcpFrames = 4;
    auto lines = Export(c, TextLayout::Tab, kDefault, {3, 0, 0, 0, 0, 0, 0, 0, 2});
    EXPECT_EQ(lines[78], "FTP\t3\t75.00%");
    EXPECT_EQ(lines[86], "NTP\t2\t50.00%");
    EXPECT_EQ(lines[89], "Other\t0\t0.00%");

    core::AppPortTable table = core::DefaultAppPortTable();
    table[2].inUse = 0;  // SMTP
    lines = Export(c, TextLayout::Tab, monitors::SortedInUseAppPorts(table));
    ASSERT_EQ(lines.size(), 89u);
    EXPECT_EQ(lines[80], "DNS\t0\t0.00%");
}

TEST(NetworkExportTest, ExtensionPicksTheLayout) {
    const auto dir =
        std::filesystem::path(testing::TempDir()) / ("netexport" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    core::CaptureEngine engine;
    engine.StatsForTest().receivedFrames = 5000;
    engine.StatsForTest().size60 = 1234;
    engine.StatsForTest().tcpFrames = 10;
    engine.StatsForTest().tcpPorts[20] = 4;  // FTP, taken from the engine with the counters
    const std::pair<const char*, const char*> cases[] = {
        {"a.PRN", "60                1,234             24.68%"},
        {"b.prn", "60                1,234             24.68%"},
        {"c.csv", "60,1234,24.68"},
        {"d.dat", "60\t1,234\t24.68%"},
        {"e.txt", "60\t1,234\t24.68%"},
    };
    for (const auto& [name, line] : cases) {
        const std::string path = (dir / name).string();
        ASSERT_EQ(monitors::ExportNetworkInformation(engine, kDefault, path), 1) << name;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto lines = Lines(text.str());
        ASSERT_EQ(lines.size(), 89u) << name;
        EXPECT_EQ(lines[18], line) << name;
        if (std::string(name) == "e.txt") {
            EXPECT_EQ(lines[77], "FTP\t4\t40.00%");
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
