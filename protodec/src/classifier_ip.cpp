#include <algorithm>
#include <cstring>

#include "checksum_internal.h"
#include "classifier_steps.h"
#include "framebytes/protocol_numbers.h"

namespace protodec {
namespace {

constexpr size_t kIpv4Header = 20;
constexpr size_t kIpv6Header = 40;
constexpr uint8_t kMoreFragments = 0x20;

// What a transport step needs to verify its checksum: the pseudo header, or nothing when the
// checksum must not be tested (a fragment holds only part of the segment).
struct PseudoHeader {
    std::span<const uint8_t> bytes;
    bool verify;
};

bool wrong(uint32_t checksum) {
    return (checksum & 0xFFFF) != 0;
}

void takePorts(const tw::FrameView& segment, PacketCheckInfo& info) {
    info.srcPort = *segment.be16(0);
    info.dstPort = *segment.be16(2);
}

void classifyTcp(const tw::FrameView& segment, const PseudoHeader& pseudo, PacketCheckInfo& info) {
    if (segment.size() < 20)
        return;
    takePorts(segment, info);
    info.subType = *segment.u8(13);
    if (*segment.be16(16) != 0 && pseudo.verify &&
        wrong(checksumOf(pseudo.bytes, segment.bytes(0, segment.size())))) {
        info.checksumFlags |= CHK_ERROR | CHK_TCP;
    }
}

void classifyUdp(const tw::FrameView& segment, const PseudoHeader& pseudo, PacketCheckInfo& info) {
    if (segment.size() < 8)
        return;
    takePorts(segment, info);
    // A zero field means the sender computed no checksum.
    if (*segment.be16(6) != 0 && pseudo.verify &&
        wrong(checksumOf(pseudo.bytes, segment.bytes(0, segment.size())))) {
        info.checksumFlags |= CHK_ERROR | CHK_UDP;
    }
}

void classifyIcmp(const tw::FrameView& segment, bool verify, PacketCheckInfo& info) {
    if (segment.size() < 4)
        return;
    info.subType = *segment.u8(0);
    // ICMP always carries a checksum, so a zero field is tested like any other.
    if (verify && wrong(checksumOf(segment.bytes(0, segment.size())))) {
        info.checksumFlags |= CHK_ERROR | CHK_ICMP;
    }
}

void classifyIcmpv6(const tw::FrameView& segment, const PseudoHeader& pseudo,
                    PacketCheckInfo& info) {
    if (segment.size() < 4)
        return;
    info.subType = *segment.u8(0);
    if (*segment.be16(2) != 0 && pseudo.verify &&
        wrong(checksumOf(pseudo.bytes, segment.bytes(0, segment.size())))) {
        info.checksumFlags |= CHK_ERROR | CHK_ICMP;
    }
}

// Next headers of an IPv6 datagram: Hop-by-Hop options are stepped over, then the transport.
// Every step consumes at least 8 bytes, so the walk ends.
void classifyIpv6Payload(tw::FrameView payload, uint8_t nextHeader, uint8_t (&pseudo)[40],
                         bool verify, PacketCheckInfo& info) {
    for (;;) {
        info.upperProtocol = nextHeader;
        if (nextHeader != tw::kIpProtocolHopByHop)
            break;
        auto following = payload.u8(0);
        auto extension = payload.u8(1);
        if (!following || !extension)
            return;
        const size_t optionLength = (size_t{*extension} + 1) * 8;
        if (optionLength > payload.size())
            return;
        payload = payload.from(optionLength);
        if (payload.size() < 2)
            return;
        nextHeader = *following;
    }
    const uint32_t length = static_cast<uint32_t>(payload.size());
    pseudo[32] = static_cast<uint8_t>(length >> 24);
    pseudo[33] = static_cast<uint8_t>(length >> 16);
    pseudo[34] = static_cast<uint8_t>(length >> 8);
    pseudo[35] = static_cast<uint8_t>(length);
    pseudo[39] = nextHeader;
    const PseudoHeader header{pseudo, verify};
    switch (nextHeader) {
        case tw::kIpProtocolTcp:
            classifyTcp(payload, header, info);
            break;
        case tw::kIpProtocolUdp:
            classifyUdp(payload, header, info);
            break;
        case tw::kIpProtocolIcmpv6:
            classifyIcmpv6(payload, header, info);
            break;
        default:
            break;
    }
}

}  // namespace

void classifyIpv4(const tw::FrameView& packet, size_t at, PacketCheckInfo& info) {
    if (packet.size() < kIpv4Header)
        return;
    info.networkOffset = static_cast<uint16_t>(at);
    info.transportOffset = static_cast<uint16_t>(at);
    packet.copy(12, info.srcIp, sizeof info.srcIp);
    packet.copy(16, info.dstIp, sizeof info.dstIp);
    info.upperProtocol = *packet.u8(9);
    const size_t headerLength = (*packet.u8(0) & 0x0F) * 4u;
    const size_t total = *packet.be16(2);
    const bool moreFragments = *packet.u8(6) & kMoreFragments;
    if (moreFragments) {
        info.dstPort = 0;
        info.srcPort = 0;
    }
    if ((*packet.be16(6) & 0x1FFF) != 0) {
        info.protocolCode = PROTO_IP_FRAGMENT;
        info.dstPort = 0;
        info.srcPort = 0;
        return;
    }
    // A header cut short by the frame's end gets no verdict.
    if (*packet.be16(10) != 0 && headerLength <= packet.size() &&
        wrong(checksumOf(packet.bytes(0, headerLength)))) {
        info.checksumFlags |= CHK_ERROR | CHK_IP_HEADER;
    }
    // Without a whole header of at least 20 bytes there is no telling where the segment starts.
    if (headerLength < kIpv4Header || headerLength > packet.size())
        return;

    uint8_t pseudo[kIpv4PseudoHeaderSize];
    buildIpv4PseudoHeader(packet, pseudo);
    info.transportOffset = static_cast<uint16_t>(at + headerLength);
    const size_t claimed = total > headerLength ? total - headerLength : 0;
    const tw::FrameView segment = packet.sub(headerLength, claimed);
    // A segment the capture cut short gets no verdict: its missing bytes are not known.
    const bool whole = segment.size() == claimed;
    const PseudoHeader header{pseudo, !moreFragments && whole};
    switch (info.upperProtocol) {
        case tw::kIpProtocolIcmp:
            classifyIcmp(segment, !moreFragments && whole, info);
            break;
        case tw::kIpProtocolTcp:
            classifyTcp(segment, header, info);
            break;
        case tw::kIpProtocolUdp: {
            // The datagram's own length bounds what its checksum covers.
            const size_t covered = udpCoveredLength(segment.be16(4).value_or(0), claimed);
            setIpv4PseudoHeaderLength(pseudo, covered);
            const PseudoHeader datagram{pseudo, !moreFragments && covered <= segment.size()};
            classifyUdp(segment.sub(0, covered), datagram, info);
            break;
        }
        case tw::kIpProtocolIpv6:
            // The record describes the IPv6 datagram only when its header is really there.
            if (segment.size() < kIpv6Header)
                break;
            info.protocolCode = PROTO_IPV6;
            classifyIpv6(segment, at + headerLength, !moreFragments, info);
            break;
        default:
            break;
    }
}

void classifyIpv6(const tw::FrameView& packet, size_t at, bool verifyChecksums,
                  PacketCheckInfo& info) {
    if (packet.size() < kIpv6Header)
        return;
    info.networkOffset = static_cast<uint16_t>(at);
    info.transportOffset = static_cast<uint16_t>(at + kIpv6Header);
    packet.copy(8, info.srcIp6, sizeof info.srcIp6);
    packet.copy(24, info.dstIp6, sizeof info.dstIp6);
    info.dstPort = 0;
    info.srcPort = 0;
    // Source, destination, 32-bit length, three zero bytes, next header.
    uint8_t pseudo[kIpv6PseudoHeaderSize] = {};
    packet.copy(8, pseudo, 32);
    const size_t payloadLength = *packet.be16(4);
    const tw::FrameView payload = packet.sub(kIpv6Header, payloadLength);
    const bool whole = payload.size() == payloadLength;
    classifyIpv6Payload(payload, *packet.u8(6), pseudo, verifyChecksums && whole, info);
}

}  // namespace protodec
