#include "eventcore/frame_builders.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "eventcore_testing/send_frame_support.h"
#include "protodec/checksum.h"

namespace {

using namespace tw::events;

// What the wizard holds after its pages for a kind, with their initial values.
SendPacketParams wizardParams(SendPacketKind kind) {
    SendPacketParams p{};
    p.kind = kind;
    p.mac = {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}};

    p.udp = {1024, 53, 18};
    p.ipv4 = {4, 20, 0, 46, 0x1234, 2, 0, 128, 254, {10, 0, 0, 1}, {10, 0, 0, 2}};
    static constexpr uint8_t kIpv4Protocol[] = {254, 0, 0, 6, 17, 1};
    if (kind <= SEND_PACKET_IPV4_ICMP)
        p.ipv4.protocol = kIpv4Protocol[kind];
    if (kind == SEND_PACKET_IPV4_UDP)
        p.ipv4.totalLength = static_cast<uint16_t>(p.udp.dataSize + 28);

    p.ipv6 = {6, 0, 0, 6, 254, 128, {0xFE, 0x80, 15, 1}, {0xFE, 0x80, 15, 2}};
    static constexpr std::pair<uint16_t, uint8_t> kIpv6ByKind[] = {{20, 6}, {8, 17}, {40, 58}};
    if (kind >= SEND_PACKET_IPV6_TCP) {
        p.ipv6.payloadLength = kIpv6ByKind[kind - SEND_PACKET_IPV6_TCP].first;
        p.ipv6.nextHeader = kIpv6ByKind[kind - SEND_PACKET_IPV6_TCP].second;
    }

    p.tcp = {80, 8080, 0x01020304, 0x0A0B0C0D, 20, 0x12, 8192, 0x00FF};
    p.icmp = {static_cast<uint8_t>(kind == SEND_PACKET_IPV6_ICMP6 ? 128 : 8), 0, 0x0100, 0x0400};
    p.arp = {1,  0x0800,          6, 4, 1, {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}, {192, 168, 1, 10},
             {}, {192, 168, 1, 1}};
    return p;
}

bool isIpv4(int32_t kind) {
    return kind == SEND_PACKET_IPV4 ||
           (kind >= SEND_PACKET_IPV4_TCP && kind <= SEND_PACKET_IPV4_ICMP);
}
bool isIpv6(int32_t kind) {
    return kind == SEND_PACKET_IPV6 || kind >= SEND_PACKET_IPV6_TCP;
}
bool isUdp(int32_t kind) {
    return kind == SEND_PACKET_IPV4_UDP || kind == SEND_PACKET_IPV6_UDP;
}

uint16_t sum16(uint32_t sum) {
    return static_cast<uint16_t>(sum);
}

// The ICMPv6 pseudo header, built here independently of the builder.
std::array<uint8_t, 40> icmpv6Pseudo(const FrameBuffer& f, uint32_t length) {
    std::array<uint8_t, 40> pseudo{};
    for (size_t i = 0; i < 32; ++i)
        pseudo[i] = f[22 + i];
    pseudo[32] = static_cast<uint8_t>(length >> 24);
    pseudo[33] = static_cast<uint8_t>(length >> 16);
    pseudo[34] = static_cast<uint8_t>(length >> 8);
    pseudo[35] = static_cast<uint8_t>(length);
    pseudo[39] = 58;
    return pseudo;
}

