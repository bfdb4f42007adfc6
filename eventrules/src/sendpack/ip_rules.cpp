#include "eventrules/sendpack/ip_rules.h"

#include "eventrules/sendpack/number_limits.h"
#include "eventrules/sendpack/pack_controls.h"

namespace eventui::sendpack {
namespace {

constexpr uint8_t kNoNextProtocol = 254;
constexpr uint32_t kPrecedenceBits = 0xE0;
constexpr uint8_t kTosBits[] = {0x00, 0x10, 0x08, 0x04, 0x02};
constexpr uint32_t kDontFragment = 2;
constexpr uint32_t kFlagsKeptByChoice = 5;

}  // namespace

uint8_t Ipv4ProtocolOf(int kind) {
    switch (kind) {
        case SEND_PACKET_IPV4_TCP:
            return 6;
        case SEND_PACKET_IPV4_UDP:
            return 17;
        case SEND_PACKET_IPV4_ICMP:
            return 1;
        default:
            return kNoNextProtocol;
    }
}

Ipv4Texts InitialIpv4Texts(const SendPacketParams& params, PackRandom& random) {
    Ipv4Texts texts;
    texts.typeOfService = "00";
    texts.identification = HexText(random.Next(), 4);
    texts.flags = "2";
    texts.ttl = "128";
    EnterIpv4Texts(params, texts);
    return texts;
}

void EnterIpv4Texts(const SendPacketParams& params, Ipv4Texts& texts) {
    texts.totalSize = std::to_string(params.ipv4.totalLength);
    texts.protocol = std::to_string(Ipv4ProtocolOf(params.kind));
}

PageCheck StoreIpv4Texts(const Ipv4Texts& texts, SendIpv4Params& ip) {
    using namespace packctl::ipv4;
    const auto tos = AtMost(texts.typeOfService, true, 0xFF);
    const auto total = Clamped(texts.totalSize, kMinIpv4TotalLength, kMaxIpv4TotalLength);
    const auto identification = AtMost(texts.identification, true, 0xFFFF);
    const auto flags = AtMost(texts.flags, true, 7);
    const auto ttl = AtMost(texts.ttl, false, 0xFF);
    const auto protocol = AtMost(texts.protocol, false, 0xFF);
    const PageCheck check = FirstRefused({{tos.has_value(), kTos},
                                          {total.has_value(), kTotalSize},
                                          {identification.has_value(), kIdentification},
                                          {flags.has_value(), kFlags},
                                          {ttl.has_value(), kTtl},
                                          {protocol.has_value(), kProtocol}});
    if (!check)
        return check;
    ip.version = 4;
    ip.headerLength = 20;
    ip.typeOfService = static_cast<uint8_t>(*tos);
    ip.totalLength = static_cast<uint16_t>(*total);
    ip.identification = static_cast<uint16_t>(*identification);
    ip.flags = static_cast<uint8_t>(*flags);
    ip.fragmentOffset = 0;
    ip.ttl = static_cast<uint8_t>(*ttl);
    ip.protocol = static_cast<uint8_t>(*protocol);
    return check;
}

std::string TosTextFor(std::string_view current, int choice) {
    const uint32_t value = ParseNumberText(current, true).value_or(0);
    const uint8_t bit = choice >= 0 && choice < static_cast<int>(std::size(kTosBits))
                            ? kTosBits[static_cast<size_t>(choice)]
                            : 0;
    return HexText(((value & kPrecedenceBits) | bit) & 0xFF, 2);
}

std::string FlagsTextFor(std::string_view current, bool dontFragment) {
    const uint32_t value = ParseNumberText(current, true).value_or(0) & kFlagsKeptByChoice;
    return HexText(dontFragment ? value | kDontFragment : value, 1);
}

uint8_t Ipv6NextHeaderOf(int kind) {
    switch (kind) {
        case SEND_PACKET_IPV6_TCP:
            return 6;
        case SEND_PACKET_IPV6_UDP:
            return 17;
        case SEND_PACKET_IPV6_ICMP6:
            return 58;
        default:
            return kNoNextProtocol;
    }
}

uint16_t Ipv6PayloadLengthOf(const SendPacketParams& params) {
    switch (params.kind) {
        case SEND_PACKET_IPV6_TCP:
            return 20;
        case SEND_PACKET_IPV6_UDP:
            return static_cast<uint16_t>(params.udp.dataSize + 8);
        case SEND_PACKET_IPV6_ICMP6:
            return 40;
        default:
            return kMinIpv6PayloadLength;
    }
}

Ipv6Texts InitialIpv6Texts(const SendPacketParams& params) {
    Ipv6Texts texts;
    texts.trafficClass = "00";
    texts.flowLabel = "00000";
    texts.hopLimit = "128";
    EnterIpv6Texts(params, texts);
    return texts;
}

void EnterIpv6Texts(const SendPacketParams& params, Ipv6Texts& texts) {
    texts.payloadLength = std::to_string(Ipv6PayloadLengthOf(params));
    texts.nextHeader = std::to_string(Ipv6NextHeaderOf(params.kind));
}

PageCheck StoreIpv6Texts(const Ipv6Texts& texts, SendIpv6Params& ip) {
    using namespace packctl::ipv6;
    const auto trafficClass = AtMost(texts.trafficClass, false, 0xFF);
    const auto flowLabel = AtMost(texts.flowLabel, true, 0xFFFFF);
    const auto payload = Clamped(texts.payloadLength, kMinIpv6PayloadLength, kMaxIpv6PayloadLength);
    const auto nextHeader = AtMost(texts.nextHeader, false, 0xFF);
    const auto hopLimit = AtMost(texts.hopLimit, false, 0xFF);
    const PageCheck check = FirstRefused({{trafficClass.has_value(), kTrafficClass},
                                          {flowLabel.has_value(), kFlowLabel},
                                          {payload.has_value(), kPayloadLength},
                                          {nextHeader.has_value(), kNextHeader},
                                          {hopLimit.has_value(), kHopLimit}});
    if (!check)
        return check;
    ip.version = 6;
    ip.trafficClass = static_cast<uint8_t>(*trafficClass);
    ip.flowLabel = *flowLabel;
    ip.payloadLength = static_cast<uint16_t>(*payload);
    ip.nextHeader = static_cast<uint8_t>(*nextHeader);
    ip.hopLimit = static_cast<uint8_t>(*hopLimit);
    return check;
}

}  // namespace eventui::sendpack
