#include <cstdint>

#include "checksum_internal.h"
#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "dispatch/dispatch.h"
#include "framebytes/protocol_numbers.h"
#include "ip/ip_decoders.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kUdpStyle;
constexpr size_t kHeader = kUdpHeaderSize;
constexpr size_t kChecksumAt = 6;

}  // namespace

void UdpOutput(DecodeContext& ctx, tw::FrameView segment, const IpCarrier& carrier) {
    if (segment.size() < kHeader) {
        AddDataDump(ctx, segment);
        return;
    }
    DecodeUnit udp(ctx, segment);
    const uint16_t source = udp.be16(0), destination = udp.be16(2);
    const uint16_t length = udp.be16(4);
    udp.separator();
    ctx.markInnermost();
    udp.title(kStyle.banner(udp.at(0, kHeader - 1)), "UDP Header [%u] --> [%u]", source,
              destination);
    udp.use(
        [&] { AddSourcePortLine(ctx, kStyle.field(udp.at(0, 1)), source, tw::kIpProtocolUdp); });
    udp.use([&] {
        AddDestinationPortLine(ctx, kStyle.field(udp.at(2, 3)), destination, tw::kIpProtocolUdp);
    });
    udp.use([&] { AddDataLengthLine(ctx, kStyle.field(udp.at(4, 5)), length); });
    udp.use([&] {
        if (carrier.version != 4 || carrier.pseudoHeader.size() != kIpv4PseudoHeaderSize)
            return AddTransportChecksumLine(ctx, kStyle, segment, kChecksumAt, carrier);
        // The datagram's own length bounds what its checksum covers, and so whether the frame
        // holds all of that.
        uint8_t pseudo[kIpv4PseudoHeaderSize];
        carrier.pseudoHeader.copy(0, pseudo, sizeof pseudo);
        const size_t covered = udpCoveredLength(length, ipv4PseudoHeaderLength(pseudo));
        setIpv4PseudoHeaderLength(pseudo, covered);
        const IpCarrier datagram{4, tw::FrameView(pseudo, sizeof pseudo), carrier.moreFragments,
                                 covered > segment.size()};
        return AddTransportChecksumLine(ctx, kStyle, segment.sub(0, covered), kChecksumAt,
                                        datagram);
    });
    if (udp.failed())
        return;
    // The datagram ends where its length says; bytes after it are the data link's padding.
    const size_t dataLength = length > kHeader ? length - kHeader : 0;
    UdpPortOutput(ctx, ctx.handOver(segment, kHeader).sub(0, dataLength), source, destination);
}

}  // namespace protodec
