#pragma once

// Small Ethernet frames for the protodec tests and benchmarks. The builders lay headers out byte
// by byte and fill every length and checksum with a plain RFC 1071 loop of their own, so the
// frames do not depend on the code they test. Ready-made frames of every kind sit at the end.

// Tests spell records and headers with designated initializers; the fields left out are meant
// to be zero or their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace frames {

using Bytes = std::vector<uint8_t>;
using Ip4 = std::array<uint8_t, 4>;
using Ip6 = std::array<uint8_t, 16>;

inline constexpr std::array<uint8_t, 6> kDstMac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
inline constexpr std::array<uint8_t, 6> kSrcMac = {0x00, 0x66, 0x77, 0x88, 0x99, 0xAA};
inline constexpr Ip4 kSrcIp = {192, 168, 1, 10};
inline constexpr Ip4 kDstIp = {192, 168, 1, 20};
inline constexpr Ip6 kSrcIp6 = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
inline constexpr Ip6 kDstIp6 = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02};

inline constexpr uint8_t kIcmp = 1, kTcp = 6, kUdp = 17, kIpv6InIpv4 = 41, kIcmpv6 = 58;
// Offsets of the checksum field inside each transport header.
inline constexpr size_t kTcpChecksum = 16, kUdpChecksum = 6, kIcmpChecksum = 2;