// Properties every built frame holds, whatever went into it.
void expectSoundFrame(const FrameBuffer& f, int length, const SendPacketParams& p) {
    const int32_t kind = p.kind;
    ASSERT_GT(length, 0);
    ASSERT_LE(length, static_cast<int>(SEND_FRAME_BUFFER_SIZE));
    EXPECT_TRUE(f.untouchedFrom(static_cast<size_t>(length)));
    size_t payloadOffset = 0;
    if (isIpv4(kind)) {
        EXPECT_EQ(f.be16(12), 0x0800);
        EXPECT_EQ(f.be16(16) + 14, length);
        EXPECT_EQ(sum16(IpCheckSum(&f.bytes[14], 20)), 0);
        payloadOffset = 34;
    }
    if (isIpv6(kind)) {
        EXPECT_EQ(f.be16(12), 0x86DD);
        EXPECT_EQ(f.be16(18) + 54, length);
        payloadOffset = 54;
    }
    if (isUdp(kind)) {
        EXPECT_EQ(f.be16(payloadOffset + 4), p.udp.dataSize + 8);
    }
    if (kind == SEND_PACKET_IPV4_TCP || kind == SEND_PACKET_IPV6_TCP) {
        EXPECT_LE(payloadOffset + (f[payloadOffset + 12] >> 4) * 4u, static_cast<size_t>(length));
    }
    if (kind == SEND_PACKET_IPV4_ICMP) {
        EXPECT_EQ(sum16(IpCheckSum(&f.bytes[34], static_cast<uint32_t>(length - 34))), 0);
    }
    if (kind == SEND_PACKET_IPV6_ICMP6) {
        const auto messageLength = static_cast<uint32_t>(length - 54);
        const auto pseudo = icmpv6Pseudo(f, messageLength);
        EXPECT_EQ(sum16(CulUdpChksum(&f.bytes[54], messageLength, pseudo.data(), 40)), 0);
    }
}

TEST(FrameBuilders, WizardDefaultsGiveTheirLengths) {
    const int expected[] = {60, 60, 60, 60, 60, 60, 74, 62, 94};
    for (int kind = SEND_PACKET_IPV4; kind <= SEND_PACKET_IPV6_ICMP6; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        FrameBuffer f;
        const auto p = wizardParams(static_cast<SendPacketKind>(kind));
        const int length = BuildFrameOfKind(f.data(), p);
        EXPECT_EQ(length, expected[kind]);
        expectSoundFrame(f, length, p);
    }
}

// Lengths and offsets a person may type, or a caller may pass, outside the wizard's ranges.
struct OddLengthCase {
    std::string name;
    SendPacketKind kind;
    std::function<void(SendPacketParams&)> change;
    int expectedLength;
};

TEST(FrameBuilders, LengthFieldsAgreeAndNothingIsWrittenPastTheFrame) {
    const std::vector<OddLengthCase> cases = {
        {"ipv4 total below header", SEND_PACKET_IPV4,
         [](SendPacketParams& p) { p.ipv4.totalLength = 10; }, 34},
        {"ipv4 total beyond buffer", SEND_PACKET_IPV4,
         [](SendPacketParams& p) { p.ipv4.totalLength = 1600; }, 1514},
        {"ipv4 largest", SEND_PACKET_IPV4_ICMP,
         [](SendPacketParams& p) { p.ipv4.totalLength = 1500; }, 1514},
        {"tcp total below its header", SEND_PACKET_IPV4_TCP,
         [](SendPacketParams& p) { p.ipv4.totalLength = 30; }, 54},
        {"tcp long data offset", SEND_PACKET_IPV4_TCP,
         [](SendPacketParams& p) { p.tcp.dataOffset = 99; }, 94},
        {"udp total below its header", SEND_PACKET_IPV4_UDP,
         [](SendPacketParams& p) { p.ipv4.totalLength = 21; }, 42},
        {"udp total edited after data size", SEND_PACKET_IPV4_UDP,
         [](SendPacketParams& p) { p.ipv4.totalLength = 100; }, 114},
        {"icmp total below its header", SEND_PACKET_IPV4_ICMP,
         [](SendPacketParams& p) { p.ipv4.totalLength = 0; }, 42},
        {"ipv6 payload zero", SEND_PACKET_IPV6,
         [](SendPacketParams& p) { p.ipv6.payloadLength = 0; }, 54},
        {"ipv6 payload beyond buffer", SEND_PACKET_IPV6,
         [](SendPacketParams& p) { p.ipv6.payloadLength = 0xFFFF; }, 1514},
        {"tcp6 payload below its header", SEND_PACKET_IPV6_TCP,
         [](SendPacketParams& p) { p.ipv6.payloadLength = 6; }, 74},
        {"udp6 larger payload", SEND_PACKET_IPV6_UDP,
         [](SendPacketParams& p) { p.ipv6.payloadLength = 26; }, 80},
        {"udp6 payload below its header", SEND_PACKET_IPV6_UDP,
         [](SendPacketParams& p) { p.ipv6.payloadLength = 6; }, 62},
        {"icmp6 payload below its header", SEND_PACKET_IPV6_ICMP6,
         [](SendPacketParams& p) { p.ipv6.payloadLength = 6; }, 62},
        {"icmp6 largest", SEND_PACKET_IPV6_ICMP6,
         [](SendPacketParams& p) { p.ipv6.payloadLength = 1460; }, 1514},
    };
    for (const OddLengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameBuffer f;
        auto p = wizardParams(c.kind);
        c.change(p);
        const int length = BuildFrameOfKind(f.data(), p);
        EXPECT_EQ(length, c.expectedLength);
        expectSoundFrame(f, length, p);
    }
}

