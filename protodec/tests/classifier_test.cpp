#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "frames.h"
#include "protodec/classifier.h"

namespace {

using namespace frames;

struct Case {
    const char* name;
    Bytes frame;
    PacketCheckInfo expected;
};

PacketCheckInfo classified(const Bytes& frame) {
    PacketCheckInfo info{};
    CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
    return info;
}

template <size_t N>
std::string hex(const uint8_t (&bytes)[N]) {
    std::ostringstream out;
    out << std::hex;
    for (uint8_t b : bytes)
        out << ' ' << unsigned{b};
    return out.str();
}

// Names every field that differs, so a failing row says what went wrong.
std::string differences(const PacketCheckInfo& want, const PacketCheckInfo& got) {
    std::ostringstream out;
    out << std::hex;
#define TW_FIELD(f)      \
    if (want.f != got.f) \
        out << " " #f ": want 0x" << unsigned(want.f) << " got 0x" << unsigned(got.f) << ';';
#define TW_ARRAY(f)                                     \
    if (std::memcmp(want.f, got.f, sizeof want.f) != 0) \
        out << " " #f ": want" << hex(want.f) << " got" << hex(got.f) << ';';
    TW_FIELD(frameKind)
    TW_FIELD(dsap)
    TW_FIELD(ssap)
    TW_FIELD(etherType)
    TW_FIELD(protocolCode)
    TW_FIELD(upperProtocol)
    TW_ARRAY(dstIp)
    TW_ARRAY(dstIp6)
    TW_FIELD(dstPort)
    TW_FIELD(srcPort)
    TW_ARRAY(srcIp)
    TW_ARRAY(srcIp6)
    TW_ARRAY(dstIpx)
    TW_FIELD(dstIpxSocket)
    TW_ARRAY(srcIpx)
    TW_FIELD(srcIpxSocket)
    TW_FIELD(subType)
    TW_FIELD(networkOffset)
    TW_FIELD(transportOffset)
    TW_FIELD(markFlag)
    TW_FIELD(checksumFlags)
#undef TW_FIELD
#undef TW_ARRAY
    return out.str();
}

constexpr uint8_t kIpxDstNet[10] = {0, 0, 0, 1, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr uint8_t kIpxSrcNet[10] = {0, 0, 0, 2, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA};

// Records that many rows share; each row adjusts one copy.
PacketCheckInfo ipv4Record(uint8_t protocol, uint16_t srcPort, uint16_t dstPort, uint8_t subType,
                           uint8_t flags = 0, uint16_t at = kIp, uint16_t headerLength = 20) {
    PacketCheckInfo r{.frameKind = FRAME_ETHERNET_II,
                      .etherType = 0x0800,
                      .protocolCode = PROTO_IP,
                      .upperProtocol = protocol,
                      .dstIp = {192, 168, 1, 20},
                      .dstPort = dstPort,
                      .srcPort = srcPort,
                      .srcIp = {192, 168, 1, 10},
                      .subType = subType,
                      .networkOffset = at,
                      .transportOffset = static_cast<uint16_t>(at + headerLength),
                      .checksumFlags = flags};
    return r;
}

PacketCheckInfo ipv6Record(uint8_t next, uint16_t srcPort, uint16_t dstPort, uint8_t subType,
                           uint8_t flags = 0, uint16_t at = kIp) {
    PacketCheckInfo r{.frameKind = FRAME_ETHERNET_II,
                      .etherType = 0x86DD,
                      .protocolCode = PROTO_IPV6,
                      .upperProtocol = next,
                      .dstIp6 = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02},
                      .dstPort = dstPort,
                      .srcPort = srcPort,
                      .srcIp6 = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01},
                      .subType = subType,
                      .networkOffset = at,
                      .transportOffset = static_cast<uint16_t>(at + 40),
                      .checksumFlags = flags};
    return r;
}

PacketCheckInfo ipxRecord(uint32_t kind, uint8_t sap, uint16_t etherType = 0) {
    PacketCheckInfo r{.frameKind = kind,
                      .dsap = sap,
                      .ssap = sap,
                      .etherType = etherType,
                      .protocolCode = PROTO_IPX,
                      .upperProtocol = 4,
                      .dstIpxSocket = 0x0452,
                      .srcIpxSocket = 0x4000};
    std::memcpy(r.dstIpx, kIpxDstNet, sizeof r.dstIpx);
    std::memcpy(r.srcIpx, kIpxSrcNet, sizeof r.srcIpx);
    return r;
}

