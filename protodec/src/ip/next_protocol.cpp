#include "core/line_makers.h"
#include "dispatch/decoders.h"
#include "framebytes/protocol_numbers.h"
#include "ip/ip_decoders.h"

namespace protodec {
namespace {

using CarriedDecoder = void (*)(DecodeContext& ctx, tw::FrameView payload,
                                const IpCarrier& carrier);

struct ProtocolRoute {
    uint8_t protocol;
    CarriedDecoder decoder;
};

void icmp(DecodeContext& ctx, tw::FrameView payload, const IpCarrier& carrier) {
    IcmpOutput(ctx, payload, carrier.moreFragments || carrier.cut);
}
void igmp(DecodeContext& ctx, tw::FrameView payload, const IpCarrier& carrier) {
    IgmpOutput(ctx, payload, carrier.moreFragments || carrier.cut);
}
void tcp(DecodeContext& ctx, tw::FrameView payload, const IpCarrier& carrier) {
    TcpOutput(ctx, payload, carrier);
}
void udp(DecodeContext& ctx, tw::FrameView payload, const IpCarrier& carrier) {
    UdpOutput(ctx, payload, carrier);
}
void ipv6(DecodeContext& ctx, tw::FrameView payload, const IpCarrier&) {
    Ipv6Output(ctx, payload);
}
void icmp6(DecodeContext& ctx, tw::FrameView payload, const IpCarrier& carrier) {
    Icmp6Output(ctx, payload, carrier.pseudoHeader, carrier.cut);
}

constexpr ProtocolRoute kIpv4Routes[] = {
    {tw::kIpProtocolIcmp, icmp}, {tw::kIpProtocolIgmp, igmp}, {tw::kIpProtocolTcp, tcp},
    {tw::kIpProtocolUdp, udp},   {tw::kIpProtocolIpv6, ipv6},
};

constexpr ProtocolRoute kIpv6Routes[] = {
    {tw::kIpProtocolTcp, tcp},
    {tw::kIpProtocolUdp, udp},
    {tw::kIpProtocolIcmpv6, icmp6},
};

template <size_t N>
void route(const ProtocolRoute (&routes)[N], DecodeContext& ctx, tw::FrameView payload,
           uint8_t protocol, const IpCarrier& carrier) {
    for (const auto& r : routes) {
        if (r.protocol == protocol) {
            r.decoder(ctx, payload, carrier);
            return;
        }
    }
    AddDataDump(ctx, payload);
}

}  // namespace

void IpProtocolOutput(DecodeContext& ctx, tw::FrameView payload, uint8_t protocol,
                      const IpCarrier& carrier) {
    if (carrier.version == 4)
        route(kIpv4Routes, ctx, payload, protocol, carrier);
    else
        route(kIpv6Routes, ctx, payload, protocol, carrier);
}

}  // namespace protodec
