#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "drivers_core/gso_split.h"

// Super-frames made by hand, as the kernel hands them to a packet tap: headers of the whole
// burst, a partial or stale transport checksum, the offload header before them.
namespace drivers {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kTcp = 6, kUdp = 17;
constexpr uint8_t kFin = 0x01, kPsh = 0x08, kAck = 0x10, kCwr = 0x80;
constexpr size_t kEth = 14;

uint16_t Be16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}
uint32_t Be32(const Bytes& b, size_t at) {
    return uint32_t{Be16(b, at)} << 16 | Be16(b, at + 2);
}
void Set16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
    Set16(b, at, v >> 16);
    Set16(b, at + 2, v & 0xFFFF);
}

// A plain RFC 1071 sum of its own, folded but not complemented.
uint32_t Sum(const uint8_t* p, size_t n, uint32_t sum = 0) {
    for (size_t i = 0; i < n; ++i)
        sum += (i % 2 == 0) ? uint32_t{p[i]} << 8 : p[i];
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return sum;
}

uint32_t PseudoSum(const Bytes& f, bool ipv6, uint8_t protocol, size_t length,
                   size_t network = kEth) {
    const uint32_t addresses =
        ipv6 ? Sum(f.data() + network + 8, 32) : Sum(f.data() + network + 12, 8);
    return Sum(nullptr, 0, addresses + protocol + static_cast<uint32_t>(length));
}

struct Shape {
    const char* name;
    bool ipv6;
    uint8_t protocol;
    uint8_t gsoType;
};

// Ethernet, IP and transport headers followed by `payload` bytes of a counting pattern.
Bytes SuperFrame(const Shape& s, size_t payload, uint8_t tcpFlags = kAck | kPsh) {
    const size_t ip = s.ipv6 ? 40 : 20;
    const size_t l4 = s.protocol == kTcp ? 32 : 8;  // TCP with 12 bytes of options
    Bytes f(kEth + ip + l4 + payload);
    for (size_t i = 0; i < 12; ++i)
        f[i] = static_cast<uint8_t>(0x10 + i);
    Set16(f, 12, s.ipv6 ? 0x86DD : 0x0800);
    const size_t t = kEth + ip;
    if (s.ipv6) {
        f[kEth] = 0x60;
        Set16(f, kEth + 4, l4 + payload);
        f[kEth + 6] = s.protocol;
        f[kEth + 7] = 64;
        for (size_t i = 0; i < 32; ++i)
            f[kEth + 8 + i] = static_cast<uint8_t>(0xA0 + i);
    } else {
        f[kEth] = 0x45;
        Set16(f, kEth + 2, ip + l4 + payload);
        Set16(f, kEth + 4, 0xFFFE);  // the identification wraps within the burst
        Set16(f, kEth + 6, 0x4000);  // don't fragment
        f[kEth + 8] = 64;
        f[kEth + 9] = s.protocol;
        const uint8_t addresses[8] = {10, 0, 0, 1, 10, 0, 0, 2};
        std::memcpy(f.data() + kEth + 12, addresses, 8);
    }
    Set16(f, t, 40000);
    Set16(f, t + 2, 5001);
    if (s.protocol == kTcp) {
        Set32(f, t + 4, 0xFFFFF000);  // the sequence wraps too
        Set32(f, t + 8, 77);
        f[t + 12] = static_cast<uint8_t>((l4 / 4) << 4);
        f[t + 13] = tcpFlags;
        Set16(f, t + 14, 512);
        f[t + 20] = 1;  // options: NOPs and a time stamp
        f[t + 21] = 1;
        f[t + 22] = 8;
        f[t + 23] = 10;
    } else {
        Set16(f, t + 4, l4 + payload);
    }
    for (size_t i = 0; i < payload; ++i)
        f[t + l4 + i] = static_cast<uint8_t>(i * 7 + i / 251);
    // The stack leaves only the pseudo header's sum in the checksum field.
    const size_t field = t + (s.protocol == kTcp ? 16 : 6);
    Set16(f, field, PseudoSum(f, s.ipv6, s.protocol, l4 + payload));
    return f;
}

