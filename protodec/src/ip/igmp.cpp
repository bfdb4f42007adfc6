#include <cstdint>

#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "ip/ip_decoders.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kIgmpStyle;
constexpr size_t kMessage = 8;

}  // namespace

// The version is the high nibble and the type the low one, as in the first IGMP form: an
// IGMPv2 report (0x16) shows version 1 and type 6.
void IgmpOutput(DecodeContext& ctx, tw::FrameView message, bool partial) {
    if (message.size() < kMessage) {
        AddDataDump(ctx, message);
        return;
    }
    DecodeUnit igmp(ctx, message);
    const uint8_t first = igmp.u8(0);
    const unsigned type = first & 0x0F;
    igmp.separator();
    ctx.markInnermost();
    igmp.title(kStyle.banner(igmp.at(0, kMessage - 1)), "IGMP Header");
    igmp.line(kStyle.field(igmp.at(0)), "[Version] %u", first >> 4u);
    const LineAttrs typeAttrs = kStyle.field(igmp.at(0));
    if (type == 1)
        igmp.line(typeAttrs, "[Type] 1 (Host Membership Query)");
    else if (type == 2)
        igmp.line(typeAttrs, "[Type] 2 (Host Membership Report)");
    else
        igmp.line(typeAttrs, "[Type] %u", type);
    igmp.use([&] { AddIcmpChecksumLine(ctx, kStyle, message, partial); });
    igmp.line(kStyle.field(igmp.at(4, 7)), "[Group Address] %u.%u.%u.%u", igmp.u8(4), igmp.u8(5),
              igmp.u8(6), igmp.u8(7));
}

}  // namespace protodec