TEST(FrameBuilders, Ipv4HeaderLayout) {
    FrameBuffer f;
    const auto p = wizardParams(SEND_PACKET_IPV4);
    ASSERT_EQ(BuildFrameOfKind(f.data(), p), 60);
    const uint8_t expected[34] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00,  0xAA,  0xBB,
                                  0xCC, 0xDD, 0xEE, 0x08, 0x00, 0x45, 0x00,  0x00,  46,
                                  0x12, 0x34, 0x40, 0x00, 128,  254,  f[24], f[25], 10,
                                  0,    0,    1,    10,   0,    0,    2};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(f[i], expected[i]) << "byte " << i;
    EXPECT_TRUE(f.zeroBetween(34, 60));
}

TEST(FrameBuilders, DefaultIcmpEchoIs60BytesWithAVerifyingChecksum) {
    FrameBuffer f;
    ASSERT_EQ(BuildFrameOfKind(f.data(), wizardParams(SEND_PACKET_IPV4_ICMP)), 60);
    EXPECT_EQ(f[23], 1);
    EXPECT_EQ(f[34], 8);
    EXPECT_EQ(f[35], 0);
    EXPECT_EQ(f.be16(38), 0x0100);
    EXPECT_EQ(f.be16(40), 0x0400);
    EXPECT_NE(f.be16(36), 0);
    EXPECT_EQ(sum16(IpCheckSum(&f.bytes[34], 26)), 0);
    EXPECT_TRUE(f.zeroBetween(42, 60));
}

TEST(FrameBuilders, DefaultUdpCarriesItsDataSize) {
    FrameBuffer f;
    ASSERT_EQ(BuildFrameOfKind(f.data(), wizardParams(SEND_PACKET_IPV4_UDP)), 60);
    EXPECT_EQ(f.be16(16), 46);
    EXPECT_EQ(f.be16(34), 1024);
    EXPECT_EQ(f.be16(36), 53);
    EXPECT_EQ(f.be16(38), 26);
    EXPECT_EQ(f.be16(40), 0);
}

TEST(FrameBuilders, TcpHeaderLayout) {
    for (SendPacketKind kind : {SEND_PACKET_IPV4_TCP, SEND_PACKET_IPV6_TCP}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        FrameBuffer f;
        const size_t at = kind == SEND_PACKET_IPV4_TCP ? 34 : 54;
        ASSERT_GT(BuildFrameOfKind(f.data(), wizardParams(kind)), 0);
        EXPECT_EQ(f.be16(at), 80);
        EXPECT_EQ(f.be16(at + 2), 8080);
        EXPECT_EQ(f.be32(at + 4), 0x01020304u);
        EXPECT_EQ(f.be32(at + 8), 0x0A0B0C0Du);
        EXPECT_EQ(f[at + 12], 0x50);
        EXPECT_EQ(f[at + 13], 0x12);
        EXPECT_EQ(f.be16(at + 14), 8192);
        EXPECT_EQ(f.be16(at + 16), 0);
        EXPECT_EQ(f.be16(at + 18), 0x00FF);
    }
}

TEST(FrameBuilders, TcpDataOffsetGivesWholeWordsWithinTheHeaderLimits) {
    const std::pair<uint8_t, uint8_t> cases[] = {{15, 0x50}, {23, 0x50}, {24, 0x60},
                                                 {60, 0xF0}, {64, 0xF0}, {99, 0xF0}};
    for (auto [offset, nibble] : cases) {
        SCOPED_TRACE(offset);
        FrameBuffer f;
        auto p = wizardParams(SEND_PACKET_IPV4_TCP);
        p.tcp.dataOffset = offset;
        ASSERT_GT(BuildFrameOfKind(f.data(), p), 0);
        EXPECT_EQ(f[46], nibble);
    }
}

