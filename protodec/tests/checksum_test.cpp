#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "frames.h"
#include "protodec/checksum.h"

namespace {

using namespace frames;

// The checksum's low 16 bits stored in memory order, as a caller fills a field.
Bytes stored(uint32_t checksum) {
    const auto value = static_cast<uint16_t>(checksum);
    Bytes field(2);
    std::memcpy(field.data(), &value, 2);
    return field;
}

TEST(IpCheckSum, EmptyRunIsFFFF) {
    const uint8_t byte = 0x12;
    EXPECT_EQ(IpCheckSum(&byte, 0) & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(IpCheckSum(nullptr, 0) & 0xFFFF, 0xFFFFu);
}

TEST(IpCheckSum, FilledHeaderVerifiesToZero) {
    Bytes header = Bytes{0x45, 0, 0, 60, 0x1C, 0x46, 0x40, 0, 0x40, 0x06, 0, 0} + bytesOf(kSrcIp) +
                   bytesOf(kDstIp);
    const Bytes field = stored(IpCheckSum(header.data(), 20));
    EXPECT_EQ(get16(field, 0), referenceChecksum(header));
    std::memcpy(&header[10], field.data(), 2);
    EXPECT_EQ(IpCheckSum(header.data(), 20) & 0xFFFF, 0u);
    header[8] = 0x3F;
    EXPECT_NE(IpCheckSum(header.data(), 20) & 0xFFFF, 0u);
}

TEST(IpCheckSum, OddLastBytePaddedWithZero) {
    const Bytes data = {0x01, 0x02, 0x03};  // 0x0102 + 0x0300 = 0x0402
    EXPECT_EQ(stored(IpCheckSum(data.data(), 3)), (Bytes{0xFB, 0xFD}));
}

// The wide loop against the plain one: every length around the word sizes, at every alignment,
// and runs long enough to carry many times.
TEST(IpCheckSum, MatchesThePlainSumAtEveryLengthAndAlignment) {
    std::mt19937 random(1071);
    Bytes buffer(2100);
    for (auto& b : buffer)
        b = static_cast<uint8_t>(random());
    for (size_t align = 0; align < 8; ++align) {
        for (size_t length = 0; length <= 300; ++length) {
            const Bytes run(buffer.begin() + align, buffer.begin() + align + length);
            ASSERT_EQ(get16(stored(IpCheckSum(buffer.data() + align, length)), 0),
                      referenceChecksum(run))
                << "length " << length << " align " << align;
        }
    }
    const Bytes ones(65535, 0xFF);
    EXPECT_EQ(get16(stored(IpCheckSum(ones.data(), 65535)), 0), referenceChecksum(ones));
    const Bytes zeros(1500, 0);
    EXPECT_EQ(IpCheckSum(zeros.data(), 1500) & 0xFFFF, 0xFFFFu);
}

TEST(IpPsuadoHeder, AddressesProtocolAndSegmentLength) {
    const Bytes header = Bytes{0x45, 0xB8, 0, 40, 1, 2, 3, 4, 64, 17, 0xAB, 0xCD} +
                         bytesOf(kSrcIp) + bytesOf(kDstIp);
    uint8_t pseudo[12];
    std::memset(pseudo, 0xEE, sizeof pseudo);
    IpPsuadoHeder(header.data(), pseudo);
    const Bytes expected = bytesOf(kSrcIp) + bytesOf(kDstIp) + Bytes{0, 17, 0x00, 0x14};
    EXPECT_EQ(Bytes(pseudo, pseudo + 12), expected);

    Bytes withOptions = header;
    withOptions[0] = 0x46;  // 24-byte header: 16 bytes of segment
    IpPsuadoHeder(withOptions.data(), pseudo);
    EXPECT_EQ(pseudo[11], 16);

    Bytes broken = header;
    broken[3] = 12;  // total below the header length
    IpPsuadoHeder(broken.data(), pseudo);
    EXPECT_EQ(pseudo[10], 0);
    EXPECT_EQ(pseudo[11], 0);
}

TEST(CulUdpChksum, PseudoHeaderThenSegment) {
    const Ipv6Header v6{};
    const Bytes segment = tcp(1025, 443, 0x02, filler(13));
    Bytes pseudo6 = ipv6PseudoHeader(v6, segment.size());
    const Bytes frame = ipv6(v6, segment);
    const uint8_t* filled = frame.data() + 40;
    EXPECT_EQ(CulUdpChksum(filled, segment.size(), pseudo6.data(), 40) & 0xFFFF, 0u);
    pseudo6[39] = kUdp;
    EXPECT_NE(CulUdpChksum(filled, segment.size(), pseudo6.data(), 40) & 0xFFFF, 0u);

    // Filling a field: zero it, sum, store in memory order; then it verifies.
    const Ipv4Header v4{.protocol = kUdp};
    Bytes datagram = udp(53, 5353, dnsQuery());
    const Bytes pseudo4 = ipv4PseudoHeader(v4, datagram.size());
    const Bytes field = stored(CulUdpChksum(datagram.data(), datagram.size(), pseudo4.data(), 12));
    std::memcpy(&datagram[kUdpChecksum], field.data(), 2);
    EXPECT_EQ(CulUdpChksum(datagram.data(), datagram.size(), pseudo4.data(), 12) & 0xFFFF, 0u);
    EXPECT_EQ(get16(datagram, kUdpChecksum),
              referenceChecksum(pseudo4 + udp(53, 5353, dnsQuery())));
}

}  // namespace
