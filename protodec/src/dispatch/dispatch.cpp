#include "dispatch/dispatch.h"
#include "framebytes/protocol_numbers.h"

#include "core/line_makers.h"
#include "dispatch/decoders.h"

namespace protodec {
namespace {

struct EtherTypeRoute {
    uint16_t etherType;
    Decoder decoder;
};

constexpr EtherTypeRoute kEtherTypeRoutes[] = {
    {tw::kEtherTypeIpv4, IpOutput},
    {tw::kEtherTypeArp, ArpOutput},
    {tw::kEtherTypeRarp, ArpOutput},
    {tw::kEtherTypeIpx, IpxOutput},
    {tw::kEtherTypeIpv6, Ipv6Output},
    {tw::kEtherTypePppoeDiscovery, PppoeDiscoveryOutput},
    {tw::kEtherTypePppoeSession, PppoeSessionOutput},
};

// Which ports a route looks at.
enum class PortMatch { Destination, Either, Both };

struct PortRoute {
    PortMatch match;
    uint16_t port;
    Decoder decoder;

    bool applies(uint16_t source, uint16_t destination) const {
        switch (match) {
            case PortMatch::Destination:
                return destination == port;
            case PortMatch::Either:
                return source == port || destination == port;
            case PortMatch::Both:
                return source == port && destination == port;
        }
        return false;
    }
};

constexpr PortRoute kTcpRoutes[] = {
    {PortMatch::Either, 139, NbssOutput},
};

constexpr PortRoute kUdpRoutes[] = {
    {PortMatch::Destination, 67, DhcpOutput}, {PortMatch::Destination, 68, DhcpOutput},
    {PortMatch::Either, 137, NbnsOutput},     {PortMatch::Either, 53, DnsOutput},
    {PortMatch::Either, 138, NbdsOutput},     {PortMatch::Both, 520, RipOutput},
    {PortMatch::Either, 123, NtpOutput},      {PortMatch::Either, 161, SnmpOutput},
    {PortMatch::Either, 69, TftpOutput},
};

template <size_t N>
void portOutput(const PortRoute (&routes)[N], DecodeContext& ctx, tw::FrameView payload,
                uint16_t source, uint16_t destination) {
    for (const auto& route : routes) {
        if (route.applies(source, destination)) {
            route.decoder(ctx, payload);
            return;
        }
    }
    AddDataDump(ctx, payload);
}

}  // namespace

void EtherTypeOutput(DecodeContext& ctx, tw::FrameView data, uint16_t etherType) {
    for (const auto& route : kEtherTypeRoutes) {
        if (route.etherType == etherType) {
            route.decoder(ctx, data);
            return;
        }
    }
    AddDataDump(ctx, data);
}

void TcpPortOutput(DecodeContext& ctx, tw::FrameView payload, uint16_t sourcePort,
                   uint16_t destinationPort) {
    portOutput(kTcpRoutes, ctx, payload, sourcePort, destinationPort);
}

void UdpPortOutput(DecodeContext& ctx, tw::FrameView payload, uint16_t sourcePort,
                   uint16_t destinationPort) {
    portOutput(kUdpRoutes, ctx, payload, sourcePort, destinationPort);
}

}  // namespace protodec