// --- byte helpers -------------------------------------------------------------------------

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
template <size_t N>
inline Bytes bytesOf(const std::array<uint8_t, N>& a) {
    return Bytes(a.begin(), a.end());
}
inline Bytes be16(uint16_t v) {
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
inline Bytes le16(uint16_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
inline void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
inline uint16_t get16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}
// `count` bytes of a recognisable filler.
inline Bytes filler(size_t count, uint8_t seed = 1) {
    Bytes b(count);
    for (size_t i = 0; i < count; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}
// The frame with one byte changed, for a checksum that must come out wrong.
inline Bytes flipped(Bytes frame, size_t at) {
    frame.at(at) ^= 0x5A;
    return frame;
}
// The frame with a 16-bit field set, e.g. a checksum field to 0.
inline Bytes withField(Bytes frame, size_t at, uint16_t value) {
    put16(frame, at, value);
    return frame;
}
// The first `count` bytes: a frame cut short.
inline Bytes head(Bytes frame, size_t count) {
    frame.resize(count < frame.size() ? count : frame.size());
    return frame;
}
// Ethernet's minimum: short frames travel padded to 60 bytes (without the FCS).
inline Bytes padded(Bytes frame, size_t minimum = 60) {
    if (frame.size() < minimum)
        frame.resize(minimum, 0);
    return frame;
}

// RFC 1071 over big-endian words; the result goes into the field big-endian.
inline uint32_t referenceSum(const Bytes& b, uint32_t sum = 0) {
    for (size_t i = 0; i < b.size(); i += 2) {
        sum += static_cast<uint32_t>(b[i] << 8) + (i + 1 < b.size() ? b[i + 1] : 0);
    }
    return sum;
}
inline uint16_t referenceChecksum(const Bytes& b, uint32_t sum = 0) {
    sum = referenceSum(b, sum);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// --- link layer ---------------------------------------------------------------------------

inline Bytes macs() {
    return bytesOf(kDstMac) + bytesOf(kSrcMac);
}
inline Bytes ethernet(uint16_t etherType, const Bytes& payload) {
    return macs() + be16(etherType) + payload;
}
inline Bytes ieee8022(uint8_t dsap, uint8_t ssap, uint8_t control, const Bytes& payload) {
    return macs() + be16(static_cast<uint16_t>(3 + payload.size())) + Bytes{dsap, ssap, control} +
           payload;
}
inline Bytes snap(uint16_t etherType, const Bytes& payload) {
    return ieee8022(0xAA, 0xAA, 0x03, Bytes{0, 0, 0} + be16(etherType) + payload);
}
// Raw IEEE 802.3: the length field, then the IPX header right away (its checksum FF FF).
inline Bytes raw8023(const Bytes& ipxPacket) {
    return macs() + be16(static_cast<uint16_t>(ipxPacket.size())) + ipxPacket;
}

// --- transports (checksum field 0; the network builders fill it) -------------------------

inline Bytes tcp(uint16_t srcPort, uint16_t dstPort, uint8_t flags, const Bytes& payload = {}) {
    Bytes h = be16(srcPort) + be16(dstPort) + Bytes{0x10, 0x20, 0x30, 0x40, 0, 0, 0, 0} +
              Bytes{0x50, flags} + be16(0xFAF0) + be16(0) + be16(0);
    return h + payload;
}
inline Bytes udp(uint16_t srcPort, uint16_t dstPort, const Bytes& payload = {}) {
    return be16(srcPort) + be16(dstPort) + be16(static_cast<uint16_t>(8 + payload.size())) +
           be16(0) + payload;
}
inline Bytes icmp(uint8_t type, uint8_t code, const Bytes& payload = {}) {
    return Bytes{type, code, 0, 0} + be16(0x1234) + be16(1) + payload;
}
// A DNS query for "example.com", type A, class IN.
inline Bytes dnsQuery() {
    return Bytes{0xAB, 0xCD, 0x01, 0x00, 0,   1, 0,   0,   0,   0, 0, 0, 7, 'e', 'x',
                 'a',  'm',  'p',  'l',  'e', 3, 'c', 'o', 'm', 0, 0, 1, 0, 1};
}

// --- network layer ------------------------------------------------------------------------

struct Ipv4Header {
    uint8_t protocol = kTcp;
    Ip4 src = kSrcIp;
    Ip4 dst = kDstIp;
    Bytes options;                  // a multiple of 4 bytes
    uint16_t flagsFragment = 0;     // flags in the top 3 bits, fragment offset in 8-byte units
    bool transportChecksum = true;  // fill the TCP/UDP/ICMP checksum of the segment
};
inline constexpr uint16_t kMoreFragments = 0x2000;

inline Bytes ipv4PseudoHeader(const Ipv4Header& h, size_t segmentLength) {
    return bytesOf(h.src) + bytesOf(h.dst) + Bytes{0, h.protocol} +
           be16(static_cast<uint16_t>(segmentLength));
}
inline size_t transportChecksumOffset(uint8_t protocol) {
    switch (protocol) {
        case kTcp:
            return kTcpChecksum;
        case kUdp:
            return kUdpChecksum;
        case kIcmp:
        case kIcmpv6:
            return kIcmpChecksum;
        default:
            return 0;
    }
}

inline Bytes ipv4(const Ipv4Header& h, Bytes segment) {
    const size_t headerLength = 20 + h.options.size();
    const size_t at = transportChecksumOffset(h.protocol);
    if (h.transportChecksum && at && segment.size() >= at + 2) {
        put16(segment, at, 0);
        uint32_t sum = h.protocol == kIcmp ? 0 : referenceSum(ipv4PseudoHeader(h, segment.size()));
        put16(segment, at, referenceChecksum(segment, sum));
    }
    Bytes header = Bytes{static_cast<uint8_t>(0x40 | headerLength / 4), 0} +
                   be16(static_cast<uint16_t>(headerLength + segment.size())) + be16(0x4D2) +
                   be16(h.flagsFragment) + Bytes{64, h.protocol} + be16(0) + bytesOf(h.src) +
                   bytesOf(h.dst) + h.options;
    put16(header, 10, referenceChecksum(header));
    return header + segment;
}

struct Ipv6Header {
    uint8_t nextHeader = kTcp;
    Ip6 src = kSrcIp6;
    Ip6 dst = kDstIp6;
    size_t hopByHopUnits = 0;  // a Hop-by-Hop header of this many 8-byte units when non-zero
};

inline Bytes ipv6PseudoHeader(const Ipv6Header& h, size_t segmentLength) {
    const auto n = static_cast<uint32_t>(segmentLength);
    return bytesOf(h.src) + bytesOf(h.dst) + be16(static_cast<uint16_t>(n >> 16)) +
           be16(static_cast<uint16_t>(n)) + Bytes{0, 0, 0, h.nextHeader};
}

inline Bytes ipv6(const Ipv6Header& h, Bytes segment) {
    const size_t at = transportChecksumOffset(h.nextHeader);
    if (at && segment.size() >= at + 2) {
        put16(segment, at, 0);
        put16(segment, at,
              referenceChecksum(segment, referenceSum(ipv6PseudoHeader(h, segment.size()))));
    }
    Bytes extension;
    if (h.hopByHopUnits) {
        // Next header, length in 8-byte units beyond the first, then PadN options.
        extension = Bytes{h.nextHeader, static_cast<uint8_t>(h.hopByHopUnits - 1), 0x01,
                          static_cast<uint8_t>(h.hopByHopUnits * 8 - 4)};
        extension.resize(h.hopByHopUnits * 8, 0);
    }
    const uint8_t first = h.hopByHopUnits ? 0 : h.nextHeader;
    return Bytes{0x60, 0, 0, 0} + be16(static_cast<uint16_t>(extension.size() + segment.size())) +
           Bytes{first, 64} + bytesOf(h.src) + bytesOf(h.dst) + extension + segment;
}

inline Bytes arp(uint16_t operation, const Ip4& sender = kSrcIp, const Ip4& target = kDstIp) {
    return be16(1) + be16(0x0800) + Bytes{6, 4} + be16(operation) + bytesOf(kSrcMac) +
           bytesOf(sender) + Bytes(6, 0) + bytesOf(target);
}

inline Bytes ipx(uint8_t packetType, uint16_t dstSocket, uint16_t srcSocket,
                 const Bytes& payload = {}) {
    return be16(0xFFFF) + be16(static_cast<uint16_t>(30 + payload.size())) + Bytes{0, packetType} +
           Bytes{0x00, 0x00, 0x00, 0x01} + bytesOf(kDstMac) + be16(dstSocket) +
           Bytes{0x00, 0x00, 0x00, 0x02} + bytesOf(kSrcMac) + be16(srcSocket) + payload;
}

inline Bytes pppoeSession(uint16_t pppProtocol, const Bytes& payload) {
    return Bytes{0x11, 0x00} + be16(0x1234) + be16(static_cast<uint16_t>(2 + payload.size())) +
           be16(pppProtocol) + payload;
}
inline Bytes pppoeDiscovery(uint8_t code) {
    return Bytes{0x11, code, 0, 0} + be16(4) + be16(0x0101) + be16(0);  // Service-Name tag
}

// NetBIOS Frames headers (low byte first), the data after the LLC header. A name is 15
// characters padded with blanks and its type byte.
inline Bytes netbiosName(const char* name, uint8_t type = 0x20) {
    Bytes b(16, ' ');
    for (size_t i = 0; i < 15 && name[i]; ++i)
        b[i] = static_cast<uint8_t>(name[i]);
    b[15] = type;
    return b;
}
inline Bytes netbiosUi(uint8_t command, const Bytes& payload = {}) {
    return le16(44) + le16(0xEFFF) + Bytes{command, 0} + le16(0) + le16(0) + le16(0) +
           netbiosName("RECEIVER") + netbiosName("SENDER") + payload;
}
// The session form after the LLC's two-byte control field; flags 0x0C (ACK and data bits).
inline Bytes netbiosSession(uint8_t command, const Bytes& payload = {}) {
    return le16(14) + le16(0xEFFF) + Bytes{command, 0x0C} + le16(0) + le16(0x0102) + le16(0) +
           Bytes{0x05, 0x07} + payload;
}

// --- ready-made frames --------------------------------------------------------------------
// Offsets of an Ethernet II frame carrying IPv4 without options.
inline constexpr size_t kIp = 14, kIpChecksum = 24, kTransport = 34;

inline Bytes tcpIpv4(size_t payloadLength = 0, uint8_t flags = 0x18) {
    return padded(ethernet(0x0800, ipv4({}, tcp(1025, 80, flags, filler(payloadLength)))));
}
// UDP from 5000 to 5001 over IPv4 whose length field says `lengthField`, with `trailer` after the
// datagram inside the IPv4 total length; the checksum covers the first `covered` bytes of the
// IPv4 payload, the pseudo header's length saying `covered` too.
inline Bytes udpIpv4Covering(uint16_t lengthField, const Bytes& payload, const Bytes& trailer,
                             size_t covered) {
    const Ipv4Header h{.protocol = kUdp, .transportChecksum = false};
    Bytes segment = udp(5000, 5001, payload) + trailer;
    put16(segment, 4, lengthField);
    put16(segment, kUdpChecksum,
          referenceChecksum(head(segment, covered), referenceSum(ipv4PseudoHeader(h, covered))));
    return ethernet(0x0800, ipv4(h, segment));
}
inline Bytes udpDns() {
    return ethernet(0x0800, ipv4({.protocol = kUdp}, udp(5353, 53, dnsQuery())));
}
// A query whose question name is a pointer to byte 18, where "codemonkey.net" stands after the
// question.
inline Bytes udpDnsForwardPointer() {
    const Bytes query = Bytes{0x12, 0x34, 0x01, 0x00, 0,   1, 0,   0,   0,   0,   0,   0,
                              0xC0, 0x12, 0,    1,    0,   1, 10,  'c', 'o', 'd', 'e', 'm',
                              'o',  'n',  'k',  'e',  'y', 3, 'n', 'e', 't', 0};
    return ethernet(0x0800, ipv4({.protocol = kUdp}, udp(5353, 53, query)));
}
inline Bytes icmpEcho() {
    return ethernet(0x0800, ipv4({.protocol = kIcmp}, icmp(8, 0, filler(32))));
}
inline Bytes arpRequest() {
    return padded(ethernet(0x0806, arp(1)));
}
inline Bytes icmpv6Echo() {
    return ethernet(0x86DD, ipv6({.nextHeader = kIcmpv6}, icmp(128, 0, filler(16))));
}
inline Bytes tcpIpv6() {
    return ethernet(0x86DD, ipv6({}, tcp(1025, 443, 0x02, filler(12))));
}
inline Bytes ipxRaw() {
    return padded(raw8023(ipx(4, 0x0452, 0x4000, filler(8))));
}
inline Bytes netbiosLlc() {
    return padded(ieee8022(0xF0, 0xF0, 0x03, filler(20)));
}

// A TCP segment of one connection: sequence and acknowledgement numbers as given.
inline Bytes tcpSegment(uint16_t srcPort, uint16_t dstPort, uint32_t seq, uint32_t ack,
                        uint8_t flags, const Bytes& payload = {}) {
    Bytes h = tcp(srcPort, dstPort, flags, payload);
    put16(h, 4, static_cast<uint16_t>(seq >> 16));
    put16(h, 6, static_cast<uint16_t>(seq));
    put16(h, 8, static_cast<uint16_t>(ack >> 16));
    put16(h, 10, static_cast<uint16_t>(ack));
    return h;
}
// The answer to dnsQuery(): one A record whose name points at the question.
inline Bytes dnsAnswer() {
    Bytes b = dnsQuery();
    put16(b, 2, 0x8180);
    put16(b, 6, 1);
    return b + Bytes{0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0x0E, 0x10, 0, 4, 93, 184, 216, 34};
}
// A DHCP Discover from kSrcMac with a client identifier and a parameter request list.
inline Bytes dhcpDiscover() {
    Bytes b =
        Bytes{1, 1, 6, 0, 0x39, 0x03, 0xF3, 0x26, 0, 0, 0x80, 0} + Bytes(16, 0) + bytesOf(kSrcMac);
    b.resize(236, 0);
    return b + Bytes{99, 130, 83, 99} + Bytes{53, 1, 1} + Bytes{61, 7, 1} + bytesOf(kSrcMac) +
           Bytes{55, 4, 1, 3, 6, 15} + Bytes{255};
}
// A NetBIOS name service query for `name` (type 0x20), broadcast.
inline Bytes nbnsQuery(const char* name) {
    Bytes b = Bytes{0x12, 0x34, 0x01, 0x10, 0, 1, 0, 0, 0, 0, 0, 0, 0x20};
    const Bytes padded = netbiosName(name);
    for (const uint8_t c : padded) {
        b.push_back(static_cast<uint8_t>('A' + (c >> 4)));
        b.push_back(static_cast<uint8_t>('A' + (c & 0xF)));
    }
    return b + Bytes{0, 0, 0x20, 0, 1};
}
// ICMPv6 Neighbor Solicitation (135) or Advertisement (136, solicited and override flags)
// for `target`, with the sender's link-layer address option.
inline Bytes neighborDiscovery(uint8_t type, const Ip6& target) {
    const uint8_t flags = type == 136 ? 0x60 : 0;
    const uint8_t option = type == 136 ? 2 : 1;
    return Bytes{type, 0, 0, 0, flags, 0, 0, 0} + bytesOf(target) + Bytes{option, 1} +
           bytesOf(kSrcMac);
}

}  // namespace frames
