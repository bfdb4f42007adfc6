#pragma once

#include <cstdint>
#include <optional>

#include "framebytes/reader.h"

namespace core {

// The header that carries an IPv6 packet's payload: where it starts and its next-header value.
struct Ipv6UpperLayer {
    uint32_t offset;
    uint8_t nextHeader;
};

// Steps over the Hop-by-Hop option headers after the IPv6 header at `ipv6Offset`, as the
// classifier does. Nothing when the fixed header or an option header is cut by the view's end.
std::optional<Ipv6UpperLayer> FindIpv6UpperLayer(tw::FrameView frame, uint32_t ipv6Offset);

}  // namespace core
