#include <cstdint>

#include "core/line_makers.h"
#include "core/names.h"
#include "ip/ip_decoders.h"
#include "protodec/checksum.h"

namespace protodec {
namespace {

constexpr size_t kIcmpChecksumAt = 2;

const char* verdict(uint32_t checksum) {
    return (checksum & 0xFFFF) == 0 ? "(OK)" : "(NG)";
}

}  // namespace

bool AddIcmpChecksumLine(DecodeContext& ctx, const Style& style, const tw::FrameView& message,
                         bool partial) {
    const auto field = message.be16(kIcmpChecksumAt);
    if (!field)
        return true;
    const LineAttrs attrs = style.field(ctx.at(kIcmpChecksumAt, kIcmpChecksumAt + 1));
    // A first fragment, or a message cut by the frame's end, holds only part of what the
    // checksum covers.
    if (partial)
        return AddLine(ctx, attrs, "[Checksum] 0x%.4X", *field);
    const uint32_t sum = IpCheckSum(message.data(), static_cast<uint32_t>(message.size()));
    return AddLine(ctx, attrs, "[Checksum] 0x%.4X %s", *field, verdict(sum));
}

bool AddTransportChecksumLine(DecodeContext& ctx, const Style& style, const tw::FrameView& segment,
                              size_t at, const IpCarrier& carrier) {
    const auto field = segment.be16(at);
    if (!field)
        return true;
    const LineAttrs attrs = style.field(ctx.at(at, at + 1));
    if (carrier.version == 4 && carrier.moreFragments)
        return AddLine(ctx, attrs, "[Checksum] 0x%.4X", *field);
    if (*field == 0)
        return AddLine(ctx, attrs, "[Checksum] None");
    if (carrier.cut)
        return AddLine(ctx, attrs, "[Checksum] 0x%.4X", *field);
    const tw::FrameView& pseudo = carrier.pseudoHeader;
    const uint32_t sum = CulUdpChksum(segment.data(), static_cast<uint32_t>(segment.size()),
                                      pseudo.data(), static_cast<uint32_t>(pseudo.size()));
    return AddLine(ctx, attrs, "[Checksum] 0x%.4X %s", *field, verdict(sum));
}

bool AddNextHeaderLine(DecodeContext& ctx, const LineAttrs& attrs, uint8_t nextHeader) {
    return AddLine(ctx, attrs, "[Next Header] %u %s", nextHeader,
                   NickNameText(IpProtocolToName(nextHeader)).c_str());
}

}  // namespace protodec