Bytes OffloadBytes(uint8_t flags, uint8_t gsoType, uint16_t gsoSize, uint16_t start,
                   uint16_t offset) {
    return {flags,
            gsoType,
            0,
            0,
            static_cast<uint8_t>(gsoSize),
            static_cast<uint8_t>(gsoSize >> 8),
            static_cast<uint8_t>(start),
            static_cast<uint8_t>(start >> 8),
            static_cast<uint8_t>(offset),
            static_cast<uint8_t>(offset >> 8)};
}

struct Piece {
    Bytes bytes;
    uint32_t length;
};

std::vector<Piece> Split(const Bytes& frame, const Bytes& offload, size_t captured = SIZE_MAX) {
    OffloadSplitter splitter;
    RingFrame in;
    in.data = frame.data();
    in.captured = static_cast<uint32_t>(std::min(captured, frame.size()));
    in.length = static_cast<uint32_t>(frame.size());
    in.seconds = 1700000000;
    in.nanoseconds = 123456789;
    in.hasVlan = true;
    in.vlanTci = 5;
    in.offload = offload.empty() ? nullptr : offload.data();
    std::vector<Piece> pieces;
    RingFrame out = in;
    splitter.take(&out);
    do {
        EXPECT_EQ(out.seconds, in.seconds);
        EXPECT_EQ(out.nanoseconds, in.nanoseconds);
        EXPECT_TRUE(out.hasVlan);
        EXPECT_EQ(out.vlanTci, 5);
        pieces.push_back({Bytes(out.data, out.data + out.captured), out.length});
    } while (splitter.next(&out) && pieces.size() < 100000);
    EXPECT_FALSE(splitter.pending());
    return pieces;
}

const Shape kShapes[] = {
    {"TcpIpv4", false, kTcp, kGsoTcpV4},
    {"TcpIpv6", true, kTcp, kGsoTcpV6},
    {"TcpIpv4Ecn", false, kTcp, kGsoTcpV4 | kGsoEcn},
    {"UdpSegmentsIpv4", false, kUdp, kGsoUdpL4},
    {"UdpSegmentsIpv6", true, kUdp, kGsoUdpL4},
};

class SuperFrames : public ::testing::TestWithParam<Shape> {};

TEST_P(SuperFrames, BecomeTheSegmentsTheWireCarries) {
    const Shape s = GetParam();
    const size_t ip = s.ipv6 ? 40 : 20, l4 = s.protocol == kTcp ? 32 : 8;
    const size_t t = kEth + ip, headers = t + l4;
    const uint16_t mss = 1448;
    const size_t payload = mss * 3 + 500;
    const Bytes frame = SuperFrame(s, payload, kAck | kPsh | kFin | kCwr);
    const auto pieces =
        Split(frame, OffloadBytes(kOffloadNeedsChecksum, s.gsoType, mss, static_cast<uint16_t>(t),
                                  s.protocol == kTcp ? 16 : 6));
    ASSERT_EQ(pieces.size(), 4u);
    Bytes joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const Bytes& p = pieces[i].bytes;
        const size_t bytes = i < 3 ? mss : 500;
        ASSERT_EQ(p.size(), headers + bytes);
        EXPECT_EQ(pieces[i].length, p.size());
        EXPECT_TRUE(std::equal(p.begin(), p.begin() + 14, frame.begin()));
        if (s.ipv6) {
            EXPECT_EQ(Be16(p, kEth + 4), l4 + bytes);
        } else {
            EXPECT_EQ(Be16(p, kEth + 2), ip + l4 + bytes);
            EXPECT_EQ(Be16(p, kEth + 4), (0xFFFE + i) & 0xFFFF);
            EXPECT_EQ(Be16(p, kEth + 6), 0x4000);
            EXPECT_EQ(Sum(p.data() + kEth, ip), 0xFFFFu) << "IPv4 header checksum";
        }
        EXPECT_EQ(Sum(p.data() + t, l4 + bytes, PseudoSum(p, s.ipv6, s.protocol, l4 + bytes)),
                  0xFFFFu)
            << "transport checksum";
        if (s.protocol == kTcp) {
            EXPECT_EQ(Be32(p, t + 4), static_cast<uint32_t>(0xFFFFF000u + i * mss));
            EXPECT_EQ(Be32(p, t + 8), 77u);
            const uint8_t flags = p[t + 13];
            EXPECT_TRUE(flags & kAck);
            EXPECT_EQ((flags & kFin) != 0, i == 3);
            EXPECT_EQ((flags & kPsh) != 0, i == 3);
            EXPECT_EQ((flags & kCwr) != 0, i == 0);
            EXPECT_TRUE(std::equal(p.begin() + t + 20, p.begin() + headers, frame.begin() + t + 20))
                << "options on every segment";
        } else {
            EXPECT_EQ(Be16(p, t + 4), l4 + bytes);
            EXPECT_EQ(Be16(p, t), 40000);
        }
        joined.insert(joined.end(), p.begin() + headers, p.end());
    }
    EXPECT_EQ(joined, Bytes(frame.begin() + headers, frame.end()));
}