PacketCheckInfo linkRecord(uint32_t kind, uint8_t dsap, uint8_t ssap, uint32_t code,
                           uint16_t etherType = 0, uint8_t subType = 0) {
    return PacketCheckInfo{.frameKind = kind,
                           .dsap = dsap,
                           .ssap = ssap,
                           .etherType = etherType,
                           .protocolCode = code,
                           .subType = subType};
}

PacketCheckInfo with(PacketCheckInfo r, void (*change)(PacketCheckInfo&)) {
    change(r);
    return r;
}

// A header the frame names but does not hold whole: both offsets where it starts.
PacketCheckInfo cutAt(PacketCheckInfo r, uint16_t at) {
    r.networkOffset = r.transportOffset = at;
    return r;
}

const Ipv4Header kUdpHeader{.protocol = kUdp};
const Ipv4Header kIcmpHeader{.protocol = kIcmp};

std::vector<Case> linkCases() {
    return {
        {"16 bytes: too short for a kind", Bytes(16, 0x08), PacketCheckInfo{}},
        {"17-byte IPv4 frame: offsets at the cut header", head(tcpIpv4(), 17),
         cutAt(linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_IP, 0x0800), 14)},
        {"IPv4 in LLC cut inside its header", ieee8022(0x06, 0x06, 0x03, filler(19)),
         cutAt(linkRecord(FRAME_IEEE8022_LLC, 0x06, 0x06, PROTO_IP), 17)},
        {"IPv4 in SNAP cut inside its header", snap(0x0800, filler(19)),
         cutAt(linkRecord(FRAME_IEEE8022_SNAP, 0xAA, 0xAA, PROTO_IP, 0x0800), 22)},
        {"802.2 FF/FF with control 3 is LLC, not raw 802.3",
         padded(ieee8022(0xFF, 0xFF, 0x03, filler(8))),
         linkRecord(FRAME_IEEE8022_LLC, 0xFF, 0xFF, 0)},
        {"SNAP SAPs with control 0x13", padded(ieee8022(0xAA, 0xAA, 0x13, filler(8))),
         linkRecord(FRAME_IEEE8022_LLC_CONTROL, 0xAA, 0xAA, 0)},
        {"LLC information frame (even control)", padded(ieee8022(0x42, 0x42, 0x00, filler(8))),
         linkRecord(FRAME_IEEE8022_LLC, 0x42, 0x42, 0)},
        {"LLC spanning tree", padded(ieee8022(0x42, 0x42, 0x03, filler(35))),
         linkRecord(FRAME_IEEE8022_LLC, 0x42, 0x42, 0)},
        {"LLC NetBIOS", netbiosLlc(), linkRecord(FRAME_IEEE8022_LLC, 0xF0, 0xF0, PROTO_NETBIOS)},
        {"LLC SAPs of different values", padded(ieee8022(0xF0, 0xF1, 0x03, filler(8))),
         linkRecord(FRAME_IEEE8022_LLC, 0xF0, 0xF1, 0)},
        {"LLC XNS", padded(ieee8022(0x80, 0x80, 0x03, filler(8))),
         linkRecord(FRAME_IEEE8022_LLC, 0x80, 0x80, PROTO_XNS)},
        {"Ethernet II XNS", padded(ethernet(0x0600, filler(30))),
         linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_XNS, 0x0600)},
        {"Ethernet II AppleTalk", padded(ethernet(0x809B, filler(30))),
         linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_APPLETALK, 0x809B)},
        {"SNAP AppleTalk ARP", padded(snap(0x80F3, filler(28))),
         linkRecord(FRAME_IEEE8022_SNAP, 0xAA, 0xAA, PROTO_AARP, 0x80F3)},
        {"SNAP cut before its type", ieee8022(0xAA, 0xAA, 0x03, {0, 0, 0, 0x08}),
         linkRecord(FRAME_IEEE8022_SNAP, 0xAA, 0xAA, 0)},
        {"VLAN tag: type only", padded(ethernet(0x8100, filler(30))),
         linkRecord(FRAME_ETHERNET_II, 0, 0, 0, 0x8100)},
        {"ARP request", arpRequest(),
         PacketCheckInfo{.frameKind = FRAME_ETHERNET_II,
                         .etherType = 0x0806,
                         .protocolCode = PROTO_ARP,
                         .dstIp = {192, 168, 1, 20},
                         .srcIp = {192, 168, 1, 10},
                         .subType = 1}},
        {"RARP reply cut after the sender address", ethernet(0x8035, head(arp(4), 20)),
         PacketCheckInfo{.frameKind = FRAME_ETHERNET_II,
                         .etherType = 0x8035,
                         .protocolCode = PROTO_RARP,
                         .srcIp = {192, 168, 1, 10},
                         .subType = 4}},
        {"IPX in raw 802.3", ipxRaw(), ipxRecord(FRAME_IEEE8023, 0xFF)},
        {"IPX in LLC", padded(ieee8022(0xE0, 0xE0, 0x03, ipx(4, 0x0452, 0x4000))),
         ipxRecord(FRAME_IEEE8022_LLC, 0xE0)},
        {"IPX in SNAP", padded(snap(0x8137, ipx(4, 0x0452, 0x4000))),
         ipxRecord(FRAME_IEEE8022_SNAP, 0xAA, 0x8137)},
        {"IPX in Ethernet II", padded(ethernet(0x8137, ipx(4, 0x0452, 0x4000))),
         ipxRecord(FRAME_ETHERNET_II, 0, 0x8137)},
        {"IPX header cut short", ethernet(0x8137, head(ipx(4, 1, 2), 29)),
         linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_IPX, 0x8137)},
        {"PPPoE discovery (PADI)", padded(ethernet(0x8863, pppoeDiscovery(0x09))),
         linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_PPPOE, 0x8863, 0x09)},
        {"PPPoE LCP", padded(ethernet(0x8864, pppoeSession(0xC021, filler(10)))),
         cutAt(linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_PPP_LCP, 0x8864), 22)},
        {"PPPoE CHAP", padded(ethernet(0x8864, pppoeSession(0xC223, filler(10)))),
         cutAt(linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_PPP_CHAP, 0x8864), 22)},
        {"PPPoE PAP", padded(ethernet(0x8864, pppoeSession(0xC023, filler(10)))),
         cutAt(linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_PPP_PAP, 0x8864), 22)},
        {"PPPoE IPCP", padded(ethernet(0x8864, pppoeSession(0x8021, filler(10)))),
         cutAt(linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_PPP_IPCP, 0x8864), 22)},
        {"PPPoE carrying another PPP protocol",
         padded(ethernet(0x8864, pppoeSession(0x0057, filler(10)))),
         cutAt(linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_PPPOE, 0x8864), 22)},
        {"PPPoE LCP in SNAP", padded(snap(0x8864, pppoeSession(0xC021, filler(10)))),
         cutAt(linkRecord(FRAME_IEEE8022_SNAP, 0xAA, 0xAA, PROTO_PPP_LCP, 0x8864), 30)},
        {"PPPoE session cut before its PPP protocol",
         ethernet(0x8864, head(pppoeSession(0, {}), 6)),
         cutAt(linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_PPPOE, 0x8864), 22)},
    };
}

