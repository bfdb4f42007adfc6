#pragma once

// The classification record of one frame and its codes. Kept free of every other protodec
// header, as its own header-only target, so that libraries which only read the record link that
// target and never protodec.

#include <cstddef>
#include <cstdint>

// Frame kinds (PacketCheckInfo::frameKind).
inline constexpr uint32_t FRAME_IEEE8023 = 1;
inline constexpr uint32_t FRAME_IEEE8022_LLC = 2;
inline constexpr uint32_t FRAME_IEEE8022_SNAP = 3;
inline constexpr uint32_t FRAME_ETHERNET_II = 4;
inline constexpr uint32_t FRAME_IEEE8022_LLC_CONTROL = 5;

// Network protocol codes (PacketCheckInfo::protocolCode); 0 when none applies.
inline constexpr uint32_t PROTO_IP = 0x1001;
inline constexpr uint32_t PROTO_IP_FRAGMENT = 0x1002;
inline constexpr uint32_t PROTO_ARP = 0x1003;
inline constexpr uint32_t PROTO_RARP = 0x1004;
inline constexpr uint32_t PROTO_IPX = 0x1005;
inline constexpr uint32_t PROTO_NETBIOS = 0x1006;
inline constexpr uint32_t PROTO_XNS = 0x1007;
inline constexpr uint32_t PROTO_APPLETALK = 0x1008;
inline constexpr uint32_t PROTO_AARP = 0x1009;
inline constexpr uint32_t PROTO_IPV6 = 0x100A;
inline constexpr uint32_t PROTO_PPPOE = 0x1201;
inline constexpr uint32_t PROTO_PPP_LCP = 0x1202;
inline constexpr uint32_t PROTO_PPP_CHAP = 0x1203;
inline constexpr uint32_t PROTO_PPP_PAP = 0x1204;
inline constexpr uint32_t PROTO_PPP_IPCP = 0x1205;

// Checksum-error bits (PacketCheckInfo::checksumFlags); a wrong checksum sets CHK_ERROR too.
inline constexpr uint8_t CHK_ERROR = 0x80;
inline constexpr uint8_t CHK_IP_HEADER = 0x01;
inline constexpr uint8_t CHK_ICMP = 0x02;
inline constexpr uint8_t CHK_TCP = 0x04;
inline constexpr uint8_t CHK_UDP = 0x08;

// 92 bytes, natural alignment. Multi-byte numbers are host order; addresses are copied as they
// stand in the frame (network order).
struct PacketCheckInfo {
    uint32_t frameKind;     // FRAME_*; 0 for a frame of 16 bytes or less
    uint8_t dsap;           // byte 14 of every frame that is not Ethernet II
    uint8_t ssap;           // byte 15, same condition
    uint16_t etherType;     // Ethernet II or SNAP type
    uint32_t protocolCode;  // PROTO_*
    uint8_t upperProtocol;  // IPv4 protocol, last IPv6 next header, or IPX packet type
    uint8_t dstIp[4];       // for ARP/RARP the target protocol address
    uint8_t dstIp6[16];
    uint16_t dstPort;
    uint16_t srcPort;
    uint8_t srcIp[4];  // for ARP/RARP the sender protocol address
    uint8_t srcIp6[16];
    uint8_t dstIpx[10];  // network (4) and node (6)
    uint16_t dstIpxSocket;
    uint8_t srcIpx[10];
    uint16_t srcIpxSocket;
    uint8_t subType;           // ICMP/ICMPv6 type, TCP flags, ARP operation, PPPoE code
    uint16_t networkOffset;    // IPv4 or IPv6 header, even one cut short; 0 when none is named
    uint16_t transportOffset;  // header after the IPv4 or fixed IPv6 header found whole
    uint8_t markFlag;          // set by the capture thread; the classifier never touches it
    uint8_t checksumFlags;     // CHK_*
};

static_assert(sizeof(PacketCheckInfo) == 92);
static_assert(offsetof(PacketCheckInfo, frameKind) == 0);
static_assert(offsetof(PacketCheckInfo, dsap) == 4);
static_assert(offsetof(PacketCheckInfo, ssap) == 5);
static_assert(offsetof(PacketCheckInfo, etherType) == 6);
static_assert(offsetof(PacketCheckInfo, protocolCode) == 8);
static_assert(offsetof(PacketCheckInfo, upperProtocol) == 12);
static_assert(offsetof(PacketCheckInfo, dstIp) == 13);
static_assert(offsetof(PacketCheckInfo, dstIp6) == 17);
static_assert(offsetof(PacketCheckInfo, dstPort) == 34);
static_assert(offsetof(PacketCheckInfo, srcPort) == 36);
static_assert(offsetof(PacketCheckInfo, srcIp) == 38);
static_assert(offsetof(PacketCheckInfo, srcIp6) == 42);
static_assert(offsetof(PacketCheckInfo, dstIpx) == 58);
static_assert(offsetof(PacketCheckInfo, dstIpxSocket) == 68);
static_assert(offsetof(PacketCheckInfo, srcIpx) == 70);
static_assert(offsetof(PacketCheckInfo, srcIpxSocket) == 80);
static_assert(offsetof(PacketCheckInfo, subType) == 82);
static_assert(offsetof(PacketCheckInfo, networkOffset) == 84);
static_assert(offsetof(PacketCheckInfo, transportOffset) == 86);
static_assert(offsetof(PacketCheckInfo, markFlag) == 88);
static_assert(offsetof(PacketCheckInfo, checksumFlags) == 89);
