#include <cstdint>

#include "core/dispatch.h"
#include "core/line_makers.h"
#include "framebytes/protocol_numbers.h"
#include "ip/ip_decoders.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kUdpStyle;
constexpr size_t kHeader = 8;
constexpr size_t kChecksumAt = 6;

}  // namespace

void UdpOutput(DecodeContext& ctx, tw::FrameView segment, int ipVersion, tw::FrameView pseudoHeader,
               bool moreFragments) {
    if (segment.size() < kHeader) {
        AddDataDump(ctx, segment);
        return;
    }
    const uint16_t source = *segment.be16(0), destination = *segment.be16(2);
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, kHeader - 1)), "UDP Header [%u] --> [%u]", source,
                 destination);
    if (!AddSourcePortLine(ctx, kStyle.field(ctx.at(0, 1)), source, tw::kIpProtocolUdp) ||
        !AddDestinationPortLine(ctx, kStyle.field(ctx.at(2, 3)), destination, tw::kIpProtocolUdp) ||
        !AddDataLengthLine(ctx, kStyle.field(ctx.at(4, 5)), *segment.be16(4)) ||
        !AddTransportChecksumLine(ctx, kStyle, segment, kChecksumAt, ipVersion, pseudoHeader,
                                  moreFragments))
        return;
    // The datagram ends where its length says; bytes after it are the data link's padding.
    const uint16_t length = *segment.be16(4);
    const size_t dataLength = length > kHeader ? length - kHeader : 0;
    UdpPortOutput(ctx, ctx.handOver(segment, kHeader).sub(0, dataLength), source, destination);
}

}  // namespace protodec
