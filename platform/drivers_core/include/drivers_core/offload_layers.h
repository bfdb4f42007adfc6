#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "framebytes/reader.h"

// The chain of headers in front of an offloaded frame's segmented transport header: Ethernet
// (with up to two tags) and IP, and for the host's tunnelled traffic an outer IP header with the
// tunnel's own header before the inner frame.
namespace drivers {

struct IpLayer {
    size_t network = 0;    // the IP header
    size_t transport = 0;  // past the IP header and IPv6's extension headers
    bool ipv6 = false;
    uint8_t protocol = 0;
};

enum class Tunnel {
    None,
    Ip,   // IPv4 or IPv6 right after the outer IP header
    Udp,  // VXLAN, GENEVE: the outer UDP header's length and checksum follow each piece
    Gre,  // its checksum, when present, follows each piece
};

struct OffloadLayers {
    Tunnel tunnel = Tunnel::None;
    IpLayer outer;  // only with a tunnel
    IpLayer inner;  // the layer whose transport header is segmented
};

// Finds the layer that carries `protocol` (TCP or UDP). `checksumStart`, where the kernel gave
// one, must be that layer's transport header; it also tells tunnels on ports of their own.
std::optional<OffloadLayers> ReadOffloadLayers(tw::FrameView frame, uint8_t protocol,
                                               std::optional<size_t> checksumStart);

}  // namespace drivers
