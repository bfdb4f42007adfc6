#include <cstdint>

#include "core/line_makers.h"
#include "ip/ip_decoders.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kIgmpStyle;
constexpr size_t kMessage = 8;

}  // namespace

// The version is the high nibble and the type the low one, as in the first IGMP form: an
// IGMPv2 report (0x16) shows version 1 and type 6.
void IgmpOutput(DecodeContext& ctx, tw::FrameView message, bool moreFragments) {
    if (message.size() < kMessage) {
        AddDataDump(ctx, message);
        return;
    }
    const uint8_t first = *message.u8(0);
    const unsigned type = first & 0x0F;
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, kMessage - 1)), "IGMP Header");
    if (!AddLine(ctx, kStyle.field(ctx.at(0)), "[Version] %u", first >> 4u))
        return;
    const LineAttrs typeAttrs = kStyle.field(ctx.at(0));
    const bool madeType = type == 1   ? AddLine(ctx, typeAttrs, "[Type] 1 (Host Membership Query)")
                          : type == 2 ? AddLine(ctx, typeAttrs, "[Type] 2 (Host Membership Report)")
                                      : AddLine(ctx, typeAttrs, "[Type] %u", type);
    if (!madeType || !AddIcmpChecksumLine(ctx, kStyle, message, moreFragments))
        return;
    AddLine(ctx, kStyle.field(ctx.at(4, 7)), "[Group Address] %u.%u.%u.%u", *message.u8(4),
            *message.u8(5), *message.u8(6), *message.u8(7));
}

}  // namespace protodec
