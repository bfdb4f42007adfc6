#include "eventrules/sendpack/transport_rules.h"

#include <algorithm>

#include "eventrules/sendpack/ip_rules.h"
#include "eventrules/sendpack/number_limits.h"
#include "eventrules/sendpack/pack_controls.h"

namespace eventui::sendpack {
namespace {

constexpr uint32_t kMaxPort = 65535;
constexpr uint32_t kMaxU16 = 0xFFFF;
constexpr uint32_t kMinTcpDataOffset = 20;
constexpr uint32_t kMaxTcpDataOffset = 60;
constexpr int kIpv4AndUdpHeaders = 28;
constexpr int kUdpHeader = 8;

bool IsIpv6(int kind) {
    return kind == SEND_PACKET_IPV6 || kind == SEND_PACKET_IPV6_TCP ||
           kind == SEND_PACKET_IPV6_UDP || kind == SEND_PACKET_IPV6_ICMP6;
}

struct FlagBox {
    int control;
    uint8_t bit;
};

constexpr FlagBox kFlagBoxes[] = {{packctl::tcp::kUrg, 0x20}, {packctl::tcp::kAck, 0x10},
                                  {packctl::tcp::kPsh, 0x08}, {packctl::tcp::kRst, 0x04},
                                  {packctl::tcp::kSyn, 0x02}, {packctl::tcp::kFin, 0x01}};

}  // namespace

TcpTexts InitialTcpTexts(PackRandom& random) {
    TcpTexts texts;
    texts.sourcePort = "0";
    texts.destinationPort = "0";
    for (std::string* number : {&texts.sequenceNumber, &texts.acknowledgmentNumber}) {
        const uint16_t high = random.Next();
        const uint16_t low = random.Next();
        *number = HexText(high, 4) + HexText(low, 4);
    }
    texts.dataOffset = "20";
    texts.window = "8192";
    texts.urgentPointer = "0000";
    return texts;
}

PageCheck StoreTcpTexts(const TcpTexts& texts, uint8_t flags, SendTcpParams& tcp) {
    using namespace packctl::tcp;
    const auto sourcePort = Clamped(texts.sourcePort, 0, kMaxPort);
    const auto destinationPort = Clamped(texts.destinationPort, 0, kMaxPort);
    // The whole text is one number, so fewer than eight digits keep their own value.
    const auto sequence = ParseNumberText(texts.sequenceNumber, true);
    const auto acknowledgment = ParseNumberText(texts.acknowledgmentNumber, true);
    const auto dataOffset = ParseNumberText(texts.dataOffset, false);
    const auto window = AtMost(texts.window, false, kMaxU16);
    const auto urgent = AtMost(texts.urgentPointer, true, kMaxU16);
    const PageCheck check =
        FirstRefused({{sourcePort.has_value(), packctl::transport::kSourcePort},
                      {destinationPort.has_value(), packctl::transport::kDestinationPort},
                      {sequence.has_value(), kSequence},
                      {acknowledgment.has_value(), kAcknowledgment},
                      {dataOffset && *dataOffset <= kMaxTcpDataOffset, kDataOffset},
                      {window.has_value(), kWindow},
                      {urgent.has_value(), kUrgent}});
    if (!check)
        return check;
    tcp.sourcePort = static_cast<uint16_t>(*sourcePort);
    tcp.destinationPort = static_cast<uint16_t>(*destinationPort);
    tcp.sequenceNumber = *sequence;
    tcp.acknowledgmentNumber = *acknowledgment;
    tcp.dataOffset = static_cast<uint8_t>(std::max(*dataOffset, kMinTcpDataOffset));
    tcp.flags = flags;
    tcp.window = static_cast<uint16_t>(*window);
    tcp.urgentPointer = static_cast<uint16_t>(*urgent);
    return check;
}

uint8_t TcpFlagOfCheckBox(int control) {
    for (const FlagBox& box : kFlagBoxes) {
        if (box.control == control)
            return box.bit;
    }
    return 0;
}

std::string TcpFlagsText(uint8_t flags) {
    return HexText(flags, 2);
}

UdpTexts InitialUdpTexts(const SendPacketParams& params) {
    return {"0", "0", std::to_string(params.udp.dataSize)};
}

int MaxUdpDataSize(int kind) {
    return IsIpv6(kind) ? kMaxIpv6PayloadLength - kUdpHeader
                        : kMaxIpv4TotalLength - kIpv4AndUdpHeaders;
}

PageCheck StoreUdpTexts(const UdpTexts& texts, SendPacketParams& params) {
    const auto sourcePort = Clamped(texts.sourcePort, 0, kMaxPort);
    const auto destinationPort = Clamped(texts.destinationPort, 0, kMaxPort);
    const auto dataSize = ParseNumberText(texts.dataSize, false);
    const bool sizeFits = dataSize && *dataSize >= kMinUdpDataSize &&
                          *dataSize <= static_cast<uint32_t>(MaxUdpDataSize(params.kind));
    const PageCheck check =
        FirstRefused({{sourcePort.has_value(), packctl::transport::kSourcePort},
                      {destinationPort.has_value(), packctl::transport::kDestinationPort},
                      {sizeFits, packctl::udp::kDataSize}});
    if (!check)
        return check;
    params.udp.sourcePort = static_cast<uint16_t>(*sourcePort);
    params.udp.destinationPort = static_cast<uint16_t>(*destinationPort);
    params.udp.dataSize = static_cast<uint16_t>(*dataSize);
    if (IsIpv6(params.kind))
        params.ipv6.payloadLength = static_cast<uint16_t>(*dataSize + kUdpHeader);
    else
        params.ipv4.totalLength = static_cast<uint16_t>(*dataSize + kIpv4AndUdpHeaders);
    return check;
}

uint8_t EchoRequestType(int kind) {
    return kind == SEND_PACKET_IPV6_ICMP6 ? 128 : 8;
}

IcmpTexts InitialIcmpTexts() {
    return {"0100", "0400"};
}

PageCheck StoreIcmpTexts(const IcmpTexts& texts, int kind, SendIcmpParams& icmp) {
    const auto identifier = AtMost(texts.identifier, true, kMaxU16);
    const auto sequence = AtMost(texts.sequenceNumber, true, kMaxU16);
    const PageCheck check = FirstRefused({{identifier.has_value(), packctl::icmp::kIdentifier},
                                          {sequence.has_value(), packctl::icmp::kSequence}});
    if (!check)
        return check;
    icmp.type = EchoRequestType(kind);
    icmp.code = 0;
    icmp.identifier = static_cast<uint16_t>(*identifier);
    icmp.sequenceNumber = static_cast<uint16_t>(*sequence);
    return check;
}

}  // namespace eventui::sendpack
