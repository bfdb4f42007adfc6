#include "drivers_core/offload_layers.h"

#include <array>
#include <bit>

#include "framebytes/ethernet.h"

namespace drivers {

namespace {

constexpr uint16_t kTypeIpv4 = 0x0800;
constexpr uint16_t kTypeIpv6 = 0x86DD;
constexpr uint16_t kTypeVlan = 0x8100;
constexpr uint16_t kTypeQinQ = 0x88A8;
constexpr uint16_t kTypeEthernet = 0x6558;  // transparent Ethernet bridging
constexpr size_t kTypeAt = 12;
constexpr size_t kTagBytes = tw::kVlanTagBytes;
constexpr int kMostTags = 2;
constexpr int kMostExtensions = 8;

constexpr size_t kIpv4Header = 20;
constexpr size_t kIpv6Header = 40;
constexpr size_t kUdpHeader = 8;
constexpr uint8_t kHopByHop = 0;
constexpr uint8_t kRouting = 43;
constexpr uint8_t kDestination = 60;
constexpr uint8_t kIpv4InIp = 4;
constexpr uint8_t kIpv6InIp = 41;
constexpr uint8_t kGre = 47;
constexpr uint8_t kUdp = 17;

// GRE's first byte: checksum, key and sequence number present; routing and the rest are not split.
constexpr uint8_t kGreOptions = 0xB0;
constexpr uint8_t kVxlanNetworkId = 0x08;

bool IsExtension(uint8_t protocol) {
    return protocol == kHopByHop || protocol == kRouting || protocol == kDestination;
}

std::optional<IpLayer> ReadIp(const tw::FrameView& view, size_t at, uint16_t type) {
    const auto first = view.u8(at);
    if (!first)
        return std::nullopt;
    IpLayer layer;
    layer.network = at;
    if (type == kTypeIpv4) {
        const size_t headerBytes = (*first & 0x0F) * 4u;
        const auto protocol = view.u8(at + 9);
        if (*first >> 4 != 4 || headerBytes < kIpv4Header || !view.has(at, headerBytes) ||
            !protocol)
            return std::nullopt;
        layer.protocol = *protocol;
        layer.transport = at + headerBytes;
        return layer;
    }
    const auto next = view.u8(at + 6);
    if (type != kTypeIpv6 || *first >> 4 != 6 || !view.has(at, kIpv6Header) || !next)
        return std::nullopt;
    layer.ipv6 = true;
    layer.protocol = *next;
    layer.transport = at + kIpv6Header;
    for (int i = 0; i < kMostExtensions && IsExtension(layer.protocol); ++i) {
        const auto following = view.u8(layer.transport);
        const auto units = view.u8(layer.transport + 1);
        if (!following || !units)
            return std::nullopt;
        layer.protocol = *following;
        layer.transport += (size_t{*units} + 1) * 8;
    }
    return layer;
}

std::optional<IpLayer> ReadEthernet(const tw::FrameView& view, size_t at) {
    size_t typeAt = at + kTypeAt;
    auto type = view.be16(typeAt);
    for (int tags = 0; type && (*type == kTypeVlan || *type == kTypeQinQ) && tags < kMostTags;
         ++tags) {
        typeAt += kTagBytes;
        type = view.be16(typeAt);
    }
    if (!type)
        return std::nullopt;
    return ReadIp(view, typeAt + 2, *type);
}

std::optional<IpLayer> ReadCarried(const tw::FrameView& view, size_t at, uint16_t type) {
    return type == kTypeEthernet ? ReadEthernet(view, at) : ReadIp(view, at, type);
}

std::optional<IpLayer> ReadIpv4InIp(const tw::FrameView& view, size_t header) {
    return ReadIp(view, header, kTypeIpv4);
}

std::optional<IpLayer> ReadIpv6InIp(const tw::FrameView& view, size_t header) {
    return ReadIp(view, header, kTypeIpv6);
}

std::optional<IpLayer> ReadGre(const tw::FrameView& view, size_t header) {
    const auto flags = view.u8(header);
    const auto version = view.u8(header + 1);
    const auto type = view.be16(header + 2);
    if (!flags || !version || !type || (*flags & ~kGreOptions) != 0 || *version != 0)
        return std::nullopt;
    const size_t words = 1 + static_cast<size_t>(std::popcount(unsigned{*flags}));
    return ReadCarried(view, header + words * 4, *type);
}

std::optional<IpLayer> ReadVxlan(const tw::FrameView& view, size_t header) {
    const auto flags = view.u8(header + kUdpHeader);
    if (!flags || !(*flags & kVxlanNetworkId) || !view.has(header, 2 * kUdpHeader))
        return std::nullopt;
    return ReadEthernet(view, header + 2 * kUdpHeader);
}

std::optional<IpLayer> ReadGeneve(const tw::FrameView& view, size_t header) {
    const auto first = view.u8(header + kUdpHeader);
    const auto type = view.be16(header + kUdpHeader + 2);
    if (!first || !type || *first >> 6 != 0)
        return std::nullopt;
    const size_t options = (*first & 0x3Fu) * 4;
    return ReadCarried(view, header + 2 * kUdpHeader + options, *type);
}

struct Encapsulation {
    uint8_t protocol;  // of the outer IP header
    Tunnel tunnel;
    // UDP destination ports that name it; on another port the kernel's checksum start must
    // confirm it.
    std::array<uint16_t, 2> ports;
    std::optional<IpLayer> (*read)(const tw::FrameView&, size_t header);
};

constexpr Encapsulation kEncapsulations[] = {
    {kIpv4InIp, Tunnel::Ip, {}, ReadIpv4InIp},
    {kIpv6InIp, Tunnel::Ip, {}, ReadIpv6InIp},
    {kGre, Tunnel::Gre, {}, ReadGre},
    {kUdp, Tunnel::Udp, {4789, 8472}, ReadVxlan},
    {kUdp, Tunnel::Udp, {6081, 6081}, ReadGeneve},
};

bool NamedByPort(const tw::FrameView& view, const IpLayer& outer, const Encapsulation& e) {
    if (e.protocol != kUdp)
        return true;
    const auto port = view.be16(outer.transport + 2);
    return port && (*port == e.ports[0] || *port == e.ports[1]);
}

}  // namespace

std::optional<OffloadLayers> ReadOffloadLayers(tw::FrameView frame, uint8_t protocol,
                                               std::optional<size_t> checksumStart) {
    const auto outer = ReadEthernet(frame, 0);
    if (!outer)
        return std::nullopt;
    const auto carries = [&](const IpLayer& layer) {
        return layer.protocol == protocol && (!checksumStart || *checksumStart == layer.transport);
    };
    if (carries(*outer))
        return OffloadLayers{Tunnel::None, {}, *outer};
    for (const auto& encapsulation : kEncapsulations) {
        if (outer->protocol != encapsulation.protocol ||
            (!checksumStart && !NamedByPort(frame, *outer, encapsulation)))
            continue;
        const auto inner = encapsulation.read(frame, outer->transport);
        if (inner && carries(*inner))
            return OffloadLayers{encapsulation.tunnel, *outer, *inner};
    }
    return std::nullopt;
}

}  // namespace drivers