TEST_P(SuperFrames, ReceivedBurstsWithoutAPartialChecksumGetTheirChecksumsComputed) {
    // GRO leaves the first segment's checksum in the merged header; the segments were good.
    const Shape s = GetParam();
    const size_t t = kEth + (s.ipv6 ? 40 : 20);
    Bytes frame = SuperFrame(s, 3000);
    Set16(frame, t + (s.protocol == kTcp ? 16 : 6), 0x1234);
    const auto pieces = Split(frame, OffloadBytes(0x02, s.gsoType, 1000, 0, 0));
    ASSERT_EQ(pieces.size(), 3u);
    for (const auto& piece : pieces) {
        const size_t l4 = piece.bytes.size() - t;
        EXPECT_EQ(Sum(piece.bytes.data() + t, l4, PseudoSum(piece.bytes, s.ipv6, s.protocol, l4)),
                  0xFFFFu);
    }
}

TEST_P(SuperFrames, ACutSuperFrameGivesEverySegmentItsLengthAndTheBytesThatCame) {
    const Shape s = GetParam();
    const size_t t = kEth + (s.ipv6 ? 40 : 20);
    const size_t headers = t + (s.protocol == kTcp ? 32 : 8);
    const Bytes frame = SuperFrame(s, 4000);
    const auto pieces = Split(frame, OffloadBytes(0, s.gsoType, 1000, 0, 0), headers + 1500);
    ASSERT_EQ(pieces.size(), 4u);
    const size_t present[] = {1000, 500, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pieces[i].length, headers + 1000) << i;
        EXPECT_EQ(pieces[i].bytes.size(), headers + present[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, SuperFrames, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's tunnelled traffic: the inner frame's super-frame behind an outer IP header and the
// tunnel's own header, every header up to the inner transport header copied into each piece.
constexpr uint8_t kIpv4InIp = 4, kIpv6InIp = 41, kGre = 47;
constexpr uint16_t kOuterId = 0xFFFF;

Bytes UdpHeader(uint16_t port, uint16_t checksum) {
    Bytes h(8);
    Set16(h, 0, 49744);
    Set16(h, 2, port);
    Set16(h, 6, checksum);  // a stale value where the sender sums it, else 0
    return h;
}

Bytes Vxlan(uint16_t port, uint16_t checksum) {
    Bytes h = UdpHeader(port, checksum);
    h.insert(h.end(), {0x08, 0, 0, 0, 0, 0, 0x2A, 0});
    return h;
}

Bytes Geneve(uint16_t carried, uint8_t optionWords) {
    Bytes h = UdpHeader(6081, 0);
    h.insert(h.end(), {optionWords, 0, static_cast<uint8_t>(carried >> 8),
                       static_cast<uint8_t>(carried), 0, 0, 7, 0});
    h.insert(h.end(), optionWords * 4u, 0x5A);
    return h;
}

Bytes Gre(uint8_t flags, uint16_t carried) {
    Bytes h{flags, 0, static_cast<uint8_t>(carried >> 8), static_cast<uint8_t>(carried)};
    for (uint8_t bit : {0x80, 0x20, 0x10})
        if (flags & bit)
            h.insert(h.end(), {0x12, 0x34, 0x56, 0x78});  // checksum (stale), key, sequence
    return h;
}

struct TunnelShape {
    const char* name;
    bool outerIpv6;
    uint8_t outerProtocol;
    Bytes header;  // after the outer IP header, UDP's included
    bool carriesEthernet;
    Shape inner;
    bool needsChecksum = true;  // false: a received burst, without the kernel's checksum start
};

void PrintTo(const TunnelShape& shape, std::ostream* out) {
    *out << shape.name;
}

struct TunnelFrame {
    Bytes bytes;
    size_t tunnel;  // the outer IP header's payload
    size_t innerNetwork;
    size_t innerTransport;
    size_t headers;
};

TunnelFrame Encapsulate(const TunnelShape& s, size_t payload) {
    const Bytes inner = SuperFrame(s.inner, payload);
    const size_t outerIp = s.outerIpv6 ? 40 : 20;
    TunnelFrame t;
    t.tunnel = kEth + outerIp;
    Bytes& f = t.bytes;
    f.assign(inner.begin(), inner.begin() + 12);
    std::reverse(f.begin(), f.end());
    f.resize(t.tunnel);
    Set16(f, 12, s.outerIpv6 ? 0x86DD : 0x0800);
    f.insert(f.end(), s.header.begin(), s.header.end());
    f.insert(f.end(), inner.begin() + (s.carriesEthernet ? 0 : kEth), inner.end());
    const size_t ipPayload = f.size() - t.tunnel;
    if (s.outerIpv6) {
        f[kEth] = 0x60;
        Set16(f, kEth + 4, ipPayload);
        f[kEth + 6] = s.outerProtocol;
        f[kEth + 7] = 64;
        for (size_t i = 0; i < 32; ++i)
            f[kEth + 8 + i] = static_cast<uint8_t>(0x30 + i);
    } else {
        f[kEth] = 0x45;
        Set16(f, kEth + 2, outerIp + ipPayload);
        Set16(f, kEth + 4, kOuterId);
        f[kEth + 8] = 64;
        f[kEth + 9] = s.outerProtocol;
        Set16(f, kEth + 10, 0xBEEF);
        const uint8_t addresses[8] = {192, 168, 7, 1, 192, 168, 7, 2};
        std::memcpy(f.data() + kEth + 12, addresses, 8);
    }
    if (s.outerProtocol == kUdp)
        Set16(f, t.tunnel + 4, ipPayload);
    t.innerNetwork = t.tunnel + s.header.size() + (s.carriesEthernet ? kEth : 0);
    t.innerTransport = t.innerNetwork + (s.inner.ipv6 ? 40 : 20);
    t.headers = t.innerTransport + (s.inner.protocol == kTcp ? 32 : 8);
    return t;
}

const TunnelShape kTunnels[] = {
    {"VxlanWithUdpChecksum", false, kUdp, Vxlan(4789, 0x315A), true, {"", false, kTcp, kGsoTcpV4}},
    {"VxlanWithoutUdpChecksum", false, kUdp, Vxlan(8472, 0), true, {"", false, kTcp, kGsoTcpV4}},
    {"VxlanOnAPortOfItsOwn", false, kUdp, Vxlan(9999, 0x1111), true, {"", false, kTcp, kGsoTcpV4}},
    {"VxlanReceivedBurst",
     false,
     kUdp,
     Vxlan(4789, 0x2222),
     true,
     {"", false, kTcp, kGsoTcpV4},
     false},
    {"VxlanOverIpv6", true, kUdp, Vxlan(4789, 0x3333), true, {"", true, kTcp, kGsoTcpV6}},
    {"VxlanUdpSegments", false, kUdp, Vxlan(4789, 0x4444), true, {"", false, kUdp, kGsoUdpL4}},
    {"GeneveWithOptions", false, kUdp, Geneve(0x6558, 2), true, {"", true, kTcp, kGsoTcpV6}},
    {"GeneveCarryingIp", false, kUdp, Geneve(0x0800, 0), false, {"", false, kTcp, kGsoTcpV4}},
    {"Gre", false, kGre, Gre(0, 0x0800), false, {"", false, kTcp, kGsoTcpV4}},
    {"GreWithChecksumAndKey", false, kGre, Gre(0xA0, 0x86DD), false, {"", true, kTcp, kGsoTcpV6}},
    {"GreTap", false, kGre, Gre(0x20, 0x6558), true, {"", false, kTcp, kGsoTcpV4}},
    {"Ipv4InIpv4", false, kIpv4InIp, {}, false, {"", false, kTcp, kGsoTcpV4}},
    {"Ipv6InIpv4", false, kIpv6InIp, {}, false, {"", true, kTcp, kGsoTcpV6}},
    {"Ipv4InIpv6", true, kIpv4InIp, {}, false, {"", false, kTcp, kGsoTcpV4 | kGsoEcn}},
};

class TunnelSuperFrames : public ::testing::TestWithParam<TunnelShape> {};

TEST_P(TunnelSuperFrames, BecomeTheTunnelledSegmentsTheWireCarries) {
    const TunnelShape& s = GetParam();
    const bool tcp = s.inner.protocol == kTcp;
    const uint16_t mss = 1398;
    const TunnelFrame t = Encapsulate(s, mss * 2 + 300);
    const Bytes& frame = t.bytes;
    const auto pieces = Split(
        frame, s.needsChecksum ? OffloadBytes(kOffloadNeedsChecksum, s.inner.gsoType, mss,
                                              static_cast<uint16_t>(t.innerTransport), tcp ? 16 : 6)
                               : OffloadBytes(0x02, s.inner.gsoType, mss, 0, 0));
    ASSERT_EQ(pieces.size(), 3u);
    const size_t udp = s.outerProtocol == kUdp ? t.tunnel : 0;
    const bool greChecksum = s.outerProtocol == kGre && (s.header[0] & 0x80);
    Bytes joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const Bytes& p = pieces[i].bytes;
        const size_t bytes = i < 2 ? mss : 300;
        ASSERT_EQ(p.size(), t.headers + bytes);
        EXPECT_EQ(pieces[i].length, p.size());
        if (s.outerIpv6) {
            EXPECT_EQ(Be16(p, kEth + 4), p.size() - kEth - 40);
        } else {
            EXPECT_EQ(Be16(p, kEth + 2), p.size() - kEth);
            EXPECT_EQ(Be16(p, kEth + 4), (kOuterId + i) & 0xFFFF);
            EXPECT_EQ(Sum(p.data() + kEth, 20), 0xFFFFu) << "outer IPv4 header checksum";
        }
        const size_t copiedFrom = udp ? udp + 8 : t.tunnel + (greChecksum ? 8 : 0);
        EXPECT_TRUE(std::equal(p.begin() + copiedFrom, p.begin() + t.innerNetwork,
                               frame.begin() + copiedFrom))
            << "the tunnel's header";
        if (udp) {
            const size_t length = p.size() - udp;
            EXPECT_EQ(Be16(p, udp + 4), length);
            const uint32_t sum =
                Sum(p.data() + udp, length, PseudoSum(p, s.outerIpv6, kUdp, length, kEth));
            if (Be16(frame, udp + 6) == 0) {
                EXPECT_EQ(Be16(p, udp + 6), 0) << "no UDP checksum stays none";
            } else {
                EXPECT_EQ(sum, 0xFFFFu) << "outer UDP checksum";
            }
        }
        if (greChecksum) {
            EXPECT_EQ(Sum(p.data() + t.tunnel, p.size() - t.tunnel), 0xFFFFu) << "GRE checksum";
        }
        const size_t n = t.innerNetwork;
        if (s.inner.ipv6) {
            EXPECT_EQ(Be16(p, n + 4), p.size() - n - 40);
        } else {
            EXPECT_EQ(Be16(p, n + 2), p.size() - n);
            EXPECT_EQ(Be16(p, n + 4), (0xFFFE + i) & 0xFFFF);
            EXPECT_EQ(Sum(p.data() + n, 20), 0xFFFFu) << "inner IPv4 header checksum";
        }
        const size_t l4 = p.size() - t.innerTransport;
        EXPECT_EQ(Sum(p.data() + t.innerTransport, l4,
                      PseudoSum(p, s.inner.ipv6, s.inner.protocol, l4, n)),
                  0xFFFFu)
            << "inner transport checksum";
        if (tcp)
            EXPECT_EQ(Be32(p, t.innerTransport + 4), static_cast<uint32_t>(0xFFFFF000u + i * mss));
        else
            EXPECT_EQ(Be16(p, t.innerTransport + 4), l4);
        joined.insert(joined.end(), p.begin() + t.headers, p.end());
    }
    EXPECT_EQ(joined, Bytes(frame.begin() + t.headers, frame.end()));
}

INSTANTIATE_TEST_SUITE_P(EachEncapsulation, TunnelSuperFrames, ::testing::ValuesIn(kTunnels),
                         [](const auto& info) { return std::string(info.param.name); });

// What cannot be read as one of the tunnels above, the kernel's own frame goes out.
TEST(TunnelledFrames, ThatCannotBeSplitGoOutWhole) {
    const Shape tcp4{"", false, kTcp, kGsoTcpV4};
    struct Case {
        const char* what;
        TunnelShape shape;
        int startShift;  // the checksum start's distance from the inner TCP header
        size_t cutTo;    // SIZE_MAX: the whole frame
        uint8_t gsoType = kGsoTcpV4;
    };
    const Case cases[] = {
        {"unknown port, no checksum start",
         {"", false, kUdp, Vxlan(9999, 0), true, tcp4, false},
         0,
         SIZE_MAX},
        {"checksum start elsewhere", {"", false, kUdp, Vxlan(4789, 0), true, tcp4}, 4, SIZE_MAX},
        {"VXLAN without its network id flag",
         {"", false, kUdp,
          [] {
              Bytes h = Vxlan(4789, 0);
              h[8] = 0;
              return h;
          }(),
          true, tcp4, false},
         0,
         SIZE_MAX},
        {"GRE with routing", {"", false, kGre, Gre(0x40, 0x0800), false, tcp4}, 0, SIZE_MAX},
        {"GRE version 1",
         {"", false, kGre,
          [] {
              Bytes h = Gre(0, 0x0800);
              h[1] = 1;
              return h;
          }(),
          false, tcp4},
         0,
         SIZE_MAX},
        {"GENEVE options longer than given",
         {"", false, kUdp,
          [] {
              Bytes h = Geneve(0x6558, 2);
              h[8] = 63;
              return h;
          }(),
          true, tcp4},
         0,
         SIZE_MAX},
        {"cut inside the inner IP header",
         {"", false, kUdp, Vxlan(4789, 0), true, tcp4},
         0,
         kEth + 20 + 16 + kEth + 10},
        {"fragments of a tunnelled datagram",
         {"", false, kUdp, Vxlan(4789, 0), true, {"", false, kUdp, kGsoUdp}},
         0,
         SIZE_MAX,
         kGsoUdp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TunnelFrame t = Encapsulate(c.shape, 3000);
        const uint16_t start = static_cast<uint16_t>(t.innerTransport + c.startShift);
        // Where the start is given and the headers fit, the partial checksum is still completed.
        const auto pieces = Split(
            t.bytes,
            c.shape.needsChecksum ? OffloadBytes(kOffloadNeedsChecksum, c.gsoType, 1000, start, 16)
                                  : OffloadBytes(0, c.gsoType, 1000, 0, 0),
            c.cutTo);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].length, t.bytes.size());
        const size_t kept = std::min(c.cutTo, t.bytes.size());
        ASSERT_EQ(pieces[0].bytes.size(), kept);
        const size_t field = start + 16;
        for (size_t i = 0; i < kept; ++i) {
            const bool completed =
                c.shape.needsChecksum && kept == t.bytes.size() && (i == field || i == field + 1);
            if (!completed) {
                ASSERT_EQ(pieces[0].bytes[i], t.bytes[i]) << "byte " << i;
            }
        }
    }
}

TEST(UdpFragmentOffload, GivesIpFragmentsOfOneDatagramWithItsChecksum) {
    const Shape s{"Ufo", false, kUdp, kGsoUdp};
    const Bytes frame = SuperFrame(s, 3000);  // a datagram of 3008 bytes
    const size_t t = kEth + 20;
    // Fragments carry multiples of 8 bytes: 1477 becomes 1472.
    const auto pieces = Split(frame, OffloadBytes(kOffloadNeedsChecksum, kGsoUdp, 1477, t, 6));
    ASSERT_EQ(pieces.size(), 3u);
    Bytes datagram;
    const size_t sizes[] = {1472, 1472, 64};
    for (size_t i = 0; i < 3; ++i) {
        const Bytes& p = pieces[i].bytes;
        ASSERT_EQ(p.size(), t + sizes[i]);
        EXPECT_EQ(Be16(p, kEth + 2), 20 + sizes[i]);
        EXPECT_EQ(Be16(p, kEth + 4), 0xFFFE) << "one identification for all fragments";
        EXPECT_EQ(Be16(p, kEth + 6), (i * 1472 / 8) | (i < 2 ? 0x2000 : 0));
        EXPECT_EQ(Sum(p.data() + kEth, 20), 0xFFFFu);
        datagram.insert(datagram.end(), p.begin() + t, p.end());
    }
    ASSERT_EQ(datagram.size(), 3008u);
    EXPECT_EQ(Be16(datagram, 4), 3008);
    Bytes asIp(frame.begin(), frame.begin() + t);
    asIp.insert(asIp.end(), datagram.begin(), datagram.end());
    EXPECT_EQ(Sum(datagram.data(), datagram.size(), PseudoSum(asIp, false, kUdp, 3008)), 0xFFFFu);
}

TEST(PartialChecksum, IsCompletedOnAFrameThatNeedsNoSplitting) {
    const Shape s{"Tcp", false, kTcp, kGsoTcpV4};
    const Bytes frame = SuperFrame(s, 700);
    const size_t t = kEth + 20;
    const auto pieces = Split(frame, OffloadBytes(kOffloadNeedsChecksum, kGsoNone, 0, t, 16));
    ASSERT_EQ(pieces.size(), 1u);
    const Bytes& p = pieces[0].bytes;
    ASSERT_EQ(p.size(), frame.size());
    EXPECT_EQ(Sum(p.data() + t, 732, PseudoSum(p, false, kTcp, 732)), 0xFFFFu);
    Bytes withoutField = p;
    Set16(withoutField, t + 16, Be16(frame, t + 16));
    EXPECT_EQ(withoutField, frame) << "only the checksum field changes";
}

// Headers that do not hold together leave the frame as the kernel gave it (its partial
// checksum completed where the kernel's offsets fit): nothing is read past its end.
TEST(OffloadSplitter, AFrameItCannotSplitGoesOutWhole) {
    const Shape tcp4{"Tcp", false, kTcp, kGsoTcpV4};
    struct Case {
        const char* what;
        size_t cutTo;  // SIZE_MAX: the whole frame
        uint16_t gsoSize;
        uint8_t gsoType;
        void (*spoil)(Bytes&);
    };
    const Case cases[] = {
        {"gso size 0", SIZE_MAX, 0, kGsoTcpV4, [](Bytes&) {}},
        {"unknown gso type", SIZE_MAX, 100, 9, [](Bytes&) {}},
        {"TCP/IPv6 type on IPv4", SIZE_MAX, 100, kGsoTcpV6, [](Bytes&) {}},
        {"UDP type on TCP", SIZE_MAX, 100, kGsoUdpL4, [](Bytes&) {}},
        {"IPv4 header length 4", SIZE_MAX, 100, kGsoTcpV4, [](Bytes& f) { f[kEth] = 0x41; }},
        {"IPv4 header past the end", kEth + 40, 100, kGsoTcpV4, [](Bytes& f) { f[kEth] = 0x4F; }},
        {"TCP data offset 4", SIZE_MAX, 100, kGsoTcpV4, [](Bytes& f) { f[kEth + 32] = 0x10; }},
        {"TCP data offset past the end", SIZE_MAX, 100, kGsoTcpV4,
         [](Bytes& f) {
             f.resize(kEth + 20 + 40);
             f[kEth + 32] = 0xF0;
         }},
        {"not IP", SIZE_MAX, 100, kGsoTcpV4, [](Bytes& f) { Set16(f, 12, 0x88B5); }},
        {"cut inside the headers", kEth + 30, 100, kGsoTcpV4, [](Bytes&) {}},
        {"only the Ethernet header", 13, 100, kGsoTcpV4, [](Bytes&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes frame = SuperFrame(tcp4, 3000);
        c.spoil(frame);
        const auto pieces = Split(frame, OffloadBytes(0, c.gsoType, c.gsoSize, 0, 0), c.cutTo);
        ASSERT_EQ(pieces.size(), 1u);
        const size_t kept = std::min(c.cutTo, frame.size());
        EXPECT_EQ(pieces[0].bytes, Bytes(frame.begin(), frame.begin() + kept));
        EXPECT_EQ(pieces[0].length, frame.size());
    }
}

TEST(OffloadSplitter, ChecksumOffsetsOutsideTheFrameChangeNothing) {
    const Shape s{"Tcp", false, kTcp, kGsoTcpV4};
    const Bytes frame = SuperFrame(s, 100);
    const uint16_t starts[][2] = {
        {0xFFFF, 0}, {30, 0xFFFF}, {static_cast<uint16_t>(frame.size()), 0}};
    for (const auto& [start, offset] : starts) {
        const auto pieces =
            Split(frame, OffloadBytes(kOffloadNeedsChecksum, kGsoNone, 0, start, offset));
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].bytes, frame);
    }
}

TEST(OffloadSplitter, FramesWithoutWorkAreLeftInTheRing) {
    const Bytes frame(100, 0xAB);
    const Bytes none = OffloadBytes(0, kGsoNone, 0, 0, 0);
    for (const Bytes* offload : {&none, static_cast<const Bytes*>(nullptr)}) {
        OffloadSplitter splitter;
        RingFrame in;
        in.data = frame.data();
        in.captured = in.length = 100;
        in.offload = offload ? offload->data() : nullptr;
        RingFrame out = in;
        splitter.take(&out);
        EXPECT_EQ(out.data, frame.data());
        EXPECT_FALSE(splitter.pending());
        EXPECT_FALSE(splitter.next(&out));
    }
}

}  // namespace
}  // namespace drivers
