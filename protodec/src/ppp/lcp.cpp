#include <algorithm>

#include "core/line_makers.h"
#include "core/names.h"
#include "framebytes/protocol_numbers.h"
#include "ppp/ppp_decoders.h"
#include "ppp/ppp_names.h"

namespace protodec {
namespace {

constexpr size_t kSmallestLcp = 16, kControlHeader = 4, kMagicNumber = 4;
constexpr uint16_t kChap = tw::kPppProtocolChap;
constexpr uint8_t kChapWithAlgorithm = 5;  // option length that carries the algorithm byte

constexpr const Style& kStyle = kControlStyle;

enum OptionType : uint8_t {
    kMaximumReceiveUnit = 1,
    kAsyncControlCharacterMap = 2,
    kAuthenticationProtocol = 3,
    kMagicNumberOption = 5,
};

bool addMagicNumberLine(DecodeContext& ctx, const tw::FrameView& data) {
    uint8_t magic[kMagicNumber] = {};
    data.copy(0, magic, sizeof magic);
    return AddLine(ctx, kStyle.field(ctx.at(0, 3)), "[Magic Number] %.2X,%.2X,%.2X,%.2X", magic[0],
                   magic[1], magic[2], magic[3]);
}

void LcpProtocolRejectOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < 2)
        return;
    const uint16_t protocol = *data.be16(0);
    if (AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[Protocol] 0x%.4X %s", protocol,
                NickNameText(PppProtocolToName(protocol)).c_str()))
        AddControlDataBlock(ctx, data.from(2));
}

void LcpEchoOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() >= kMagicNumber && addMagicNumberLine(ctx, data))
        AddControlDataBlock(ctx, data.from(kMagicNumber));
}

void LcpMessageOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() >= kMagicNumber && addMagicNumberLine(ctx, data))
        AddTextFieldLines(ctx, kStyle.field(kNoRange), "[Message] ", data.from(kMagicNumber),
                          static_cast<int>(data.size() - kMagicNumber));
}

// The value line of one option, only from bytes inside the option.
bool addOptionValueLine(DecodeContext& ctx, const tw::FrameView& option, int64_t p) {
    const uint8_t type = *option.u8(0);
    const char* name = LcpOptionToName(type);
    switch (type) {
        case kMaximumReceiveUnit: {
            const auto unit = option.be16(2);
            return !unit || AddLine(ctx, kStyle.field(ctx.at(p + 2, p + 3)),
                                    "[%s] %u(0x%.4X) byte(s)", name, *unit, *unit);
        }
        case kAsyncControlCharacterMap: {
            const auto map = option.be32(2);
            return !map ||
                   AddLine(ctx, kStyle.field(ctx.at(p + 2, p + 5)), "[%s] 0x%.4X", name, *map);
        }
        case kAuthenticationProtocol: {
            const auto protocol = option.be16(2);
            if (!protocol)
                return true;
            if (!AddLine(ctx, kStyle.field(ctx.at(p + 2, p + 3)), "[%s] 0x%.4X (%s)", name,
                         *protocol, AuthenticationProtocolToName(*protocol)))
                return false;
            const auto algorithm = option.u8(4);
            return *protocol != kChap || option.size() != kChapWithAlgorithm ||
                   AddLine(ctx, kStyle.field(ctx.at(p + 4)), "[Algorithm] %u (%s)", *algorithm,
                           ChapAlgorithmToName(*algorithm));
        }
        case kMagicNumberOption: {
            uint8_t magic[kMagicNumber];
            return !option.copy(2, magic, sizeof magic) ||
                   AddLine(ctx, kStyle.field(ctx.at(p + 2, p + 5)), "[%s] %.2X,%.2X,%.2X,%.2X",
                           name, magic[0], magic[1], magic[2], magic[3]);
        }
        default:
            return true;
    }
}

}  // namespace

void LcpOptionsOutput(DecodeContext& ctx, tw::FrameView options) {
    AddControlOptions(ctx, options, LcpOptionToName, addOptionValueLine);
}

void LcpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kSmallestLcp)
        return;
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    const uint8_t code = *data.u8(0);
    const uint16_t length = *data.be16(2);
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, int64_t{length} + 5)), "LCP Header (%s)",
                 LcpCodeToName(code));
    if (!AddControlHeaderLines(ctx, data, LcpCodeToName(code)))
        return;
    const tw::FrameView body = ctx.handOver(data, kControlHeader);
    const size_t bounded = std::min<size_t>(data.size(), length);
    const tw::FrameView lcpData =
        body.sub(0, bounded > kControlHeader ? bounded - kControlHeader : 0);
    if (code >= 1 && code <= 4)
        LcpOptionsOutput(ctx, lcpData);
    else if (code >= 5 && code <= 7)
        AddControlDataBlock(ctx, body);
    else if (code == 8)
        LcpProtocolRejectOutput(ctx, lcpData);
    else if (code >= 9 && code <= 11)
        LcpEchoOutput(ctx, lcpData);
    else if (code == 12 || code == 13)
        LcpMessageOutput(ctx, lcpData);
}

}  // namespace protodec
