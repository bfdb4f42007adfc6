#include "core/decoders.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "framebytes/protocol_numbers.h"
#include "ppp/ppp_decoders.h"
#include "ppp/ppp_names.h"

namespace protodec {
namespace {

constexpr size_t kPppoeHeader = 6, kSessionHeader = 8, kTagHeader = 4;
constexpr uint8_t kSessionStage = 0;

constexpr const Style& kStyle = kPppoeStyle;

struct PppRoute {
    uint16_t protocol;
    Decoder decoder;
};
constexpr PppRoute kPppRoutes[] = {
    {tw::kPppProtocolIpv4, IpOutput},   {tw::kPppProtocolIpcp, IpcpOutput},
    {tw::kPppProtocolLcp, LcpOutput},   {tw::kPppProtocolPap, PapOutput},
    {tw::kPppProtocolChap, ChapOutput},
};

void PppoeTagsOutput(DecodeContext& ctx, tw::FrameView tags) {
    size_t p = 0;
    for (unsigned t = 1; tags.size() - p >= kTagHeader; ++t) {
        const uint16_t type = *tags.be16(p), length = *tags.be16(p + 2);
        if (tags.size() - p < length + kTagHeader)
            return;
        const auto at = static_cast<int64_t>(p);
        const int64_t last = at + length + 3;
        if (!AddLine(ctx, kStyle.subHeading(ctx.at(at, last)),
                     "--- Tag %u -------------------------------", t) ||
            !AddLine(ctx, kStyle.field(ctx.at(at, at + 1)), "[Type] 0x%.4X (%s)", type,
                     PppoeTagToName(type)) ||
            !AddLine(ctx, kStyle.field(ctx.at(at + 2, at + 3)), "[Length] %u byte(s)", length))
            return;
        if (length != 0 &&
            (!AddLine(ctx, kStyle.subHeading(ctx.at(at + 4, last)), "[Tag] %u byte(s)", length) ||
             !AddHexLines(ctx, tags.sub(p + kTagHeader, length), kStyle.detail(kNoRange))))
            return;
        p += kTagHeader + length;
    }
}

void sessionStageOutput(DecodeContext& ctx, const tw::FrameView& data) {
    const auto protocol = data.be16(6);
    if (!protocol)
        return;
    if (!AddLine(ctx, kStyle.field(ctx.at(6, 7)), "[PPP Protocol] 0x%.4X %s", *protocol,
                 NickNameText(PppProtocolToName(*protocol)).c_str()))
        return;
    const tw::FrameView rest = ctx.handOver(data, kSessionHeader);
    for (const PppRoute& route : kPppRoutes) {
        if (route.protocol == *protocol) {
            route.decoder(ctx, rest);
            return;
        }
    }
    AddDataDump(ctx, rest);
}

void PppoeHeaderOutput(DecodeContext& ctx, tw::FrameView data) {
    const uint8_t versionType = *data.u8(0), code = *data.u8(1);
    const uint16_t session = *data.be16(2), length = *data.be16(4);
    if (!AddLine(ctx, kStyle.field(ctx.at(0)), "[Ver] %u", versionType >> 4u) ||
        !AddLine(ctx, kStyle.field(ctx.at(0)), "[Type] %u", versionType & 0xFu) ||
        !AddLine(ctx, kStyle.field(ctx.at(1)), "[Code] 0x%.2X (%s)", code,
                 PPPSessionToName(code)) ||
        !AddLine(ctx, kStyle.field(ctx.at(2, 3)), "[Session ID] 0x%.4X", session) ||
        !AddLine(ctx, kStyle.field(ctx.at(4, 5)), "[Length] %u(0x%.4X) byte(s)", length, length))
        return;
    if (code == kSessionStage)
        sessionStageOutput(ctx, data);
    else
        PppoeTagsOutput(ctx, ctx.handOver(data, kPppoeHeader).sub(0, length));
}

}  // namespace

void PppoeDiscoveryOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kPppoeHeader))
        return;
    const uint16_t length = *data.be16(4);
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, int64_t{length} + 5)), "PPPoE Discovery Header (%s)",
                 PPPSessionToName(*data.u8(1)));
    PppoeHeaderOutput(ctx, data);
}

void PppoeSessionOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kSessionHeader))
        return;
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, 7)), "PPP Session Header");
    PppoeHeaderOutput(ctx, data);
}

}  // namespace protodec
