#include "monitors/network_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "core/engine/network_counters.h"
#include "monitors/app_port_order.h"
#include "monitors/network_status.h"

namespace {

using core::NetworkCounters;
using monitors::DistributionPage;
using monitors::DistributionTexts;

const DistributionPage& Page(const std::string& caption) {
    for (const DistributionPage& page : monitors::DistributionPages())
        if (caption == page.caption)
            return page;
    throw std::invalid_argument(caption);
}

std::vector<std::string> Names(const monitors::InUseAppPorts& ports) {
    std::vector<std::string> names;
    for (const core::AppPortEntry& record : ports.records())
        names.push_back(monitors::AppPortName(record));
    return names;
}

core::AppPortEntry Entry(const char* name, uint32_t low, uint32_t high, uint32_t tcp = 1,
                         uint32_t udp = 1) {
    core::AppPortEntry e{1, {}, low, high, tcp, udp};
    std::memcpy(e.name, name, std::min(std::strlen(name), sizeof e.name));
    return e;
}

TEST(NetworkPagesTest, TabsInOrderWithNetworkStatusFirst) {
    const auto tabs = monitors::NetworkTabs();
    ASSERT_EQ(tabs.size(), 8u);
    EXPECT_STREQ(tabs[0].caption, "Network Status");
    EXPECT_STREQ(tabs[7].caption, "Application Packet Distribution");
    EXPECT_STREQ(Page("Frame Type Distribution").receivedTitle, "Received Status");
    EXPECT_EQ(monitors::DistributionColumnWidths(400), (std::array<int, 3>{150, 150, 100}));
}

TEST(NetworkPagesTest, SortedCopyKeepsInUseRecordsByFirstPort) {
    core::AppPortTable table = core::DefaultAppPortTable();
    EXPECT_EQ(Names(monitors::SortedInUseAppPorts(table)),
              (std::vector<std::string>{"FTP", "TELNET", "SMTP", "DNS", "DHCP", "WWW", "POP3",
                                        "IDENT", "NTP", "NetBIOS", "SNMP", "Others"}));
    table[0] = Entry("B", 25, 25);  // SMTP's first port, before it in the table
    table[3] = Entry("A", 25, 25);  // and after it
    table[4].inUse = 2;             // TELNET: not in use
    EXPECT_EQ(Names(monitors::SortedInUseAppPorts(table)),
              (std::vector<std::string>{"FTP", "B", "SMTP", "A", "DNS", "DHCP", "IDENT", "NTP",
                                        "NetBIOS", "SNMP", "Others"}));
}

TEST(NetworkPagesTest, NameWithoutItsEndIsTwentyBytes) {
    core::AppPortEntry e{};
    std::memset(e.name, 'x', sizeof e.name);
    EXPECT_EQ(monitors::AppPortName(e), std::string(20, 'x'));
}

struct PageCase {
    const char* what;
    const char* page;
    std::function<void(NetworkCounters&)> set;
    bool summary;  // which list
    size_t row;
    const char* total;
    const char* share;
};

TEST(NetworkPagesTest, PageCases) {
    const auto none = [](NetworkCounters&) {};
    const auto one60 = [](NetworkCounters& c) { c.receivedFrames = c.size60 = 1; };
    const auto tcpAndTwoUdp = [](NetworkCounters& c) {
        c.receivedFrames = c.ipv4Frames = 3;
        c.tcpFrames = 1, c.udpFrames = 2;
    };
    const auto ipv6Only = [](NetworkCounters& c) {
        c.receivedFrames = c.ipv6Frames = c.tcpFrames = 4;
    };
    const auto castsOfMany = [](NetworkCounters& c) {
        c.receivedFrames = 1234567;
        c.broadcastFrames = 1, c.multicastFrames = 1;
    };
    const char* ip = "IP Packet Distribution";
    const PageCase cases[] = {
        {"nothing yet", ip, none, true, 0, "0", "----"},
        {"nothing yet", ip, none, true, 1, "0", "0"},
        {"nothing yet", ip, none, false, 5, "0", "0"},
        {"one 60-byte frame", "Packet Size Distribution", one60, false, 0, "1", "100.00%"},
        {"one 60-byte frame", "Packet Size Distribution", one60, false, 5, "0", "0.00%"},
        {"TCP and two UDP", ip, tcpAndTwoUdp, false, 0, "1", "33.33%"},
        {"TCP and two UDP", ip, tcpAndTwoUdp, false, 1, "2", "66.67%"},
        {"TCP and two UDP", ip, tcpAndTwoUdp, true, 1, "3", "100.00%"},
        {"IPv6 only: summary", ip, ipv6Only, true, 2, "4", "100.00%"},
        {"IPv6 only: detail stays", ip, ipv6Only, false, 0, "4", "0"},
        {"unicast is the rest", "Address Type Distribution", castsOfMany, false, 0, "1,234,565",
         "100.00%"},
    };
    for (const PageCase& c : cases) {
        NetworkCounters counters{};
        c.set(counters);
        const DistributionPage& page = Page(c.page);
        DistributionTexts texts = monitors::InitialTexts(page);
        monitors::UpdateStatistics(page, counters, texts);
        const monitors::PageRow& row = (c.summary ? texts.summary : texts.detail).at(c.row);
        EXPECT_EQ(row.total, c.total) << c.what;
        EXPECT_EQ(row.share, c.share) << c.what;
    }
}

TEST(NetworkPagesTest, PieTakesValuesOnlyPastBothGates) {
    NetworkCounters c{};
    const DistributionPage& ip = Page("IP Packet Distribution");
    DistributionTexts texts = monitors::InitialTexts(ip);
    EXPECT_FALSE(monitors::UpdateStatistics(ip, c, texts));
    c.receivedFrames = c.ipv6Frames = c.tcpFrames = 4;
    EXPECT_FALSE(monitors::UpdateStatistics(ip, c, texts));
    EXPECT_EQ(texts.m_nValues, 0);
    c.receivedFrames = 7, c.ipv4Frames = 3, c.udpFrames = 3;
    EXPECT_TRUE(monitors::UpdateStatistics(ip, c, texts));
    EXPECT_EQ(texts.m_nValues, 6);
    EXPECT_EQ(texts.m_Values[0], 4u);
    EXPECT_EQ(texts.m_Values[1], 3u);
    // With the gate at 0 the counts change, the shares and the pie keep what they showed.
    c.ipv4Frames = 0, c.tcpFrames = 9;
    EXPECT_FALSE(monitors::UpdateStatistics(ip, c, texts));
    EXPECT_EQ(texts.detail[0].total, "9");
    EXPECT_EQ(texts.detail[0].share, "57.14%");
    EXPECT_EQ(texts.m_Values[0], 4u);
}

// The application page with every record's count taken from the table of a filled block.
struct AppRig {
    std::unique_ptr<NetworkStatistics> stats = std::make_unique<NetworkStatistics>();
    monitors::InUseAppPorts ports;