std::vector<Case> ipv4Cases() {
    const Bytes udpFirstFragment = ethernet(
        0x0800,
        ipv4({.protocol = kUdp, .flagsFragment = kMoreFragments}, udp(5353, 53, filler(40))));
    const Bytes secondFragment = padded(ethernet(0x0800, ipv4({.flagsFragment = 185}, filler(24))));
    const Bytes tunnelled = ethernet(
        0x0800, ipv4({.protocol = kIpv6InIpv4}, ipv6({}, tcp(1025, 443, 0x12, filler(8)))));
    const Bytes optionsUdp = ethernet(
        0x0800, ipv4({.protocol = kUdp, .options = {0x94, 0x04, 0x00, 0x00}}, udp(67, 68)));
    const Bytes udpShort = udpIpv4Covering(18, filler(10), filler(6), 18);
    Bytes longClaim = tcpIpv4(64);
    longClaim.resize(longClaim.size() - 10);  // total length now claims 10 bytes too many
    Bytes shortHeaderLength = tcpIpv4();
    shortHeaderLength[kIp] = 0x44;
    Bytes headerPastTheFrame = tcpIpv4();
    headerPastTheFrame[kIp] = 0x4F;  // 60 bytes claimed, 46 there

    return {
        {"TCP, no payload, padded", tcpIpv4(), ipv4Record(kTcp, 1025, 80, 0x18)},
        {"TCP, 1460 bytes", tcpIpv4(1460), ipv4Record(kTcp, 1025, 80, 0x18)},
        {"TCP, odd payload", tcpIpv4(33), ipv4Record(kTcp, 1025, 80, 0x18)},
        {"TCP checksum wrong", flipped(tcpIpv4(100), kTransport + 25),
         ipv4Record(kTcp, 1025, 80, 0x18, CHK_ERROR | CHK_TCP)},
        {"TCP checksum field 0 is not tested", withField(tcpIpv4(100), kTransport + 16, 0),
         ipv4Record(kTcp, 1025, 80, 0x18)},
        {"IPv4 header checksum wrong", flipped(tcpIpv4(), kIp + 8),
         ipv4Record(kTcp, 1025, 80, 0x18, CHK_ERROR | CHK_IP_HEADER)},
        {"IPv4 header checksum field 0 is not tested", withField(tcpIpv4(), kIpChecksum, 0),
         ipv4Record(kTcp, 1025, 80, 0x18)},
        {"header and TCP both wrong", flipped(flipped(tcpIpv4(8), kIp + 8), kTransport + 22),
         ipv4Record(kTcp, 1025, 80, 0x18, CHK_ERROR | CHK_IP_HEADER | CHK_TCP)},
        {"IPv4 options", optionsUdp, ipv4Record(kUdp, 67, 68, 0, 0, kIp, 24)},
        {"UDP DNS", udpDns(), ipv4Record(kUdp, 5353, 53, 0)},
        {"UDP checksum wrong", flipped(udpDns(), kTransport + 12),
         ipv4Record(kUdp, 5353, 53, 0, CHK_ERROR | CHK_UDP)},
        {"UDP checksum 0 is never flagged", flipped(withField(udpDns(), kTransport + 6, 0), 50),
         ipv4Record(kUdp, 5353, 53, 0)},
        {"UDP length short of the payload, checksum over the datagram", udpShort,
         ipv4Record(kUdp, 5000, 5001, 0)},
        {"UDP bytes after the datagram are not covered", flipped(udpShort, kTransport + 20),
         ipv4Record(kUdp, 5000, 5001, 0)},
        {"UDP length short of the payload, checksum over the payload",
         udpIpv4Covering(18, filler(10), filler(6), 24),
         ipv4Record(kUdp, 5000, 5001, 0, CHK_ERROR | CHK_UDP)},
        {"UDP length below 8: checksum over the payload",
         udpIpv4Covering(7, filler(10), filler(6), 24), ipv4Record(kUdp, 5000, 5001, 0)},
        {"UDP length past the payload: checksum over the payload",
         udpIpv4Covering(25, filler(10), filler(6), 24), ipv4Record(kUdp, 5000, 5001, 0)},
        {"ICMP echo", icmpEcho(), ipv4Record(kIcmp, 0, 0, 8)},
        {"ICMP checksum wrong", flipped(icmpEcho(), kTransport + 10),
         ipv4Record(kIcmp, 0, 0, 8, CHK_ERROR | CHK_ICMP)},
        {"ICMP checksum field 0 is tested", withField(icmpEcho(), kTransport + 2, 0),
         ipv4Record(kIcmp, 0, 0, 8, CHK_ERROR | CHK_ICMP)},
        {"ICMP odd length", ethernet(0x0800, ipv4(kIcmpHeader, icmp(0, 0, filler(5)))),
         ipv4Record(kIcmp, 0, 0, 0)},
        {"first fragment: UDP ports, UDP checksum untested", flipped(udpFirstFragment, 60),
         ipv4Record(kUdp, 5353, 53, 0)},
        {"first fragment: header checksum tested", flipped(udpFirstFragment, kIp + 8),
         ipv4Record(kUdp, 5353, 53, 0, CHK_ERROR | CHK_IP_HEADER)},
        {"second fragment with a wrong header checksum", flipped(secondFragment, kIp + 8),
         with(ipv4Record(kTcp, 0, 0, 0),
              [](PacketCheckInfo& r) {
                  r.protocolCode = PROTO_IP_FRAGMENT;
                  r.transportOffset = r.networkOffset;
              })},
        {"IPv6 in IPv4", tunnelled,
         with(ipv4Record(kTcp, 1025, 443, 0x12, 0, 34),
              [](PacketCheckInfo& r) {
                  r.protocolCode = PROTO_IPV6;
                  r.transportOffset = 74;
                  std::memcpy(r.srcIp6, kSrcIp6.data(), 16);
                  std::memcpy(r.dstIp6, kDstIp6.data(), 16);
              })},
        {"IPv6 in IPv4 with the IPv6 header cut", head(tunnelled, kTransport + 39),
         ipv4Record(kIpv6InIpv4, 0, 0, 0)},
        {"IPv4 in LLC", padded(ieee8022(0x06, 0x06, 0x03, ipv4(kUdpHeader, udp(7, 9)))),
         with(ipv4Record(kUdp, 7, 9, 0, 0, 17),
              [](PacketCheckInfo& r) {
                  r.frameKind = FRAME_IEEE8022_LLC;
                  r.dsap = r.ssap = 0x06;
                  r.etherType = 0;
              })},
        {"IPv4 in SNAP", padded(snap(0x0800, ipv4(kUdpHeader, udp(7, 9)))),
         with(ipv4Record(kUdp, 7, 9, 0, 0, 22),
              [](PacketCheckInfo& r) {
                  r.frameKind = FRAME_IEEE8022_SNAP;
                  r.dsap = r.ssap = 0xAA;
              })},
        {"PPPoE session carrying IPv4",
         ethernet(0x8864, pppoeSession(0x0021, ipv4(kUdpHeader, udp(7, 9, filler(20))))),
         with(ipv4Record(kUdp, 7, 9, 0, 0, 22), [](PacketCheckInfo& r) { r.etherType = 0x8864; })},
        {"PPPoE session carrying IPv4 in SNAP",
         snap(0x8864, pppoeSession(0x0021, ipv4(kUdpHeader, udp(7, 9, filler(20))))),
         with(ipv4Record(kUdp, 7, 9, 0, 0, 30),
              [](PacketCheckInfo& r) {
                  r.frameKind = FRAME_IEEE8022_SNAP;
                  r.dsap = r.ssap = 0xAA;
                  r.etherType = 0x8864;
              })},
        {"total length beyond the frame: no transport verdict", longClaim,
         ipv4Record(kTcp, 1025, 80, 0x18)},
        {"TCP cut at 1514, even a wrong one", flipped(head(tcpIpv4(1600), 1514), 100),
         ipv4Record(kTcp, 1025, 80, 0x18)},
        {"cut frame: the whole IPv4 header is still tested",
         flipped(head(tcpIpv4(1600), 1514), kIp + 8),
         ipv4Record(kTcp, 1025, 80, 0x18, CHK_ERROR | CHK_IP_HEADER)},
        {"UDP cut by a snap length", head(udpDns(), kTransport + 12),
         ipv4Record(kUdp, 5353, 53, 0)},
        {"ICMP cut", head(icmpEcho(), kTransport + 10), ipv4Record(kIcmp, 0, 0, 8)},
        {"header length below 20: no segment", shortHeaderLength,
         with(ipv4Record(kTcp, 0, 0, 0, CHK_ERROR | CHK_IP_HEADER),
              [](PacketCheckInfo& r) { r.transportOffset = r.networkOffset; })},
        {"header longer than the frame: no checksum verdict", headerPastTheFrame,
         with(ipv4Record(kTcp, 0, 0, 0),
              [](PacketCheckInfo& r) { r.transportOffset = r.networkOffset; })},
    };
}

