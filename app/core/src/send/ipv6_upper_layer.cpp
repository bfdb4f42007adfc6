#include "core/send/ipv6_upper_layer.h"

namespace core {
namespace {

constexpr uint32_t kIpv6HeaderLength = 40;
constexpr uint8_t kHopByHop = 0;

}  // namespace

std::optional<Ipv6UpperLayer> FindIpv6UpperLayer(tw::FrameView frame, uint32_t ipv6Offset) {
    if (!frame.has(ipv6Offset, kIpv6HeaderLength))
        return std::nullopt;
    Ipv6UpperLayer upper{ipv6Offset + kIpv6HeaderLength, *frame.u8(ipv6Offset + 6)};
    while (upper.nextHeader == kHopByHop) {
        auto next = frame.u8(upper.offset);
        auto units = frame.u8(upper.offset + 1);
        if (!next || !units)
            return std::nullopt;
        const uint32_t length = (uint32_t{*units} + 1) * 8;
        if (!frame.has(upper.offset, length))
            return std::nullopt;
        upper = {upper.offset + length, *next};
    }
    return upper;
}

}  // namespace core
