#include "core/line_makers.h"
#include "ipx/ipx_decoders.h"

namespace protodec {
namespace {

constexpr size_t kOperation = 2, kEntry = 8;
constexpr uint16_t kUnreachable = 0xFFFF;

constexpr const Style& kStyle = kIpxRipStyle;

const WordNameEntry kOperationNames[] = {{1, "Request"}, {2, "Reply"}, {0, "Unknown"}};

// One entry's lines (at `at` of the packet `rip`); a field the frame does not hold is left out.
void entryLines(DecodeUnit& rip, const tw::FrameView& entry, int64_t at) {
    uint8_t network[4];
    if (entry.copy(0, network, sizeof network))
        rip.line(kStyle.field(rip.at(at, at + 3)), "[Network Address] %.2X%.2X%.2X%.2X", network[0],
                 network[1], network[2], network[3]);
    if (const auto hops = entry.be16(4)) {
        const LineAttrs attrs = kStyle.field(rip.at(at + 4, at + 5));
        if (*hops == kUnreachable)
            rip.line(attrs, "[Hops Away] 0xffff(None)");
        else
            rip.line(attrs, "[Hops Away] %u", *hops);
    }
    if (const auto ticks = entry.be16(6))
        rip.line(kStyle.field(rip.at(at + 6, at + 7)), "[Time-In Ticks] %u", *ticks);
}

}  // namespace

void IpxRipOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, 2))
        return;
    DecodeUnit rip(ctx, data);
    const auto whole = static_cast<int64_t>(data.size() & ~size_t{7});
    rip.title(kStyle.banner(rip.at(0, whole + 1)), "RIP Packet");
    AddIpxOperationLine(rip, kStyle, kOperationNames);
    // A partial last entry is read whole where the frame holds its bytes (frames are padded
    // behind a short packet), and only as far as the frame goes.
    const size_t base = ctx.offsetOf(data);
    for (size_t at = kOperation; at < data.size() && !rip.failed(); at += kEntry) {
        const tw::FrameView entry =
            at + kEntry <= data.size() ? data.sub(at, kEntry) : ctx.frame().sub(base + at, kEntry);
        entryLines(rip, entry, static_cast<int64_t>(at));
    }
}

}  // namespace protodec
