#include <cstdint>

#include "classifier_steps.h"
#include "framebytes/protocol_numbers.h"
#include "protodec/classifier.h"

namespace protodec {
namespace {

constexpr size_t kMinimumFrame = 17;  // through the IEEE 802.2 control byte
constexpr size_t kEthernetHeader = 14;
constexpr size_t kLlcHeader = 17;
constexpr size_t kSnapHeader = 22;
constexpr size_t kPppoeHeader = 6;
constexpr size_t kPppProtocol = 2;

struct CodeEntry {
    uint16_t key;
    uint32_t code;
};

// IEEE 802.2 frames whose two SAPs both hold the key.
constexpr CodeEntry kSapCodes[] = {
    {0x06, PROTO_IP}, {0xE0, PROTO_IPX}, {0xF0, PROTO_NETBIOS}, {0x80, PROTO_XNS}};

// PPP protocols inside a PPPoE session besides IPv4.
constexpr CodeEntry kPppCodes[] = {{tw::kPppProtocolIpcp, PROTO_PPP_IPCP},
                                   {tw::kPppProtocolLcp, PROTO_PPP_LCP},
                                   {tw::kPppProtocolPap, PROTO_PPP_PAP},
                                   {tw::kPppProtocolChap, PROTO_PPP_CHAP}};

template <size_t N>
uint32_t codeFor(const CodeEntry (&table)[N], uint16_t key) {
    for (const auto& entry : table) {
        if (entry.key == key)
            return entry.code;
    }
    return 0;
}

// Where the network header starts, even when the frame ends before it is whole: the IPv4 and
// IPv6 steps move the transport offset on only over a header that is there.
void networkHeaderAt(size_t at, PacketCheckInfo& info) {
    info.networkOffset = static_cast<uint16_t>(at);
    info.transportOffset = static_cast<uint16_t>(at);
}

void classifyArp(const tw::FrameView& arp, PacketCheckInfo& info) {
    if (auto operationLow = arp.u8(7))
        info.subType = *operationLow;
    arp.copy(14, info.srcIp, sizeof info.srcIp);  // sender protocol address
    arp.copy(24, info.dstIp, sizeof info.dstIp);  // target protocol address
}

void classifyPppoeSession(const tw::FrameView& frame, size_t at, PacketCheckInfo& info) {
    info.protocolCode = PROTO_PPPOE;
    const size_t payload = at + kPppoeHeader + kPppProtocol;
    networkHeaderAt(payload, info);
    auto protocol = frame.be16(at + kPppoeHeader);
    if (!protocol)
        return;
    if (*protocol == tw::kPppProtocolIpv4) {
        info.protocolCode = PROTO_IP;
        classifyIpv4(frame.from(payload), payload, info);
        return;
    }
    if (uint32_t code = codeFor(kPppCodes, *protocol))
        info.protocolCode = code;
}

// Ethernet II and SNAP: the network header at `at`, named by the EtherType.
void classifyEtherType(const tw::FrameView& frame, size_t at, uint16_t etherType,
                       PacketCheckInfo& info) {
    info.etherType = etherType;
    const tw::FrameView network = frame.from(at);
    switch (etherType) {
        case tw::kEtherTypeXns:
            info.protocolCode = PROTO_XNS;
            break;
        case tw::kEtherTypeAppleTalk:
            info.protocolCode = PROTO_APPLETALK;
            break;
        case tw::kEtherTypeAarp:
            info.protocolCode = PROTO_AARP;
            break;
        case tw::kEtherTypeIpv4:
            info.protocolCode = PROTO_IP;
            networkHeaderAt(at, info);
            classifyIpv4(network, at, info);
            break;
        case tw::kEtherTypeArp:
        case tw::kEtherTypeRarp:
            info.protocolCode = etherType == tw::kEtherTypeArp ? PROTO_ARP : PROTO_RARP;
            classifyArp(network, info);
            break;
        case tw::kEtherTypeIpx:
            info.protocolCode = PROTO_IPX;
            classifyIpx(network, info);
            break;
        case tw::kEtherTypeIpv6:
            info.protocolCode = PROTO_IPV6;
            networkHeaderAt(at, info);
            classifyIpv6(network, at, true, info);
            break;
        case tw::kEtherTypePppoeDiscovery:
            info.protocolCode = PROTO_PPPOE;
            if (auto code = network.u8(1))
                info.subType = *code;
            break;
        case tw::kEtherTypePppoeSession:
            classifyPppoeSession(frame, at, info);
            break;
        default:
            break;
    }
}

void classifyLlc(const tw::FrameView& frame, PacketCheckInfo& info) {
    if (info.dsap != info.ssap)
        return;
    info.protocolCode = codeFor(kSapCodes, info.dsap);
    if (info.protocolCode == PROTO_IP) {
        networkHeaderAt(kLlcHeader, info);
        classifyIpv4(frame.from(kLlcHeader), kLlcHeader, info);
    } else if (info.protocolCode == PROTO_IPX) {
        classifyIpx(frame.from(kLlcHeader), info);
    }
}

void classify(const tw::FrameView& frame, PacketCheckInfo& info) {
    info.frameKind = frameKindOf(frame, info.ssap, info.dsap);
    switch (info.frameKind) {
        case FRAME_IEEE8023:
            info.protocolCode = PROTO_IPX;
            classifyIpx(frame.from(kEthernetHeader), info);
            break;
        case FRAME_IEEE8022_LLC:
            classifyLlc(frame, info);
            break;
        case FRAME_IEEE8022_SNAP:
            if (auto etherType = frame.be16(20)) {
                classifyEtherType(frame, kSnapHeader, *etherType, info);
            }
            break;
        case FRAME_ETHERNET_II:
            classifyEtherType(frame, kEthernetHeader, *frame.be16(12), info);
            break;
        default:
            break;
    }
}

}  // namespace
}  // namespace protodec

void CheckPacket(const uint8_t* frame, int length, PacketCheckInfo* info) {
    if (!info)
        return;
    info->frameKind = 0;
    info->protocolCode = 0;
    info->upperProtocol = 0;
    info->networkOffset = 0;
    info->transportOffset = 0;
    if (!frame || length < static_cast<int>(protodec::kMinimumFrame))
        return;
    protodec::classify(tw::FrameView(frame, static_cast<size_t>(length)), *info);
}
