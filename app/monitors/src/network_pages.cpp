#include "monitors/network_pages.h"

#include <algorithm>

#include "monitors/text_cells.h"

namespace monitors {
namespace {

using core::NetworkCounters;

template <uint64_t NetworkCounters::*Field>
uint64_t Counter(const NetworkCounters& c) {
    return c.*Field;
}

uint64_t Unicast(const NetworkCounters& c) {
    return c.receivedFrames - c.broadcastFrames - c.multicastFrames;
}

// The IP page's detail rows count IPv6 packets too.
uint64_t IpFrames(const NetworkCounters& c) {
    return c.ipv4Frames + c.ipv6Frames;
}

uint64_t Applications(const NetworkCounters& c) {
    return c.tcpFrames + c.udpFrames;
}

constexpr NetworkTab kTabs[] = {
    {"Network Status", 150, 1027},
    {"Packet Size Distribution", 151, 1028},
    {"Address Type Distribution", 159, 1029},
    {"Frame Type Distribution", 160, 1030},
    {"Network Packet Distribution", 161, 1031},
    {"IP Packet Distribution", 162, 1032},
    {"IPX Packet Distribution", 163, 1033},
    {"Application Packet Distribution", 164, 1034},
};

constexpr CountedRow kSizes[] = {
    {"60", &Counter<&NetworkCounters::size60>},
    {"61-128", &Counter<&NetworkCounters::size61To128>},
    {"129-512", &Counter<&NetworkCounters::size129To512>},
    {"513-1024", &Counter<&NetworkCounters::size513To1024>},
    {"1025-1513", &Counter<&NetworkCounters::size1025To1513>},
    {"1514", &Counter<&NetworkCounters::size1514>},
};
constexpr CountedRow kAddresses[] = {
    {"Unicast", &Unicast},
    {"Broadcast", &Counter<&NetworkCounters::broadcastFrames>},
    {"Multicast", &Counter<&NetworkCounters::multicastFrames>},
};
constexpr CountedRow kFrameTypes[] = {
    {"Ethernet_II", &Counter<&NetworkCounters::ethernetIIFrames>},
    {"IEEE802.3", &Counter<&NetworkCounters::ieee8023Frames>},
    {"IEEE802.2(LLC)", &Counter<&NetworkCounters::ieee8022Frames>},
    {"IEEE802.2(SNAP)", &Counter<&NetworkCounters::snapFrames>},
};
constexpr CountedRow kNetworkSummary[] = {
    {"Network Packets", &Counter<&NetworkCounters::networkFrames>},
};
constexpr CountedRow kNetworkTypes[] = {
    {"IP", &Counter<&NetworkCounters::ipv4Frames>},
    {"IPv6", &Counter<&NetworkCounters::ipv6Frames>},
    {"ARP", &Counter<&NetworkCounters::arpFrames>},
    {"RARP", &Counter<&NetworkCounters::rarpFrames>},
    {"IPX", &Counter<&NetworkCounters::ipxFrames>},
    {"NetBIOS", &Counter<&NetworkCounters::netbiosFrames>},
    {"Other", &Counter<&NetworkCounters::otherNetworkFrames>},
};
constexpr CountedRow kIpSummary[] = {
    {"IPv4 Packets", &Counter<&NetworkCounters::ipv4Frames>},
    {"IPv6 Packets", &Counter<&NetworkCounters::ipv6Frames>},
};
constexpr CountedRow kIpTypes[] = {
    {"TCP", &Counter<&NetworkCounters::tcpFrames>},
    {"UDP", &Counter<&NetworkCounters::udpFrames>},
    {"ICMP", &Counter<&NetworkCounters::icmpFrames>},
    {"ICMPv6", &Counter<&NetworkCounters::icmpv6Frames>},
    {"IGMP", &Counter<&NetworkCounters::igmpFrames>},
    {"Other", &Counter<&NetworkCounters::otherIpFrames>},
};
constexpr CountedRow kIpxSummary[] = {
    {"IPX Packets", &Counter<&NetworkCounters::ipxFrames>},
};
constexpr CountedRow kIpxTypes[] = {
    {"IPX", &Counter<&NetworkCounters::ipxPlainFrames>},
    {"SPX", &Counter<&NetworkCounters::spxFrames>},
    {"NCP", &Counter<&NetworkCounters::ncpFrames>},
    {"RIP", &Counter<&NetworkCounters::ipxRipFrames>},
    {"IPX Broadcast", &Counter<&NetworkCounters::ipxBroadcastFrames>},
    {"Other", &Counter<&NetworkCounters::otherIpxFrames>},
};
constexpr CountedRow kApplicationSummary[] = {
    {"Application Packets", &Applications},
};

constexpr const char* kReceived = "Received Packets";
constexpr CounterOf kReceivedFrames = &Counter<&NetworkCounters::receivedFrames>;

constexpr DistributionPage kPages[] = {
    {"Packet Size Distribution",
     151,
     1028,
     1074,
     1070,
     1071,
     kReceived,
     {},
     "Packet Size",
     "Packet Type",
     kSizes,
     kReceivedFrames,
     kReceivedFrames},
    {"Address Type Distribution",
     159,
     1029,
     1080,
     1078,
     1079,
     kReceived,
     {},
     "Address Type",
     "Address Type",
     kAddresses,
     kReceivedFrames,
     kReceivedFrames},
    {"Frame Type Distribution",
     160,
     1030,
     1083,
     1081,
     1082,
     "Received Status",
     {},
     "Frame Type",
     "Frame Type",
     kFrameTypes,
     kReceivedFrames,
     kReceivedFrames},
    {"Network Packet Distribution", 161, 1031, 1084, 1085, 1086, kReceived, kNetworkSummary,
     "Packet Type", "Packet Type", kNetworkTypes, &Counter<&NetworkCounters::networkFrames>,
     &Counter<&NetworkCounters::networkFrames>},
    {"IP Packet Distribution", 162, 1032, 1087, 1088, 1089, kReceived, kIpSummary, "Packet Type",
     "Packet Type", kIpTypes, &Counter<&NetworkCounters::ipv4Frames>, &IpFrames},
    {"IPX Packet Distribution", 163, 1033, 1093, 1094, 1095, kReceived, kIpxSummary, "Packet Type",
     "Packet Type", kIpxTypes, &Counter<&NetworkCounters::ipxFrames>,
     &Counter<&NetworkCounters::ipxFrames>},
    {"Application Packet Distribution",
     164,
     1034,
     1096,
     1097,
     1098,
     kReceived,
     kApplicationSummary,
     "Packet Type",
     "Packet Type",
     {},
     &Applications,
     &Applications},
};

DistributionTexts TextsWithSummary(const DistributionPage& page) {
    DistributionTexts texts;
    texts.summary.push_back({page.receivedTitle, "0", "----"});
    for (const CountedRow& row : page.summaryRows)
        texts.summary.push_back({row.title, "0", "0"});
    return texts;
}

// The steps every page takes: counts, then the summary shares unless nothing was received,
// then the detail shares and the pie unless the gate is 0 or the values add up to 0.
bool Refresh(const DistributionPage& page, const NetworkCounters& counters,
             std::span<const uint64_t> detail, DistributionTexts& texts) {
    const uint64_t received = counters.receivedFrames;
    texts.summary[0].total = WithCommas(received);
    for (size_t i = 0; i < page.summaryRows.size(); ++i)
        texts.summary[i + 1].total = WithCommas(page.summaryRows[i].value(counters));
    for (size_t i = 0; i < detail.size(); ++i)
        texts.detail[i].total = WithCommas(detail[i]);
    if (received == 0)
        return false;
    for (size_t i = 0; i < page.summaryRows.size(); ++i)
        texts.summary[i + 1].share = ShareText(page.summaryRows[i].value(counters), received);
    if (page.gate(counters) == 0)
        return false;
    std::copy(detail.begin(), detail.end(), texts.m_Values.begin());
    texts.m_nValues = static_cast<int>(detail.size());
    uint64_t sum = 0;
    for (uint64_t value : detail)
        sum += value;
    if (sum == 0)
        return false;
    for (size_t i = 0; i < detail.size(); ++i)
        texts.detail[i].share = ShareText(detail[i], sum);
    return true;
}

}  // namespace

std::span<const NetworkTab> NetworkTabs() {
    return kTabs;
}

std::span<const DistributionPage> DistributionPages() {
    return kPages;
}

const DistributionPage& ApplicationPage() {
    return kPages[std::size(kPages) - 1];
}

std::array<int, 3> DistributionColumnWidths(int clientWidth) {
    return {clientWidth * 3 / 8, clientWidth * 3 / 8, clientWidth / 4};
}

DistributionTexts InitialTexts(const DistributionPage& page) {
    DistributionTexts texts = TextsWithSummary(page);
    for (const CountedRow& row : page.detailRows)
        texts.detail.push_back({row.title, "0", "0"});
    return texts;
}

DistributionTexts InitialApplicationTexts(const InUseAppPorts& ports) {
    DistributionTexts texts = TextsWithSummary(ApplicationPage());
    for (const core::AppPortEntry& record : ports.records())
        texts.detail.push_back({AppPortName(record), "0", "0"});
    return texts;
}

bool UpdateStatistics(const DistributionPage& page, const NetworkCounters& counters,
                      DistributionTexts& texts) {
    std::array<uint64_t, PIE_VALUES_MAX> values{};
    const size_t n = std::min(page.detailRows.size(), values.size());
    for (size_t i = 0; i < n; ++i)
        values[i] = page.detailRows[i].value(counters);
    return Refresh(page, counters, std::span(values).first(n), texts);
}

int ApplicationSummedRows(const InUseAppPorts& ports) {
    return ClosingAppPortRow(ports);
}

bool UpdateApplicationStatistics(const InUseAppPorts& ports, const NetworkCounters& counters,
                                 std::span<const uint64_t> portCounts, DistributionTexts& texts) {
    std::array<uint64_t, PIE_VALUES_MAX> values{};
    const size_t closing = static_cast<size_t>(ClosingAppPortRow(ports));
    uint64_t counted = 0;
    for (size_t row = 0; row < closing && row < portCounts.size(); ++row) {
        values[row] = portCounts[row];
        counted += portCounts[row];
    }
    size_t n = closing;
    if (closing < static_cast<size_t>(ports.m_nAppPorts)) {
        const uint64_t all = Applications(counters);
        values[closing] = all > counted ? all - counted : 0;
        n = closing + 1;
    }
    return Refresh(ApplicationPage(), counters, std::span(values).first(n), texts);
}

}  // namespace monitors
