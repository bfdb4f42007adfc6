#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "eventcore/frame_builders.h"

// What the frame builder and packet generator tests share.

inline constexpr uint8_t kSentinel = 0xA5;

// The caller's buffer plus one byte, all sentinels before a build.
struct FrameBuffer {
    std::array<uint8_t, SEND_FRAME_BUFFER_SIZE + 1> bytes;
    FrameBuffer() { bytes.fill(kSentinel); }
    uint8_t* data() { return bytes.data(); }
    uint8_t operator[](size_t i) const { return bytes[i]; }
    uint16_t be16(size_t i) const { return static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]); }
    uint32_t be32(size_t i) const { return uint32_t{be16(i)} << 16 | be16(i + 2); }
    bool untouchedFrom(size_t offset) const {
        for (size_t i = offset; i < bytes.size(); ++i)
            if (bytes[i] != kSentinel)
                return false;
        return true;
    }
    bool zeroBetween(size_t first, size_t end) const {
        for (size_t i = first; i < end; ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    }
};

// The builder of the parameters' kind, called here directly rather than through the library's
// own table, so that a wrong entry there shows.
inline int BuildFrameOfKind(uint8_t* frame, const SendPacketParams& p) {
    switch (p.kind) {
        case SEND_PACKET_IPV4:
            return tw::events::BuildIpv4Frame(frame, &p.mac, &p.ipv4);
        case SEND_PACKET_IPV6:
            return tw::events::BuildIpv6Frame(frame, &p.mac, &p.ipv6);
        case SEND_PACKET_ARP:
            return tw::events::BuildArpFrame(frame, &p.arp);
        case SEND_PACKET_IPV4_TCP:
            return tw::events::BuildTcpFrame(frame, &p.mac, &p.ipv4, &p.tcp);
        case SEND_PACKET_IPV4_UDP:
            return tw::events::BuildUdpFrame(frame, &p.mac, &p.ipv4, &p.udp);
        case SEND_PACKET_IPV4_ICMP:
            return tw::events::BuildIcmpFrame(frame, &p.mac, &p.ipv4, &p.icmp);
        case SEND_PACKET_IPV6_TCP:
            return tw::events::BuildTcp6Frame(frame, &p.mac, &p.ipv6, &p.tcp);
        case SEND_PACKET_IPV6_UDP:
            return tw::events::BuildUdp6Frame(frame, &p.mac, &p.ipv6, &p.udp);
        case SEND_PACKET_IPV6_ICMP6:
            return tw::events::BuildIcmp6Frame(frame, &p.mac, &p.ipv6, &p.icmp);
    }
    return -1;
}