    explicit AppRig(const core::AppPortTable& table)
        : ports(monitors::SortedInUseAppPorts(table)) {}
    DistributionTexts Refresh(bool* pie = nullptr) {
        std::array<uint64_t, core::APP_PORT_ENTRIES> counts{};
        const size_t n = monitors::ApplicationSummedRows(ports);
        core::SumPortRanges(*stats, ports.records().first(n), std::span(counts).first(n));
        DistributionTexts texts = monitors::InitialApplicationTexts(ports);
        const NetworkCounters c = core::CopyNetworkCounters(*stats);
        const bool took = monitors::UpdateApplicationStatistics(ports, c, counts, texts);
        if (pie)
            *pie = took;
        return texts;
    }
};

TEST(NetworkPagesTest, ApplicationRowsCountTheirPortsAndOthersTheRest) {
    AppRig rig(core::DefaultAppPortTable());
    std::memset(rig.stats.get(), 0, sizeof *rig.stats);
    rig.stats->receivedFrames = 20;
    rig.stats->tcpFrames = 10, rig.stats->udpFrames = 10;
    rig.stats->tcpPorts[123] = 2;  // NTP counts TCP only
    rig.stats->udpPorts[123] = 5;
    rig.stats->tcpPorts[20] = rig.stats->tcpPorts[21] = 3;  // FTP: both ports
    bool pie = false;
    const DistributionTexts texts = rig.Refresh(&pie);
    EXPECT_TRUE(pie);
    EXPECT_EQ(texts.detail[0].title, "FTP");
    EXPECT_EQ(texts.detail[0].total, "6");
    EXPECT_EQ(texts.detail[8].title, "NTP");
    EXPECT_EQ(texts.detail[8].total, "2");
    EXPECT_EQ(texts.detail[11].total, "12");  // Others: 20 - 8
    EXPECT_EQ(texts.m_nValues, 12);
    EXPECT_EQ(texts.summary[1].share, "100.00%");
}

TEST(NetworkPagesTest, TwelveRecordsWithoutAClosingOneShowNoOther) {
    core::AppPortTable table;
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = Entry(("P" + std::to_string(i)).c_str(), 1000 + i, 1000 + i);
    AppRig rig(table);
    std::memset(rig.stats.get(), 0, sizeof *rig.stats);
    rig.stats->receivedFrames = rig.stats->tcpFrames = 100;
    for (uint32_t i = 0; i < table.size(); ++i)
        rig.stats->tcpPorts[1000 + i] = i + 1;
    const DistributionTexts texts = rig.Refresh();
    ASSERT_EQ(texts.m_nValues, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(texts.m_Values[i], uint64_t(i + 1)) << i;
    EXPECT_EQ(texts.detail[11].total, "12");
}

TEST(NetworkPagesTest, PortRangesAreCutToThePortNumbers) {
    auto stats = std::make_unique<NetworkStatistics>();
    std::fill(std::begin(stats->tcpPorts), std::end(stats->tcpPorts), 1);
    std::fill(std::begin(stats->udpPorts), std::end(stats->udpPorts), 2);
    const core::AppPortEntry records[] = {
        Entry("all", 0, 0xFFFFFFFF),
        Entry("past", 70000, 80000),
        Entry("top", 65535, 0xFFFFFFFF, 1, 0),
        Entry("reversed", 90, 80),
        Entry("overlap", 10, 19, 0, 1),
        Entry("within", 15, 24, 1, 0),
        Entry("none", 1, 2, 0, 0),
    };
    uint64_t counts[std::size(records)];
    core::SumPortRanges(*stats, records, counts);
    const uint64_t expected[] = {3 * 65536, 0, 1, 0, 20, 10, 0};
    for (size_t i = 0; i < std::size(records); ++i)
        EXPECT_EQ(counts[i], expected[i]) << records[i].name;
}

TEST(NetworkPagesTest, StatusPageTexts) {
    NetworkCounters c{};
    c.receivedFrames = 1234567;
    c.crcErrors = 0xFFFFFFFFu;
    c.alignmentErrors = 0x100000000u;
    c.longFrames = 0xFFFFFFFFu;
    const monitors::StatusTexts texts =
        monitors::UpdateStatusStatistics(c, {2026, 12, 15, 9, 8, 7}, 93784);
    EXPECT_EQ(texts.status[0].total, "12/15/2026 09:08:07");
    EXPECT_EQ(texts.status[1].total, "0001 / 02:03:04");
    EXPECT_EQ(texts.status[2].total, "1,234,567");
    EXPECT_EQ(texts.errors[0].total, "0");
    EXPECT_EQ(texts.errors[1].total, "4,294,967,296");
    EXPECT_EQ(texts.errors[3].total, "4,294,967,295");
    EXPECT_EQ(monitors::DurationText(10000ull * 86400 + 59), "10000 / 00:00:59");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(monitors::RunSeconds(start, start - std::chrono::seconds(5)), 0u);
    EXPECT_EQ(monitors::RunSeconds(start, start + std::chrono::milliseconds(2999)), 2u);
}

}  // namespace