TEST(FrameBuilders, Ipv6TrafficClassAndFlowLabel) {
    FrameBuffer f;
    auto p = wizardParams(SEND_PACKET_IPV6);
    p.ipv6.trafficClass = 0x12;
    p.ipv6.flowLabel = 0xABCDE;
    ASSERT_EQ(BuildFrameOfKind(f.data(), p), 60);
    EXPECT_EQ(f[14], 0x61);
    EXPECT_EQ(f[15], 0x2A);
    EXPECT_EQ(f[16], 0xBC);
    EXPECT_EQ(f[17], 0xDE);
    EXPECT_EQ(f[20], 254);
    EXPECT_EQ(f[21], 128);
    EXPECT_EQ(f[22], 0xFE);
    EXPECT_EQ(f[38 + 3], 2);
    EXPECT_TRUE(f.zeroBetween(54, 60));
}

TEST(FrameBuilders, Icmpv6EchoVerifiesWithThePseudoHeader) {
    FrameBuffer f;
    ASSERT_EQ(BuildFrameOfKind(f.data(), wizardParams(SEND_PACKET_IPV6_ICMP6)), 94);
    EXPECT_EQ(f.be16(18), 40);
    EXPECT_EQ(f[54], 128);
    EXPECT_EQ(f.be16(58), 0x0100);
    EXPECT_EQ(f.be16(60), 0x0400);
    const auto pseudo = icmpv6Pseudo(f, 40);
    EXPECT_EQ(sum16(CulUdpChksum(&f.bytes[54], 40, pseudo.data(), 40)), 0);
    EXPECT_TRUE(f.zeroBetween(62, 94));
}

// The UDP length comes from the data size alone, whatever length the IP page was given after it.
TEST(FrameBuilders, UdpLengthIsTheDataSizePlus8) {
    FrameBuffer f;
    auto p = wizardParams(SEND_PACKET_IPV4_UDP);
    p.udp.dataSize = 100;
    p.ipv4.totalLength = 200;
    ASSERT_EQ(BuildFrameOfKind(f.data(), p), 214);
    EXPECT_EQ(f.be16(16), 200);
    EXPECT_EQ(f.be16(38), 108);

    // An IPv6 payload length given apart from the data size leaves it as well.
    ASSERT_EQ(BuildFrameOfKind(f.data(), wizardParams(SEND_PACKET_IPV6_UDP)), 62);
    EXPECT_EQ(f.be16(18), 8);
    EXPECT_EQ(f.be16(58), 26);
}

TEST(FrameBuilders, ArpRequestTo192168011) {
    FrameBuffer f;
    ASSERT_EQ(BuildFrameOfKind(f.data(), wizardParams(SEND_PACKET_ARP)), 60);
    const uint8_t expected[42] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xAA, 0xBB, 0xCC, 0xDD,
                                  0xEE, 0x08, 0x06, 0x00, 0x01, 0x08, 0x00, 6,    4,    0x00, 0x01,
                                  0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 192,  168,  1,    10,   0,
                                  0,    0,    0,    0,    0,    192,  168,  1,    1};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(f[i], expected[i]) << "byte " << i;
    EXPECT_TRUE(f.zeroBetween(42, 60));
    EXPECT_TRUE(f.untouchedFrom(60));
}

TEST(FrameBuilders, NullArgumentsBuildNothing) {
    FrameBuffer f;
    const auto p = wizardParams(SEND_PACKET_IPV4_TCP);
    EXPECT_EQ(BuildTcpFrame(f.data(), &p.mac, &p.ipv4, nullptr), 0);
    EXPECT_EQ(BuildIpv6Frame(nullptr, &p.mac, &p.ipv6), 0);
    EXPECT_EQ(BuildArpFrame(f.data(), nullptr), 0);
    EXPECT_TRUE(f.untouchedFrom(0));
}

}  // namespace
