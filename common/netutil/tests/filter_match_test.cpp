#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "netutil/filter_match.h"
#include "packet_records/packet_check_info.h"

namespace {

const uint8_t kMacOne[6] = {0x02, 0, 0, 0, 0, 0x01};
const uint8_t kMacTwo[6] = {0x02, 0, 0, 0, 0, 0x02};
const uint8_t kMacThree[6] = {0x02, 0, 0, 0, 0, 0x03};
const uint8_t kIpOne[4] = {10, 0, 0, 1};
const uint8_t kIpTwo[4] = {10, 0, 0, 2};
const uint8_t kIpThree[4] = {10, 0, 0, 3};
const uint8_t kIp6One[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const uint8_t kIp6Two[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};

// One frame as the classifier would have seen it: bytes plus its record.
struct Frame {
    std::vector<uint8_t> bytes;
    PacketCheckInfo info{};
};

// 60-byte Ethernet II IPv4 TCP frame: MAC one -> two, 10.0.0.1:1024 -> 10.0.0.2:80.
Frame TcpFrame() {
    Frame frame;
    frame.bytes.assign(60, 0);
    std::memcpy(&frame.bytes[0], kMacTwo, 6);
    std::memcpy(&frame.bytes[6], kMacOne, 6);
    frame.bytes[12] = 0x08;
    frame.bytes[13] = 0x00;
    frame.bytes[14] = 0x45;
    PacketCheckInfo& info = frame.info;
    info.frameKind = FRAME_ETHERNET_II;
    info.etherType = 0x0800;
    info.protocolCode = PROTO_IP;
    info.upperProtocol = 6;
    std::memcpy(info.srcIp, kIpOne, 4);
    std::memcpy(info.dstIp, kIpTwo, 4);
    info.srcPort = 1024;
    info.dstPort = 80;
    info.networkOffset = 14;
    info.transportOffset = 34;
    return frame;
}

Frame Ip6Frame(uint8_t nextHeader) {
    Frame frame = TcpFrame();
    frame.bytes[12] = 0x86;
    frame.bytes[13] = 0xDD;
    frame.info.etherType = 0x86DD;
    frame.info.protocolCode = PROTO_IPV6;
    frame.info.upperProtocol = nextHeader;
    std::memcpy(frame.info.srcIp6, kIp6One, 16);
    std::memcpy(frame.info.dstIp6, kIp6Two, 16);
    return frame;
}

Frame IpxFrame(uint8_t packetType, uint16_t srcSocket, uint16_t dstSocket) {
    Frame frame = TcpFrame();
    frame.info = {};
    frame.info.frameKind = FRAME_IEEE8023;
    frame.info.dsap = 0xFF;
    frame.info.ssap = 0xFF;
    frame.info.protocolCode = PROTO_IPX;
    frame.info.upperProtocol = packetType;
    frame.info.srcIpxSocket = srcSocket;
    frame.info.dstIpxSocket = dstSocket;
    return frame;
}

Frame LlcFrame(uint8_t dsap, uint8_t ssap, uint32_t code) {
    Frame frame = TcpFrame();
    frame.info = {};
    frame.info.frameKind = FRAME_IEEE8022_LLC;
    frame.info.dsap = dsap;
    frame.info.ssap = ssap;
    frame.info.protocolCode = code;
    return frame;
}

Frame EtherFrame(uint16_t etherType, uint32_t code) {
    Frame frame = TcpFrame();
    frame.info = {};
    frame.info.frameKind = FRAME_ETHERNET_II;
    frame.info.etherType = etherType;
    frame.info.protocolCode = code;
    return frame;
}

Frame WithProtocol(Frame frame, uint32_t code, uint8_t upper) {
    frame.info.protocolCode = code;
    frame.info.upperProtocol = upper;
    return frame;
}

Frame Truncated(Frame frame, size_t length) {
    frame.bytes.resize(length);
    return frame;
}

Frame Swapped(Frame frame) {
    std::memcpy(&frame.bytes[0], kMacOne, 6);
    std::memcpy(&frame.bytes[6], kMacTwo, 6);
    std::swap(frame.info.srcIp, frame.info.dstIp);
    std::swap(frame.info.srcIp6, frame.info.dstIp6);
    std::swap(frame.info.srcPort, frame.info.dstPort);
    return frame;
}

DecodedFilter ResetDecoded() {
    FilterSettings settings;
    ResetFilter(&settings);
    DecodedFilter decoded;
    FilDecode(&decoded, &settings);
    return decoded;
}

using FilterSetup = std::function<void(DecodedFilter&)>;

// A null side stands for "All Packets" on that side.
template <typename Entry>
Entry Pair(const uint8_t* a, const uint8_t* b, uint32_t direction) {
    Entry entry{};
    entry.aSet = a != nullptr;
    entry.bSet = b != nullptr;
    if (a)
        std::memcpy(entry.addrA.bytes, a, sizeof entry.addrA.bytes);
    if (b)
        std::memcpy(entry.addrB.bytes, b, sizeof entry.addrB.bytes);
    entry.direction = direction;
    return entry;
}

constexpr auto Mac = Pair<MacAddressPairEntry>;
constexpr auto Ip = Pair<Ip4AddressPairEntry>;
constexpr auto Ip6 = Pair<Ip6AddressPairEntry>;

// Port 0 stands for "All Packets" on that side.
PortAddressPairEntry Port(uint16_t a, uint16_t b, uint32_t direction) {
    return {a != 0, {a, 0}, b != 0, {b, 0}, direction};
}

void SetPatternByte(DecodedFilter& f, unsigned position, uint8_t value) {
    f.patternEnabled = 1;
    f.patternData[position] = value;
    f.patternMask.words[position / 32] |= 0x80000000u >> (position % 32);
}

FilterSetup Select(unsigned byte, uint8_t value) {
    return [=](DecodedFilter& f) { f.protocols.select[byte] = value; };
}

FilterSetup Both(FilterSetup first, FilterSetup second) {
    return [=](DecodedFilter& f) {
        first(f);
        second(f);
    };
}

struct MatchCase {
    const char* name;
    FilterSetup setup;
    Frame frame;
    int expected;
};

void RunCases(const std::vector<MatchCase>& cases) {
    for (const MatchCase& c : cases) {
        DecodedFilter filter = ResetDecoded();
        c.setup(filter);
        const Frame& frame = c.frame;
        EXPECT_EQ(CheckFilter(&filter, frame.bytes.data(), static_cast<int>(frame.bytes.size()),
                              &frame.info),
                  c.expected)
            << c.name;
    }
}

TEST(CheckFilter, SizeRanges) {
    auto range = [](int index, uint32_t enabled, uint32_t low, uint32_t high) {
        return [=](DecodedFilter& f) { f.sizeRanges[index] = {enabled, low, high}; };
    };
    RunCases({
        {"inside first", range(0, 1, 60, 60), TcpFrame(), 1},
        {"above first", range(0, 1, 20, 59), TcpFrame(), 0},
        {"below first", range(0, 1, 61, 1514), TcpFrame(), 0},
        {"second only", range(1, 1, 40, 64), TcpFrame(), 1},
        {"either range", Both(range(0, 1, 100, 200), range(1, 1, 1, 60)), TcpFrame(), 1},
        {"not exactly enabled", range(0, 2, 100, 200), TcpFrame(), 1},
        {"empty range", range(0, 1, 100, 50), TcpFrame(), 0},
    });
}

TEST(CheckFilter, NegativeLengthComparesUnsignedAndReadsNothing) {
    DecodedFilter filter = ResetDecoded();
    const Frame frame = TcpFrame();
    filter.sizeRanges[0] = {1, 0x80000000u, 0xFFFFFFFFu};
    EXPECT_EQ(CheckFilter(&filter, frame.bytes.data(), -1, &frame.info), 1);
    SetPatternByte(filter, 0, frame.bytes[0]);
    filter.frameType = 1;  // a missed pattern goes on to the frame type, which rejects
    EXPECT_EQ(CheckFilter(&filter, frame.bytes.data(), -1, &frame.info), 0);
}

TEST(CheckFilter, DataPattern) {
    const FilterSetup etherTypeIp = [](DecodedFilter& f) {
        SetPatternByte(f, 12, 0x08);
        SetPatternByte(f, 13, 0x00);
    };
    const FilterSetup etherTypeIp6 = [](DecodedFilter& f) {
        SetPatternByte(f, 12, 0x86);
        SetPatternByte(f, 13, 0xDD);
    };
    const FilterSetup excludeEverything = [](DecodedFilter& f) {
        f.frameType = 1;
        f.protocols.select[PROTOCOL_SELECT_IPV4] = 0;
        f.macEntries[0] = Mac(kMacOne, nullptr, 2);
        f.macReverse = 1;
    };
    const FilterSetup emptyPattern = [](DecodedFilter& f) { f.patternEnabled = 1; };
    RunCases({
        {"hit overrides the rest", Both(etherTypeIp, excludeEverything), TcpFrame(), 1},
        {"hit alone", etherTypeIp, TcpFrame(), 1},
        {"miss alone", etherTypeIp6, TcpFrame(), 0},
        {"miss with a MAC that would pass",
         Both(etherTypeIp6, [](DecodedFilter& f) { f.macEntries[0] = Mac(kMacOne, nullptr, 2); }),
         TcpFrame(), 0},
        {"miss with an IPv6 filter",
         Both(etherTypeIp6, [](DecodedFilter& f) { f.ip6Entries[0] = Ip6(kIp6One, nullptr, 1); }),
         TcpFrame(), 0},
        {"miss with a size range",
         Both(etherTypeIp6,
              [](DecodedFilter& f) {
                  f.sizeRanges[0] = {1, 1, 1514};
              }),
         TcpFrame(), 0},
        {"miss goes on with frame type",
         Both(etherTypeIp6, [](DecodedFilter& f) { f.frameType = 4; }), TcpFrame(), 1},
        {"miss goes on with protocols", Both(etherTypeIp6, Select(PROTOCOL_SELECT_UDP, 0)),
         TcpFrame(), 1},
        {"miss goes on and is rejected later", Both(etherTypeIp6, Select(PROTOCOL_SELECT_TCP, 0)),
         TcpFrame(), 0},
        {"miss goes on with IPv4 addresses",
         Both(etherTypeIp6, [](DecodedFilter& f) { f.ipEntries[0] = Ip(kIpOne, nullptr, 1); }),
         TcpFrame(), 1},
        {"miss goes on with ports",
         Both(etherTypeIp6, [](DecodedFilter& f) { f.portEntries[0] = Port(80, 0, 1); }),
         TcpFrame(), 1},
        {"empty mask never matches", emptyPattern, TcpFrame(), 0},
        {"empty mask, frame type decides",
         Both(emptyPattern, [](DecodedFilter& f) { f.frameType = 4; }), TcpFrame(), 1},
        {"position at the frame's length", [](DecodedFilter& f) { SetPatternByte(f, 60, 0); },
         TcpFrame(), 0},
        {"last position of the frame", [](DecodedFilter& f) { SetPatternByte(f, 59, 0); },
         TcpFrame(), 1},
        {"word 46, bit 31", [](DecodedFilter& f) { SetPatternByte(f, 1503, 0); },
         Truncated(TcpFrame(), 1514), 1},
        {"last pattern byte", [](DecodedFilter& f) { SetPatternByte(f, 1513, 0); },
         Truncated(TcpFrame(), 1514), 1},
        {"bits past the pattern alone are an empty mask",
         [](DecodedFilter& f) {
             f.patternEnabled = 1;
             f.patternMask.words[47] = 0x003FFFFFu;
         },
         Truncated(TcpFrame(), 1600), 0},
        {"bits past the pattern are not compared",
         [](DecodedFilter& f) {
             SetPatternByte(f, 12, 0x08);
             f.patternMask.words[47] = 0x003FFFFFu;
         },
         Truncated(TcpFrame(), 1600), 1},
        {"flag 2 is off",
         [](DecodedFilter& f) {
             SetPatternByte(f, 12, 0x86);
             f.patternEnabled = 2;
         },
         TcpFrame(), 1},
    });
}

TEST(CheckFilter, MacAddresses) {
    auto entry = [](int index, MacAddressPairEntry e, uint32_t reverse = 0) {
        return [=](DecodedFilter& f) {
            f.macEntries[index] = e;
            f.macReverse = reverse;
        };
    };
    RunCases({
        {"A to B", entry(0, Mac(kMacOne, kMacTwo, 2)), TcpFrame(), 1},
        {"A to B, other way", entry(0, Mac(kMacOne, kMacTwo, 2)), Swapped(TcpFrame()), 0},
        {"B to A", entry(0, Mac(kMacTwo, kMacOne, 3)), TcpFrame(), 1},
        {"B to A, other way", entry(0, Mac(kMacTwo, kMacOne, 3)), Swapped(TcpFrame()), 0},
        {"both ways", entry(0, Mac(kMacOne, kMacTwo, 1)), Swapped(TcpFrame()), 1},
        {"both ways, stranger", entry(0, Mac(kMacOne, kMacThree, 1)), TcpFrame(), 0},
        {"only A as source", entry(0, Mac(kMacOne, nullptr, 2)), TcpFrame(), 1},
        {"only A as destination", entry(0, Mac(kMacOne, nullptr, 3)), TcpFrame(), 0},
        {"only B as destination", entry(0, Mac(nullptr, kMacTwo, 2)), TcpFrame(), 1},
        {"third entry", entry(2, Mac(kMacThree, nullptr, 1)),
         [] {
             Frame f = TcpFrame();
             std::memcpy(&f.bytes[0], kMacThree, 6);
             return f;
         }(),
         1},
        {"reverse of a match", entry(1, Mac(kMacOne, nullptr, 1), 1), TcpFrame(), 0},
        {"reverse of a miss", entry(1, Mac(kMacThree, nullptr, 1), 1), TcpFrame(), 1},
        {"reverse 2 of a match", entry(1, Mac(kMacOne, nullptr, 1), 2), TcpFrame(), 1},
        {"reverse 2 of a miss", entry(1, Mac(kMacThree, nullptr, 1), 2), TcpFrame(), 1},
        {"11-byte frame", entry(0, Mac(kMacTwo, nullptr, 1)), Truncated(TcpFrame(), 11), 0},
        {"11-byte frame, reverse", entry(0, Mac(kMacTwo, nullptr, 1), 1), Truncated(TcpFrame(), 11),
         1},
        {"12-byte frame", entry(0, Mac(kMacOne, nullptr, 1)), Truncated(TcpFrame(), 12), 1},
        {"reverse without a configuration", [](DecodedFilter& f) { f.macReverse = 1; }, TcpFrame(),
         1},
    });
}

TEST(CheckFilter, FrameTypes) {
    const uint32_t kinds[] = {0,
                              FRAME_IEEE8023,
                              FRAME_IEEE8022_LLC,
                              FRAME_IEEE8022_SNAP,
                              FRAME_ETHERNET_II,
                              FRAME_IEEE8022_LLC_CONTROL};
    // passes[frameType][kind index]
    const int passes[6][6] = {
        {1, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 1},
        {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0},
    };
    for (uint32_t type = 0; type < 6; ++type) {
        for (int k = 0; k < 6; ++k) {
            DecodedFilter filter = ResetDecoded();
            filter.frameType = type;
            Frame frame = EtherFrame(0x0600, PROTO_XNS);
            frame.info.frameKind = kinds[k];
            EXPECT_EQ(CheckFilter(&filter, frame.bytes.data(), 60, &frame.info), passes[type][k])
                << "frame type " << type << " kind " << kinds[k];
        }
    }
}

TEST(CheckFilter, InternetProtocols) {
    const Frame tcp = TcpFrame();
    RunCases({
        {"TCP", Select(PROTOCOL_SELECT_TCP, 0), tcp, 0},
        {"TCP kept", Select(PROTOCOL_SELECT_UDP, 0), tcp, 1},
        {"IPv4 gate", Select(PROTOCOL_SELECT_IPV4, 0), tcp, 0},
        {"UDP", Select(PROTOCOL_SELECT_UDP, 0), WithProtocol(tcp, PROTO_IP, 17), 0},
        {"ICMP", Select(PROTOCOL_SELECT_ICMP, 0), WithProtocol(tcp, PROTO_IP, 1), 0},
        {"IGMP", Select(PROTOCOL_SELECT_IGMP, 0), WithProtocol(tcp, PROTO_IP, 2), 0},
        {"other IP", Select(PROTOCOL_SELECT_OTHER_IP, 0), WithProtocol(tcp, PROTO_IP, 89), 0},
        {"other IP kept", Select(PROTOCOL_SELECT_TCP, 0), WithProtocol(tcp, PROTO_IP, 89), 1},
        {"fragment gate", Select(PROTOCOL_SELECT_IPV4, 0), WithProtocol(tcp, PROTO_IP_FRAGMENT, 17),
         0},
        {"fragment UDP", Select(PROTOCOL_SELECT_UDP, 0), WithProtocol(tcp, PROTO_IP_FRAGMENT, 17),
         0},
        {"IPv6 gate", Select(PROTOCOL_SELECT_IPV6, 0), Ip6Frame(6), 0},
        {"IPv6 not gated by IPv4", Select(PROTOCOL_SELECT_IPV4, 0), Ip6Frame(6), 1},
        {"IPv6 TCP", Select(PROTOCOL_SELECT_TCP, 0), Ip6Frame(6), 0},
        {"IPv6 UDP", Select(PROTOCOL_SELECT_UDP, 0), Ip6Frame(17), 0},
        {"IPv6 next header 1", Select(PROTOCOL_SELECT_ICMP, 0), Ip6Frame(1), 0},
        {"ICMPv6 counts as other",
         Both(Select(PROTOCOL_SELECT_OTHER_IP, 0), Select(PROTOCOL_SELECT_ICMP, 1)), Ip6Frame(58),
         0},
        {"ICMPv6 not ICMP", Select(PROTOCOL_SELECT_ICMP, 0), Ip6Frame(58), 1},
        {"IPv6 next header 2 is other", Select(PROTOCOL_SELECT_IGMP, 0), Ip6Frame(2), 1},
        {"ARP", Select(PROTOCOL_SELECT_ARP, 0), EtherFrame(0x0806, PROTO_ARP), 0},
        {"RARP", Select(PROTOCOL_SELECT_RARP, 0), EtherFrame(0x8035, PROTO_RARP), 0},
        {"ARP kept", Select(PROTOCOL_SELECT_RARP, 0), EtherFrame(0x0806, PROTO_ARP), 1},
        {"NetBIOS Frames", Select(PROTOCOL_SELECT_NETBIOS, 0), LlcFrame(0xF0, 0xF0, PROTO_NETBIOS),
         0},
        {"selected means non-zero", Select(PROTOCOL_SELECT_TCP, 7), tcp, 1},
    });
}

TEST(CheckFilter, IpxProtocols) {
    RunCases({
        {"IPX gate", Select(PROTOCOL_SELECT_IPX, 0), IpxFrame(1, 0x453, 0x453), 0},
        {"RIP", Select(PROTOCOL_SELECT_IPX_RIP, 0), IpxFrame(1, 0x453, 0x453), 0},
        {"RIP not gated by type 0", Select(PROTOCOL_SELECT_NETWARE_IPX, 0),
         IpxFrame(1, 0x453, 0x453), 1},
        {"type 0 gate", Select(PROTOCOL_SELECT_NETWARE_IPX, 0), IpxFrame(0, 0x4000, 0x4001), 0},
        {"type 4 gate", Select(PROTOCOL_SELECT_NETWARE_IPX, 0), IpxFrame(4, 0x4000, 0x4001), 0},
        {"SAP before NetBIOS", Select(PROTOCOL_SELECT_SAP, 0), IpxFrame(0, 0x452, 0x455), 0},
        {"SAP before NetBIOS, kept", Select(PROTOCOL_SELECT_NETBIOS_IPX, 0),
         IpxFrame(0, 0x452, 0x455), 1},
        {"NetBIOS over IPX", Select(PROTOCOL_SELECT_NETBIOS_IPX, 0), IpxFrame(4, 0x553, 0x455), 0},
        {"NetBIOS needs both sides", Select(PROTOCOL_SELECT_NETBIOS_IPX, 0),
         IpxFrame(4, 0x553, 0x4000), 1},
        {"NLSP", Select(PROTOCOL_SELECT_NLSP, 0), IpxFrame(0, 0x4000, 0x9001), 0},
        {"NetBIOS before NLSP", Select(PROTOCOL_SELECT_NLSP, 0), IpxFrame(0, 0x455, 0x455), 1},
        {"other socket", Select(PROTOCOL_SELECT_OTHER_IPX_SOCKET, 0), IpxFrame(0, 0x4000, 0x4001),
         0},
        {"SPX", Select(PROTOCOL_SELECT_SPX, 0), IpxFrame(5, 0x4000, 0x4001), 0},
        {"NCP", Select(PROTOCOL_SELECT_NCP, 0), IpxFrame(17, 0x451, 0x4001), 0},
        {"type 20 gate", Select(PROTOCOL_SELECT_IPX_BROADCAST, 0), IpxFrame(20, 0x455, 0x455), 0},
        {"type 20 NetBIOS", Select(PROTOCOL_SELECT_NETBIOS_IPX, 0), IpxFrame(20, 0x455, 0x553), 0},
        {"type 20 other", Select(PROTOCOL_SELECT_OTHER_IPX_SOCKET, 0), IpxFrame(20, 0x452, 0x452),
         0},
        {"type 20 ignores SAP", Select(PROTOCOL_SELECT_SAP, 0), IpxFrame(20, 0x452, 0x452), 1},
        {"other packet type", Select(PROTOCOL_SELECT_OTHER_NETWARE, 0), IpxFrame(2, 0x4000, 0x4001),
         0},
    });
}

TEST(CheckFilter, OtherAndUserDefinedProtocols) {
    const FilterSetup userType0800 = [](DecodedFilter& f) {
        f.protocols.select[PROTOCOL_SELECT_USER_DEFINED] = 1;
        f.protocols.userProtocolType = 0x0800;
        f.protocols.userDsap = 0x42;
        f.protocols.userSsap = 0x43;
    };
    const FilterSetup noOthers = Select(PROTOCOL_SELECT_OTHER_NETWORK, 0);
    RunCases({
        {"others", noOthers, EtherFrame(0x0600, PROTO_XNS), 0},
        {"others kept", Select(PROTOCOL_SELECT_ARP, 0), EtherFrame(0x809B, PROTO_APPLETALK), 1},
        {"unclassified", noOthers, EtherFrame(0x1234, 0), 0},
        {"PPPoE", noOthers, EtherFrame(0x8863, PROTO_PPPOE), 0},
        {"user type matches", Both(userType0800, noOthers), EtherFrame(0x0800, 0), 1},
        {"user type differs, others on", userType0800, EtherFrame(0x1234, 0), 0},
        {"user SAPs match", Both(userType0800, noOthers), LlcFrame(0x42, 0x43, 0), 1},
        {"user SAPs swapped", Both(userType0800, noOthers), LlcFrame(0x43, 0x42, 0), 0},
        {"user SAPs differ, others on", userType0800, LlcFrame(0x10, 0x10, 0), 1},
        {"user flag 2 is off",
         Both(Both(userType0800, noOthers), Select(PROTOCOL_SELECT_USER_DEFINED, 2)),
         EtherFrame(0x0800, 0), 0},
    });
}

TEST(CheckFilter, NetworkAddressesAndPorts) {
    auto ip = [](Ip4AddressPairEntry e, uint32_t reverse = 0) {
        return [=](DecodedFilter& f) {
            f.ipEntries[1] = e;
            f.ipReverse = reverse;
        };
    };
    auto ip6 = [](Ip6AddressPairEntry e, uint32_t reverse = 0) {
        return [=](DecodedFilter& f) {
            f.ip6Entries[0] = e;
            f.ip6Reverse = reverse;
        };
    };
    auto port = [](PortAddressPairEntry e, uint32_t reverse = 0) {
        return [=](DecodedFilter& f) {
            f.portEntries[2] = e;
            f.portReverse = reverse;
        };
    };
    Frame arp = EtherFrame(0x0806, PROTO_ARP);
    std::memcpy(arp.info.srcIp, kIpOne, 4);
    std::memcpy(arp.info.dstIp, kIpTwo, 4);
    Frame fragment = WithProtocol(TcpFrame(), PROTO_IP_FRAGMENT, 6);
    fragment.info.srcPort = fragment.info.dstPort = 0;
    RunCases({
        {"IPv4 A to B", ip(Ip(kIpOne, kIpTwo, 2)), TcpFrame(), 1},
        {"IPv4 A to B, other way", ip(Ip(kIpOne, kIpTwo, 2)), Swapped(TcpFrame()), 0},
        {"IPv4 B to A", ip(Ip(kIpTwo, nullptr, 3)), TcpFrame(), 1},
        {"IPv4 both ways", ip(Ip(kIpTwo, kIpOne, 1)), TcpFrame(), 1},
        {"IPv4 stranger", ip(Ip(kIpThree, nullptr, 1)), TcpFrame(), 0},
        {"IPv4 reverse", ip(Ip(kIpOne, nullptr, 1), 1), TcpFrame(), 0},
        {"IPv4 reverse of a miss", ip(Ip(kIpThree, nullptr, 1), 1), TcpFrame(), 1},
        {"ARP addresses", ip(Ip(kIpOne, kIpTwo, 2)), arp, 1},
        {"ARP addresses, miss", ip(Ip(kIpThree, nullptr, 1)), arp, 0},
        {"IPX passes an IPv4 filter", ip(Ip(kIpThree, nullptr, 1)), IpxFrame(0, 1, 2), 1},
        {"IPX still judged by protocol",
         Both(ip(Ip(kIpThree, nullptr, 1)), Select(PROTOCOL_SELECT_IPX, 0)), IpxFrame(0, 1, 2), 0},
        {"IPv4 filter skips IPv6", ip(Ip(kIpThree, nullptr, 1)), Ip6Frame(6), 1},
        {"IPv6 A to B", ip6(Ip6(kIp6One, kIp6Two, 2)), Ip6Frame(58), 1},
        {"IPv6 A to B, other way", ip6(Ip6(kIp6One, kIp6Two, 2)), Swapped(Ip6Frame(58)), 0},
        {"IPv6 reverse", ip6(Ip6(kIp6One, nullptr, 1), 1), Ip6Frame(58), 0},
        {"IPv6 filter skips IPv4", ip6(Ip6(kIp6One, nullptr, 3)), TcpFrame(), 1},
        {"port both ways", port(Port(80, 0, 1)), TcpFrame(), 1},
        {"port both ways, swapped", port(Port(80, 0, 1)), Swapped(TcpFrame()), 1},
        {"port A to B", port(Port(1024, 80, 2)), TcpFrame(), 1},
        {"port B to A, other way", port(Port(1024, 80, 3)), TcpFrame(), 0},
        {"port miss", port(Port(443, 0, 1)), TcpFrame(), 0},
        {"port reverse", port(Port(80, 0, 1), 1), TcpFrame(), 0},
        {"port UDP", port(Port(443, 0, 1)), WithProtocol(TcpFrame(), PROTO_IP, 17), 0},
        {"port skips ICMP", port(Port(443, 0, 1)), WithProtocol(TcpFrame(), PROTO_IP, 1), 1},
        {"port after an IPv4 miss", Both(ip(Ip(kIpThree, nullptr, 1)), port(Port(80, 0, 1))),
         TcpFrame(), 0},
        {"port of IPv6 TCP", port(Port(80, 0, 1)), Ip6Frame(6), 1},
        {"port of IPv6 TCP, miss", port(Port(443, 0, 1)), Ip6Frame(6), 0},
        {"port of a later fragment", port(Port(80, 0, 1)), fragment, 0},
        {"port of a later fragment, reverse", port(Port(80, 0, 1), 1), fragment, 1},
        {"port skips XNS", port(Port(443, 0, 1)), EtherFrame(0x0600, PROTO_XNS), 1},
    });
}

TEST(CheckFilter, StepsRunInOrder) {
    // A frame outside the size range is rejected before a matching pattern is seen.
    DecodedFilter filter = ResetDecoded();
    const Frame frame = TcpFrame();
    filter.sizeRanges[0] = {1, 100, 200};
    SetPatternByte(filter, 12, 0x08);
    EXPECT_EQ(CheckFilter(&filter, frame.bytes.data(), 60, &frame.info), 0);
    filter.sizeRanges[0] = {1, 60, 200};
    EXPECT_EQ(CheckFilter(&filter, frame.bytes.data(), 60, &frame.info), 1);
}

}  // namespace
