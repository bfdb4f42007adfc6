#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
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

void tagsOutput(DecodeUnit& pppoe, const tw::FrameView& tags) {
    size_t p = 0;
    for (unsigned t = 1; tags.size() - p >= kTagHeader && !pppoe.failed(); ++t) {
        const auto header = tags.bytes(p, kTagHeader);
        const auto type = static_cast<uint16_t>(header[0] << 8 | header[1]);
        const auto length = static_cast<uint16_t>(header[2] << 8 | header[3]);
        if (tags.size() - p < length + kTagHeader)
            return;
        const auto at = static_cast<int64_t>(p);
        const int64_t last = at + length + 3;
        pppoe.line(kStyle.subHeading(pppoe.at(at, last)),
                   "--- Tag %u -------------------------------", t);
        pppoe.line(kStyle.field(pppoe.at(at, at + 1)), "[Type] 0x%.4X (%s)", type,
                   PppoeTagToName(type));
        pppoe.line(kStyle.field(pppoe.at(at + 2, at + 3)), "[Length] %u byte(s)", length);
        if (length != 0) {
            pppoe.line(kStyle.subHeading(pppoe.at(at + 4, last)), "[Tag] %u byte(s)", length);
            pppoe.use([&] {
                AddHexLines(pppoe.ctx(), tags.sub(p + kTagHeader, length), kStyle.detail(kNoRange));
            });
        }
        p += kTagHeader + length;
    }
}

void sessionStageOutput(DecodeUnit& pppoe) {
    DecodeContext& ctx = pppoe.ctx();
    const auto protocol = pppoe.data().be16(6);
    if (!protocol)
        return;
    pppoe.line(kStyle.field(pppoe.at(6, 7)), "[PPP Protocol] 0x%.4X %s", *protocol,
               NickNameText(PppProtocolToName(*protocol)).c_str());
    if (pppoe.failed())
        return;
    const tw::FrameView rest = ctx.handOver(pppoe.data(), kSessionHeader);
    for (const PppRoute& route : kPppRoutes) {
        if (route.protocol == *protocol) {
            route.decoder(ctx, rest);
            return;
        }
    }
    AddDataDump(ctx, rest);
}

void headerOutput(DecodeUnit& pppoe) {
    const uint8_t versionType = pppoe.u8(0), code = pppoe.u8(1);
    const uint16_t session = pppoe.be16(2), length = pppoe.be16(4);
    pppoe.line(kStyle.field(pppoe.at(0)), "[Ver] %u", versionType >> 4u);
    pppoe.line(kStyle.field(pppoe.at(0)), "[Type] %u", versionType & 0xFu);
    pppoe.line(kStyle.field(pppoe.at(1)), "[Code] 0x%.2X (%s)", code, PPPSessionToName(code));
    pppoe.line(kStyle.field(pppoe.at(2, 3)), "[Session ID] 0x%.4X", session);
    pppoe.line(kStyle.field(pppoe.at(4, 5)), "[Length] %u(0x%.4X) byte(s)", length, length);
    if (pppoe.failed())
        return;
    if (code == kSessionStage)
        sessionStageOutput(pppoe);
    else
        tagsOutput(pppoe, pppoe.ctx().handOver(pppoe.data(), kPppoeHeader).sub(0, length));
}

}  // namespace

void PppoeDiscoveryOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kPppoeHeader))
        return;
    DecodeUnit pppoe(ctx, data);
    pppoe.title(kStyle.banner(pppoe.at(0, int64_t{pppoe.be16(4)} + 5)),
                "PPPoE Discovery Header (%s)", PPPSessionToName(pppoe.u8(1)));
    headerOutput(pppoe);
}

void PppoeSessionOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kSessionHeader))
        return;
    DecodeUnit pppoe(ctx, data);
    pppoe.title(kStyle.banner(pppoe.at(0, 7)), "PPP Session Header");
    headerOutput(pppoe);
}

}  // namespace protodec
