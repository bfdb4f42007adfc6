#include "core/line_makers.h"
#include "ipx/ipx_decoders.h"

namespace protodec {
namespace {

constexpr size_t kOperation = 2, kEntry = 8;
constexpr uint16_t kUnreachable = 0xFFFF;

constexpr const Style& kStyle = kIpxRipStyle;

const WordNameEntry kOperationNames[] = {{1, "Request"}, {2, "Reply"}, {0, "Unknown"}};

// One entry's lines; a field the frame does not hold is left out.
bool addEntryLines(DecodeContext& ctx, const tw::FrameView& entry, int64_t at) {
    uint8_t network[4];
    if (entry.copy(0, network, sizeof network) &&
        !AddLine(ctx, kStyle.field(ctx.at(at, at + 3)), "[Network Address] %.2X%.2X%.2X%.2X",
                 network[0], network[1], network[2], network[3]))
        return false;
    if (const auto hops = entry.be16(4)) {
        const LineAttrs attrs = kStyle.field(ctx.at(at + 4, at + 5));
        if (!(*hops == kUnreachable ? AddLine(ctx, attrs, "[Hops Away] 0xffff(None)")
                                    : AddLine(ctx, attrs, "[Hops Away] %u", *hops)))
            return false;
    }
    const auto ticks = entry.be16(6);
    return !ticks ||
           AddLine(ctx, kStyle.field(ctx.at(at + 6, at + 7)), "[Time-In Ticks] %u", *ticks);
}

}  // namespace

void IpxRipOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, 2))
        return;
    const auto whole = static_cast<int64_t>(data.size() & ~size_t{7});
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, whole + 1)), "RIP Packet");
    if (!AddIpxOperationLine(ctx, kStyle, *data.be16(0), kOperationNames))
        return;
    // A partial last entry is read whole where the frame holds its bytes (frames are padded
    // behind a short packet), and only as far as the frame goes.
    const size_t base = ctx.offsetOf(data);
    for (size_t at = kOperation; at < data.size(); at += kEntry) {
        const tw::FrameView entry =
            at + kEntry <= data.size() ? data.sub(at, kEntry) : ctx.frame().sub(base + at, kEntry);
        if (!addEntryLines(ctx, entry, static_cast<int64_t>(at)))
            return;
    }
}

}  // namespace protodec
