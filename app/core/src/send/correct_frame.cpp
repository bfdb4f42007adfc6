#include "core/send/correct_frame.h"

#include <cstring>
#include <optional>

#include "core/send/ipv6_upper_layer.h"
#include "protodec/checksum.h"
#include "protodec/classifier.h"

namespace core {
namespace {

constexpr uint8_t kIcmp = 1;
constexpr uint8_t kTcp = 6;
constexpr uint8_t kUdp = 17;
constexpr uint8_t kIcmpv6 = 58;
constexpr uint32_t kIpv4FixedHeader = 20;
constexpr uint32_t kIpv6Header = 40;

void PutBe16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void PutBe32(uint8_t* at, uint32_t value) {
    PutBe16(at, value >> 16);
    PutBe16(at + 2, value);
}

// Checksums go back in memory order, as the routines return them.
void PutChecksum(uint8_t* at, uint32_t sum) {
    at[0] = static_cast<uint8_t>(sum);
    at[1] = static_cast<uint8_t>(sum >> 8);
}

struct TransportField {
    uint32_t headerLength;
    uint32_t checksumAt;
};

std::optional<TransportField> TransportFieldOf(uint8_t protocol) {
    switch (protocol) {
        case kIcmp:
        case kIcmpv6:
            return TransportField{4, 2};
        case kTcp:
            return TransportField{20, 16};
        case kUdp:
            return TransportField{8, 6};
        default:
            return std::nullopt;
    }
}

// The transport checksum (and the UDP length) of the segment from t to n, when its header is
// whole; ICMP takes no pseudo header.
void CorrectSegment(uint8_t* frame, uint32_t n, uint32_t t, uint8_t protocol, const uint8_t* pseudo,
                    uint32_t pseudoLength) {
    auto field = TransportFieldOf(protocol);
    if (!field || t > n || n - t < field->headerLength)
        return;
    if (protocol == kUdp)
        PutBe16(frame + t + 4, n - t);
    uint8_t* checksum = frame + t + field->checksumAt;
    checksum[0] = checksum[1] = 0;
    PutChecksum(checksum, pseudo ? CulUdpChksum(frame + t, n - t, pseudo, pseudoLength)
                                 : IpCheckSum(frame + t, n - t));
}

bool CorrectIpv4(uint8_t* frame, uint32_t n, const PacketCheckInfo& info) {
    const uint32_t h = info.networkOffset;
    if (h > n || n - h < kIpv4FixedHeader)
        return false;
    // A first fragment's transport checksum covers the whole datagram.
    if (frame[h + 6] & 0x20)
        return false;
    PutBe16(frame + h + 2, n - h);
    const uint32_t ihl = (frame[h] & 0x0Fu) * 4;
    if (ihl >= kIpv4FixedHeader && ihl <= n - h) {
        frame[h + 10] = frame[h + 11] = 0;
        PutChecksum(frame + h + 10, IpCheckSum(frame + h, ihl));
    }
    const uint8_t p = info.upperProtocol;
    if (p == kIcmp) {
        CorrectSegment(frame, n, info.transportOffset, p, nullptr, 0);
    } else if (p == kTcp || p == kUdp) {
        uint8_t pseudo[12];
        IpPsuadoHeder(frame + h, pseudo);
        CorrectSegment(frame, n, info.transportOffset, p, pseudo, sizeof pseudo);
    }
    return true;
}

bool CorrectIpv6(uint8_t* frame, uint32_t n, const PacketCheckInfo& info) {
    const uint32_t h = info.networkOffset;
    auto upper = FindIpv6UpperLayer(tw::FrameView(frame, n), h);
    if (!upper ||
        (upper->nextHeader != kTcp && upper->nextHeader != kUdp && upper->nextHeader != kIcmpv6))
        return false;
    PutBe16(frame + h + 4, n - h - kIpv6Header);
    uint8_t pseudo[40] = {};
    std::memcpy(pseudo, info.srcIp6, 16);
    std::memcpy(pseudo + 16, info.dstIp6, 16);
    PutBe32(pseudo + 32, n - upper->offset);
    pseudo[39] = upper->nextHeader;
    CorrectSegment(frame, n, upper->offset, upper->nextHeader, pseudo, sizeof pseudo);
    return true;
}

}  // namespace

bool CorrectFrame(uint8_t* frame, uint32_t n) {
    PacketCheckInfo info{};
    CheckPacket(frame, static_cast<int>(n), &info);
    if (info.protocolCode == PROTO_IP)
        return CorrectIpv4(frame, n, info);
    if (info.protocolCode == PROTO_IPV6)
        return CorrectIpv6(frame, n, info);
    return false;
}

}  // namespace core