std::vector<Case> ipv6Cases() {
    const Bytes hopByHopTcp =
        ethernet(0x86DD, ipv6({.hopByHopUnits = 2}, tcp(1025, 443, 0x02, filler(12))));
    const Bytes hopByHopNothing =
        padded(ethernet(0x86DD, ipv6({.nextHeader = 59, .hopByHopUnits = 1}, {})));
    const Bytes udp6 = ethernet(0x86DD, ipv6({.nextHeader = kUdp}, udp(546, 547, filler(30))));
    Bytes hopByHopTooLong = hopByHopTcp;
    hopByHopTooLong[kIp + 41] = 0x40;  // claims 520 bytes of options

    return {
        {"TCP", tcpIpv6(), ipv6Record(kTcp, 1025, 443, 0x02)},
        {"TCP checksum wrong", flipped(tcpIpv6(), kIp + 40 + 22),
         ipv6Record(kTcp, 1025, 443, 0x02, CHK_ERROR | CHK_TCP)},
        {"Hop-by-Hop then TCP", hopByHopTcp, ipv6Record(kTcp, 1025, 443, 0x02)},
        {"Hop-by-Hop then TCP, checksum wrong", flipped(hopByHopTcp, hopByHopTcp.size() - 1),
         ipv6Record(kTcp, 1025, 443, 0x02, CHK_ERROR | CHK_TCP)},
        {"Hop-by-Hop longer than the datagram", hopByHopTooLong, ipv6Record(0, 0, 0, 0)},
        {"Hop-by-Hop then no next header", hopByHopNothing, ipv6Record(0, 0, 0, 0)},
        {"UDP", udp6, ipv6Record(kUdp, 546, 547, 0)},
        {"UDP checksum wrong", flipped(udp6, udp6.size() - 3),
         ipv6Record(kUdp, 546, 547, 0, CHK_ERROR | CHK_UDP)},
        {"UDP checksum 0 is not tested", flipped(withField(udp6, kIp + 46, 0), udp6.size() - 3),
         ipv6Record(kUdp, 546, 547, 0)},
        {"ICMPv6 echo", icmpv6Echo(), ipv6Record(kIcmpv6, 0, 0, 128)},
        {"ICMPv6 checksum wrong", flipped(icmpv6Echo(), icmpv6Echo().size() - 1),
         ipv6Record(kIcmpv6, 0, 0, 128, CHK_ERROR | CHK_ICMP)},
        {"ICMPv6 checksum field 0 is not tested", withField(icmpv6Echo(), kIp + 42, 0),
         ipv6Record(kIcmpv6, 0, 0, 128)},
        {"IPv6 in SNAP", snap(0x86DD, ipv6({}, tcp(1025, 443, 0x02, filler(12)))),
         with(ipv6Record(kTcp, 1025, 443, 0x02, 0, 22),
              [](PacketCheckInfo& r) {
                  r.frameKind = FRAME_IEEE8022_SNAP;
                  r.dsap = r.ssap = 0xAA;
              })},
        {"TCP cut", head(tcpIpv6(), tcpIpv6().size() - 4), ipv6Record(kTcp, 1025, 443, 0x02)},
        {"UDP cut", head(udp6, udp6.size() - 10), ipv6Record(kUdp, 546, 547, 0)},
        {"ICMPv6 cut", head(icmpv6Echo(), icmpv6Echo().size() - 4), ipv6Record(kIcmpv6, 0, 0, 128)},
        {"IPv6 header cut short", head(tcpIpv6(), kIp + 39),
         cutAt(linkRecord(FRAME_ETHERNET_II, 0, 0, PROTO_IPV6, 0x86DD), kIp)},
    };
}

