#pragma once

#include <cstddef>
#include <cstdint>

#include "tw/export.h"

// The packet generator's parameter record and the builders that turn it into one Ethernet II
// frame. Numbers are host order; addresses are bytes in frame order.

// The frame kind chosen on the wizard's first page.
enum SendPacketKind : int32_t {
    SEND_PACKET_IPV4 = 0,
    SEND_PACKET_IPV6 = 1,
    SEND_PACKET_ARP = 2,
    SEND_PACKET_IPV4_TCP = 3,
    SEND_PACKET_IPV4_UDP = 4,
    SEND_PACKET_IPV4_ICMP = 5,  // echo request
    SEND_PACKET_IPV6_TCP = 6,
    SEND_PACKET_IPV6_UDP = 7,
    SEND_PACKET_IPV6_ICMP6 = 8,  // echo request
};

// The caller's frame buffer holds a full Ethernet frame without its frame check sequence.
inline constexpr size_t SEND_FRAME_BUFFER_SIZE = 1514;

struct SendMacParams {
    uint8_t destinationMac[6];
    uint8_t sourceMac[6];
};

struct SendIpv4Params {
    uint8_t version;       // 4
    uint8_t headerLength;  // 20
    uint8_t typeOfService;
    uint16_t totalLength;  // 46..1500 from the wizard
    uint16_t identification;
    uint8_t flags;  // 3 bits
    uint16_t fragmentOffset;
    uint8_t ttl;
    uint8_t protocol;
    uint8_t sourceAddress[4];
    uint8_t destinationAddress[4];
};

struct SendIpv6Params {
    uint8_t version;  // 6
    uint8_t trafficClass;
    uint32_t flowLabel;      // 20 bits
    uint16_t payloadLength;  // 6..1460 from the wizard
    uint8_t nextHeader;
    uint8_t hopLimit;
    uint8_t sourceAddress[16];
    uint8_t destinationAddress[16];
};

struct SendTcpParams {
    uint16_t sourcePort;
    uint16_t destinationPort;
    uint32_t sequenceNumber;
    uint32_t acknowledgmentNumber;
    uint8_t dataOffset;  // header length in bytes
    uint8_t flags;
    uint16_t window;
    uint16_t urgentPointer;
};

struct SendUdpParams {
    uint16_t sourcePort;
    uint16_t destinationPort;
    uint16_t dataSize;  // 18..1472; the UDP length is dataSize + 8
};

struct SendIcmpParams {
    uint8_t type;  // 8, or 128 for ICMPv6
    uint8_t code;
    uint16_t identifier;
    uint16_t sequenceNumber;
};

struct SendArpParams {
    uint16_t hardwareType;
    uint16_t protocolType;
    uint8_t hardwareAddressLength;
    uint8_t protocolAddressLength;
    uint16_t operation;
    uint8_t senderMac[6];
    uint8_t senderAddress[4];
    uint8_t targetMac[6];
    uint8_t targetAddress[4];
};

struct SendPacketParams {
    int32_t kind;  // SendPacketKind
    SendMacParams mac;
    SendIpv4Params ipv4;
    SendIpv6Params ipv6;
    SendTcpParams tcp;
    SendUdpParams udp;
    SendIcmpParams icmp;
    SendArpParams arp;
};

// Each builder writes one frame into a buffer of SEND_FRAME_BUFFER_SIZE bytes and returns its
// length; no byte past that length is touched, and 0 comes back for a null argument.
//
// The IP length field gives the frame length (14 + IPv4 total length, 54 + IPv6 payload length).
// It is raised when it cannot hold the headers that are written, and lowered when the frame
// would not fit the buffer. The UDP length is the data size + 8, whatever IP length was given
// after it, and a TCP data offset is kept to 20..60 bytes.
// The IPv4 header and ICMP/ICMPv6 checksums are filled in; TCP and UDP checksums are left 0.
namespace tw::events {

TW_API int BuildIpv4Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip);
TW_API int BuildIpv6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip);
// A broadcast request from the sender MAC; always 60 bytes.
TW_API int BuildArpFrame(uint8_t* frame, const SendArpParams* arp);
TW_API int BuildTcpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                         const SendTcpParams* tcp);
TW_API int BuildUdpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                         const SendUdpParams* udp);
TW_API int BuildIcmpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                          const SendIcmpParams* icmp);
TW_API int BuildTcp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                          const SendTcpParams* tcp);
TW_API int BuildUdp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                          const SendUdpParams* udp);
TW_API int BuildIcmp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                           const SendIcmpParams* icmp);

}  // namespace tw::events
