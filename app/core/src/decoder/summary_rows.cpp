#include "core/decoder/summary_rows.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <span>

#include "aliasdb/alias_api.h"
#include "core/engine/engine_types.h"
#include "ipv6text/ipv6text.h"
#include "netutil/text.h"
#include "packet_records/packet_check_info.h"
#include "protodec/names.h"

namespace core {

const SummaryColumnSpec SUMMARY_COLUMNS[SUMMARY_COLUMN_COUNT] = {
    {"Mark", 3, ColumnAlign::Left, -1},
    {"No", 6, ColumnAlign::Right, -1},
    {"Time", 17, ColumnAlign::Centre, 0},
    {"Source MAC Address", 17, ColumnAlign::Left, 1},
    {"Destination MAC Address", 17, ColumnAlign::Left, 2},
    {"Size", 9, ColumnAlign::Right, 3},
    {"Frame Type", 9, ColumnAlign::Left, 4},
    {"Network Layer Protocol", 9, ColumnAlign::Left, 5},
    {"Transport Layer Protocol", 9, ColumnAlign::Left, 6},
    {"Source Network Address", 20, ColumnAlign::Left, 7},
    {"Destination Network Address", 20, ColumnAlign::Left, 8},
    {"Source Service", 14, ColumnAlign::Left, 9},
    {"Destination Service", 14, ColumnAlign::Left, 10},
};

namespace {

constexpr size_t kTextLimit = 128;
constexpr uint32_t kDayNumberLimit = 0x100000;
constexpr int64_t kDayMilliseconds = 86400000;
constexpr int kSecondsDeltaWidth = 13;
constexpr size_t kNameBuffer = 64;

struct CodeName {
    uint32_t code;
    const char* name;
};

constexpr CodeName kFrameTypes[] = {
    {FRAME_IEEE8023, "IEEE802.3"},
    {FRAME_IEEE8022_LLC, "IEEE802.2(LLC)"},
    {FRAME_IEEE8022_SNAP, "IEEE802.2(SNAP)"},
    {FRAME_ETHERNET_II, "Ethernet_II"},
    {FRAME_IEEE8022_LLC_CONTROL, "IEEE802.2(LLC)"},
};

constexpr CodeName kNetworkProtocols[] = {
    {PROTO_IP, "IP"},
    {PROTO_ARP, "ARP"},
    {PROTO_RARP, "RARP"},
    {PROTO_IPX, "IPX"},
    {PROTO_NETBIOS, "NetBIOS"},
    {PROTO_XNS, "XNS"},
    {PROTO_PPP_LCP, "PPP (LCP)"},
    {PROTO_PPP_CHAP, "PPP (CHAP)"},
    {PROTO_PPP_IPCP, "PPP (IPCP)"},
    {PROTO_PPP_PAP, "PPP (PAP)"},
    {PROTO_APPLETALK, "AppleTalk"},
    {PROTO_IP_FRAGMENT, "IP Fragment"},
    {PROTO_AARP, "AppleTalk AARP"},
    {PROTO_IPV6, "IPv6"},
};

// ARP and RARP operations the network column names.
constexpr struct {
    uint32_t protocol;
    uint8_t operation;
    const char* name;
} kAddressResolution[] = {
    {PROTO_ARP, 1, "ARP Request"},
    {PROTO_ARP, 2, "ARP Reply"},
    {PROTO_RARP, 3, "RARP Request"},
    {PROTO_RARP, 4, "RARP Reply"},
};

struct CodeColour {
    uint32_t code;
    uint32_t colour;
};

// IPv4, fragments and IPv6 by upper protocol; the others by protocol code.
constexpr CodeColour kIpColours[] = {
    {6, 0x800000}, {17, 0x008000}, {1, 0x800080}, {2, 0x800080}, {58, 0x800080},
};
constexpr CodeColour kOtherColours[] = {
    {PROTO_ARP, 0x000080},
    {PROTO_RARP, 0x000080},
    {PROTO_IPX, 0x008080},
    {PROTO_NETBIOS, 0x808000},
};
constexpr uint32_t kDefaultColour = 0x606060;
constexpr uint32_t kChecksumColour = 0x0000FF;

const char* NameOf(const CodeName* table, size_t size, uint32_t code) {
    for (size_t i = 0; i < size; ++i)
        if (table[i].code == code)
            return table[i].name;
    return nullptr;
}

template <size_t N>
const char* NameOf(const CodeName (&table)[N], uint32_t code) {
    return NameOf(table, N, code);
}

bool IsIp(const PacketCheckInfo& info) {
    return info.protocolCode == PROTO_IP || info.protocolCode == PROTO_IP_FRAGMENT ||
           info.protocolCode == PROTO_IPV6;
}

std::string Printed(const char* format, auto... values) {
    char text[kTextLimit + 1];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

bool IsDayNumberStamp(PacketTime stamp) {
    return stamp.timeHigh <= kDayNumberLimit;
}

// The time from `base` to `stamp`; a stamp earlier than its base shows with a minus sign.
std::string IntervalText(PacketTime stamp, PacketTime base) {
    if (IsDayNumberStamp(stamp)) {
        int64_t milliseconds = int64_t{stamp.timeLow} - int64_t{base.timeLow};
        if (milliseconds < 0)
            milliseconds += kDayMilliseconds;
        return Printed("%8.3f", static_cast<double>(milliseconds) * 0.001);
    }
    int64_t micro = (int64_t{stamp.timeHigh} - int64_t{base.timeHigh}) * 1000000 +
                    (int64_t{stamp.timeLow} - int64_t{base.timeLow});
    uint64_t magnitude = micro < 0 ? static_cast<uint64_t>(-micro) : static_cast<uint64_t>(micro);
    char text[kTextLimit + 1];
    std::snprintf(text, sizeof text, "%s%llu.%06llu", micro < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 1000000),
                  static_cast<unsigned long long>(magnitude % 1000000));
    FrmFixStrRight(text, kSecondsDeltaWidth);
    return text;
}

std::string TimeOfDayText(PacketTime stamp) {
    if (IsDayNumberStamp(stamp)) {
        uint32_t ms = stamp.timeLow;
        return Printed("%.2u:%.2u:%.2u.%.3u", ms / 3600000 % 24, ms / 60000 % 60, ms / 1000 % 60,
                       ms % 1000);
    }
    std::time_t seconds = static_cast<std::time_t>(stamp.timeHigh);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return {};
    return Printed("%.2u:%.2u:%.2u.%.6u", unsigned(local.tm_hour), unsigned(local.tm_min),
                   unsigned(local.tm_sec), stamp.timeLow);
}

std::string TimeText(PacketTime stamp, uint32_t row, char timeMode, RowTimeState& time) {
    if (row == 0)
        time.first = time.previous = stamp;
    std::string text;
    switch (timeMode) {
        case '1':
            text = IntervalText(stamp, time.previous);
            break;
        case '2':
            text = IntervalText(stamp, time.first);
            break;
        case '3':
            text = TimeOfDayText(stamp);
            break;
        default:
            break;
    }
    time.previous = stamp;
    return text;
}

// Only the bytes the frame holds; an incomplete address is not looked up.
std::string MacText(const PacketEntry& packet, uint32_t start) {
    uint32_t held = packet.length > start ? std::min<uint32_t>(packet.length - start, 6) : 0;
    std::string text;
    char digits[3];
    for (uint32_t i = 0; i < held; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", packet.frame[start + i]);
        text += digits;
    }
    char alias[kNameBuffer] = {};
    if (held == 6 && tw::alias::StationToNickName(text.c_str(), alias))
        return alias;
    return text;
}

std::string NetworkProtocolText(const PacketCheckInfo& info) {
    if (info.frameKind == FRAME_IEEE8022_LLC_CONTROL)
        return "LLC";
    for (const auto& entry : kAddressResolution)
        if (info.protocolCode == entry.protocol && info.subType == entry.operation)
            return entry.name;
    if (info.protocolCode == PROTO_PPPOE)
        return Printed("%s (%s)", "PPPoE", PPPSessionToName(info.subType));
    if (const char* name = NameOf(kNetworkProtocols, info.protocolCode))
        return name;
    char name[kNameBuffer] = {};
    if (info.frameKind == FRAME_IEEE8022_LLC) {
        std::string dsap = Printed("%.2X", info.dsap), ssap = Printed("%.2X", info.ssap);
        if (tw::alias::SapToName(dsap.c_str(), ssap.c_str(), name))
            return name;
    } else if (info.frameKind == FRAME_IEEE8022_SNAP || info.frameKind == FRAME_ETHERNET_II) {
        if (tw::alias::ProtocolTypeToName(Printed("%.4X", info.etherType).c_str(), name))
            return name;
    }
    return "Other";
}

std::string NamedOrOther(const char* name) {
    return name && *name ? name : "Other";
}

std::string TransportProtocolText(const PacketCheckInfo& info) {
    if (info.protocolCode == PROTO_IPX)
        return NamedOrOther(NwPacketToName(info.upperProtocol));
    if (!IsIp(info))
        return {};
    uint8_t flags = info.subType;
    switch (info.upperProtocol) {
        case 6:
            return Printed("TCP URG=%u ACK=%u PSH=%u RST=%u SYN=%u FIN=%u", (flags >> 5) & 1u,
                           (flags >> 4) & 1u, (flags >> 3) & 1u, (flags >> 2) & 1u,
                           (flags >> 1) & 1u, flags & 1u);
        case 1:
            if (info.protocolCode == PROTO_IP)
                return Printed("ICMP (%s)", IcmpTypeInfoToName(info.subType));
            if (info.protocolCode == PROTO_IP_FRAGMENT)
                return "ICMP";
            break;
        case 58:
            if (info.protocolCode == PROTO_IPV6)
                return Printed("ICMPv6 (%s)", IcmpV6TypeInfoToName(info.subType));
            break;
        default:
            break;
    }
    return NamedOrOther(IpProtocolToName(info.upperProtocol));
}

std::string NetworkAddressText(const PacketCheckInfo& info, bool source) {
    char alias[kNameBuffer] = {};
    if (info.protocolCode == PROTO_IP || info.protocolCode == PROTO_IP_FRAGMENT) {
        const uint8_t* ip = source ? info.srcIp : info.dstIp;
        std::string text = Printed("%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
        return tw::alias::IpStrToNickName(text.c_str(), alias) ? alias : text;
    }
    if (info.protocolCode == PROTO_IPV6) {
        char text[kNameBuffer] = {};
        FormatIp6AddrSimple2(text, source ? info.srcIp6 : info.dstIp6);
        return tw::alias::Ip6StrToNickName(text, alias) ? alias : text;
    }
    if (info.protocolCode == PROTO_IPX) {
        const uint8_t* a = source ? info.srcIpx : info.dstIpx;
        return Printed("%.2X%.2X%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X", a[0], a[1], a[2], a[3], a[4],
                       a[5], a[6], a[7], a[8], a[9]);
    }
    return {};
}

std::string ServiceText(const PacketCheckInfo& info, bool source) {
    bool ports = (info.protocolCode == PROTO_IP || info.protocolCode == PROTO_IPV6) &&
                 (info.upperProtocol == 6 || info.upperProtocol == 17);
    if (ports) {
        uint16_t port = source ? info.srcPort : info.dstPort;
        const char* name = PortToName(port, info.upperProtocol);
        return name && *name ? std::string(name) : Printed("%u", port);
    }
    if (info.protocolCode == PROTO_IPX) {
        uint16_t socket = source ? info.srcIpxSocket : info.dstIpxSocket;
        const char* name = NwSocketToName(socket);
        return name && *name ? std::string(name) : Printed("%u", socket);
    }
    return {};
}

}  // namespace

std::vector<SummaryColumn> ShownColumns(std::string_view summarySettings) {
    std::vector<SummaryColumn> columns;
    for (int column = 0; column < SUMMARY_COLUMN_COUNT; ++column) {
        int position = SUMMARY_COLUMNS[column].settingPosition;
        char setting = position >= 0 && static_cast<size_t>(position) < summarySettings.size()
                           ? summarySettings[static_cast<size_t>(position)]
                           : '1';
        if (position < 0 || setting != '0')
            columns.push_back(static_cast<SummaryColumn>(column));
    }
    return columns;
}

uint32_t RowColour(const PacketCheckInfo& info) {
    if (info.checksumFlags & CHK_ERROR)
        return kChecksumColour;
    bool ip = IsIp(info);
    uint32_t code = ip ? info.upperProtocol : info.protocolCode;
    std::span<const CodeColour> table =
        ip ? std::span<const CodeColour>(kIpColours) : std::span<const CodeColour>(kOtherColours);
    for (const CodeColour& entry : table)
        if (entry.code == code)
            return entry.colour;
    return kDefaultColour;
}

std::string SummaryColumnText(SummaryColumn column, const PacketEntry& packet, uint32_t row,
                              char timeMode, RowTimeState& time) {
    static const PacketCheckInfo kNoInfo{};
    const PacketCheckInfo& info = packet.info ? *packet.info : kNoInfo;
    std::string text;
    switch (column) {
        case COLUMN_MARK:
            text = info.markFlag == 1 ? "1" : "0";
            break;
        case COLUMN_NO:
            text = Printed("%u", row + 1);
            break;
        case COLUMN_TIME:
            text = TimeText(packet.time, row, timeMode, time);
            break;
        case COLUMN_SOURCE_MAC:
            text = MacText(packet, 6);
            break;
        case COLUMN_DESTINATION_MAC:
            text = MacText(packet, 0);
            break;
        case COLUMN_SIZE:
            text = Printed("%d", static_cast<int>(packet.length));
            break;
        case COLUMN_FRAME_TYPE: {
            const char* name = NameOf(kFrameTypes, info.frameKind);
            text = name ? name : "Other";
            break;
        }
        case COLUMN_NETWORK_PROTOCOL:
            text = NetworkProtocolText(info);
            break;
        case COLUMN_TRANSPORT_PROTOCOL:
            text = TransportProtocolText(info);
            break;
        case COLUMN_SOURCE_ADDRESS:
        case COLUMN_DESTINATION_ADDRESS:
            text = NetworkAddressText(info, column == COLUMN_SOURCE_ADDRESS);
            break;
        case COLUMN_SOURCE_SERVICE:
        case COLUMN_DESTINATION_SERVICE:
            text = ServiceText(info, column == COLUMN_SOURCE_SERVICE);
            break;
        default:
            break;
    }
    if (text.size() > kTextLimit)
        text.resize(kTextLimit);
    return text;
}

void SummaryTextStore::Reset(std::string_view summarySettings, uint32_t expectedRows) {
    columns_ = ShownColumns(summarySettings);
    timeMode_ = summarySettings.empty() ? '0' : summarySettings[0];
    storedIndex_.assign(SUMMARY_COLUMN_COUNT, -1);
    storedColumns_ = 0;
    for (SummaryColumn column : columns_)
        if (column != COLUMN_MARK && column != COLUMN_NO)
            storedIndex_[column] = storedColumns_++;
    time_ = {};
    characters_.clear();
    cellEnds_.clear();
    colours_.clear();
    characters_.reserve(size_t{expectedRows} * 64);
    cellEnds_.reserve(size_t{expectedRows} * static_cast<size_t>(storedColumns_));
    colours_.reserve(expectedRows);
}

void SummaryTextStore::FillRow(const PacketEntry& packet, uint32_t row) {
    for (SummaryColumn column : columns_) {
        if (storedIndex_[column] < 0)
            continue;
        characters_ += SummaryColumnText(column, packet, row, timeMode_, time_);
        cellEnds_.push_back(static_cast<uint32_t>(characters_.size()));
    }
    static const PacketCheckInfo kNoInfo{};
    colours_.push_back(RowColour(packet.info ? *packet.info : kNoInfo));
}

std::string SummaryTextStore::Text(uint32_t row, SummaryColumn column,
                                   const PacketEntry& packet) const {
    if (column == COLUMN_MARK || column == COLUMN_NO) {
        RowTimeState unused;
        return SummaryColumnText(column, packet, row, '0', unused);
    }
    int index = storedIndex_[column];
    if (index < 0 || row >= RowCount())
        return {};
    size_t cell = size_t{row} * static_cast<size_t>(storedColumns_) + static_cast<size_t>(index);
    uint32_t begin = cell == 0 ? 0 : cellEnds_[cell - 1];
    return characters_.substr(begin, cellEnds_[cell] - begin);
}

size_t SummaryTextStore::BytesUsed() const {
    return characters_.capacity() + cellEnds_.capacity() * sizeof(uint32_t) +
           colours_.capacity() * sizeof(uint32_t);
}

}  // namespace core