std::vector<Case> allCases() {
    std::vector<Case> all = linkCases();
    for (auto& c : ipv4Cases())
        all.push_back(c);
    for (auto& c : ipv6Cases())
        all.push_back(c);
    return all;
}

TEST(CheckPacket, ClassifiesEveryFrameOfTheTable) {
    for (const Case& c : allCases()) {
        const PacketCheckInfo got = classified(c.frame);
        EXPECT_EQ(differences(c.expected, got), "") << c.name;
    }
}

// Every frame cut at every length: nothing is read past the cut (the copy is exactly that long,
// for the address sanitizer), nothing is written outside the record, the mark flag is left
// alone, and the transport offset moves on only over a network header that is there.
TEST(CheckPacket, StaysInsideEveryShorterFrame) {
    struct Guarded {
        uint8_t before[16];
        PacketCheckInfo info;
        uint8_t after[16];
    };
    for (const Case& c : allCases()) {
        for (size_t length = 0; length <= c.frame.size(); ++length) {
            auto cut = std::make_unique<uint8_t[]>(length ? length : 1);
            std::memcpy(cut.get(), c.frame.data(), length);
            Guarded g;
            std::memset(&g, 0xEE, sizeof g);
            std::memset(&g.info, 0, sizeof g.info);
            g.info.markFlag = 1;
            CheckPacket(cut.get(), static_cast<int>(length), &g.info);

            SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(length));
            for (uint8_t b : g.before) {
                ASSERT_EQ(b, 0xEE);
            }
            for (uint8_t b : g.after) {
                ASSERT_EQ(b, 0xEE);
            }
            ASSERT_EQ(g.info.markFlag, 1);
            if (length < 17) {
                ASSERT_EQ(g.info.frameKind, 0u);
            }
            if (g.info.networkOffset == 0) {
                ASSERT_EQ(g.info.transportOffset, 0);
            } else {
                ASSERT_GE(g.info.transportOffset, g.info.networkOffset);
            }
            // Only the link headers can name a network header past the frame's end; the
            // deepest of them is a PPPoE session in SNAP.
            if (g.info.networkOffset > length) {
                ASSERT_LE(g.info.networkOffset, 30u);
            }
            if (g.info.transportOffset > g.info.networkOffset) {
                ASSERT_LE(g.info.networkOffset + 20u, length);
                ASSERT_LE(g.info.transportOffset, length);
            }
            // A checksum over bytes the cut took away gets no verdict.
            if (c.expected.checksumFlags == 0) {
                ASSERT_EQ(g.info.checksumFlags, 0);
            }
        }
    }
}

TEST(CheckPacket, ClearsItsFiveFieldsAndKeepsTheOthers) {
    PacketCheckInfo info;
    std::memset(&info, 0x77, sizeof info);
    const Bytes frame = Bytes(16, 0);
    CheckPacket(frame.data(), 16, &info);
    EXPECT_EQ(info.frameKind, 0u);
    EXPECT_EQ(info.protocolCode, 0u);
    EXPECT_EQ(info.upperProtocol, 0);
    EXPECT_EQ(info.networkOffset, 0);
    EXPECT_EQ(info.transportOffset, 0);
    EXPECT_EQ(info.checksumFlags, 0x77);
    EXPECT_EQ(info.dsap, 0x77);

    CheckPacket(nullptr, 60, &info);
    EXPECT_EQ(info.frameKind, 0u);
    CheckPacket(frame.data(), -1, &info);
    EXPECT_EQ(info.frameKind, 0u);
    CheckPacket(frame.data(), 16, nullptr);
}

TEST(CheckFrameType, KindAndSapsFromTheFirst17Bytes) {
    struct Row {
        uint16_t typeOrLength;
        uint8_t dsap, ssap, control;
        uint32_t kind;
    };
    const Row rows[] = {
        {1501, 0xAA, 0xAA, 0x03, FRAME_ETHERNET_II},
        {1500, 0xFF, 0xFF, 0x00, FRAME_IEEE8023},
        {60, 0xFF, 0xFF, 0x03, FRAME_IEEE8022_LLC},
        {60, 0xAA, 0xAA, 0x03, FRAME_IEEE8022_SNAP},
        {60, 0xAA, 0xAA, 0x13, FRAME_IEEE8022_LLC_CONTROL},
        {60, 0xF0, 0xF0, 0x03, FRAME_IEEE8022_LLC},
        {60, 0xF0, 0xF0, 0x02, FRAME_IEEE8022_LLC},
        {60, 0x42, 0x43, 0x7F, FRAME_IEEE8022_LLC_CONTROL},
    };
    for (const Row& r : rows) {
        const Bytes frame = macs() + be16(r.typeOrLength) + Bytes{r.dsap, r.ssap, r.control};
        uint8_t ssap = 0x11, dsap = 0x22;
        EXPECT_EQ(CheckFrameType(frame.data(), &ssap, &dsap), r.kind) << r.typeOrLength;
        if (r.kind == FRAME_ETHERNET_II) {
            EXPECT_EQ(ssap, 0x11);
            EXPECT_EQ(dsap, 0x22);
        } else {
            EXPECT_EQ(ssap, r.ssap);
            EXPECT_EQ(dsap, r.dsap);
        }
    }
}

TEST(GetProtocolType, EtherTypeOrSapPair) {
    struct Row {
        Bytes frame;
        int result;
        uint16_t value;
    };
    const Row rows[] = {
        {ethernet(0x0800, Bytes(8, 0)), 1, 0x0800},
        {snap(0x8137, {}), 1, 0x8137},
        {ieee8022(0xF0, 0xF0, 0x03, Bytes(5, 0)), 0, 0x5555},
        {ieee8022(0xF0, 0xF0, 0x00, Bytes(5, 0)), 1, 0xF0F0},
        {raw8023(ipx(0, 0, 0)), 1, 0xFFFF},
    };
    for (const Row& r : rows) {
        uint16_t value = 0x5555;
        EXPECT_EQ(GetProtocolType(r.frame.data(), &value), r.result);
        EXPECT_EQ(value, r.value);
    }
}

}  // namespace
