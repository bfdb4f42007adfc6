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

void magicNumberLine(DecodeUnit& lcp, const tw::FrameView& data) {
    uint8_t magic[kMagicNumber] = {};
    data.copy(0, magic, sizeof magic);
    lcp.line(kStyle.field(lcp.at(0, 3)), "[Magic Number] %.2X,%.2X,%.2X,%.2X", magic[0], magic[1],
             magic[2], magic[3]);
}

void protocolRejectOutput(DecodeUnit& lcp, const tw::FrameView& data) {
    const auto protocol = data.be16(0);
    if (!protocol)
        return;
    lcp.line(kStyle.field(lcp.at(0, 1)), "[Protocol] 0x%.4X %s", *protocol,
             NickNameText(PppProtocolToName(*protocol)).c_str());
    AddControlDataBlock(lcp, data.from(2));
}

void echoOutput(DecodeUnit& lcp, const tw::FrameView& data) {
    if (data.size() < kMagicNumber)
        return;
    magicNumberLine(lcp, data);
    AddControlDataBlock(lcp, data.from(kMagicNumber));
}

void messageOutput(DecodeUnit& lcp, const tw::FrameView& data) {
    if (data.size() < kMagicNumber)
        return;
    magicNumberLine(lcp, data);
    lcp.use([&] {
        AddTextFieldLines(lcp.ctx(), kStyle.field(kNoRange), "[Message] ", data.from(kMagicNumber),
                          static_cast<int>(data.size() - kMagicNumber));
    });
}

// The value line of one option, only from bytes inside the option.
void optionValueLine(DecodeUnit& lcp, const tw::FrameView& option, int64_t p) {
    const uint8_t type = option.bytes(0, 1)[0];  // an option holds its type and length
    const char* name = LcpOptionToName(type);
    switch (type) {
        case kMaximumReceiveUnit:
            if (const auto unit = option.be16(2))
                lcp.line(kStyle.field(lcp.at(p + 2, p + 3)), "[%s] %u(0x%.4X) byte(s)", name, *unit,
                         *unit);
            break;
        case kAsyncControlCharacterMap:
            if (const auto map = option.be32(2))
                lcp.line(kStyle.field(lcp.at(p + 2, p + 5)), "[%s] 0x%.4X", name, *map);
            break;
        case kAuthenticationProtocol: {
            const auto protocol = option.be16(2);
            if (!protocol)
                break;
            lcp.line(kStyle.field(lcp.at(p + 2, p + 3)), "[%s] 0x%.4X (%s)", name, *protocol,
                     AuthenticationProtocolToName(*protocol));
            const auto algorithm = option.u8(4);
            if (*protocol == kChap && option.size() == kChapWithAlgorithm && algorithm)
                lcp.line(kStyle.field(lcp.at(p + 4)), "[Algorithm] %u (%s)", *algorithm,
                         ChapAlgorithmToName(*algorithm));
            break;
        }
        case kMagicNumberOption: {
            uint8_t magic[kMagicNumber];
            if (option.copy(2, magic, sizeof magic))
                lcp.line(kStyle.field(lcp.at(p + 2, p + 5)), "[%s] %.2X,%.2X,%.2X,%.2X", name,
                         magic[0], magic[1], magic[2], magic[3]);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void LcpOptionsOutput(DecodeUnit& unit, const tw::FrameView& options) {
    AddControlOptions(unit, options, LcpOptionToName, optionValueLine);
}

void LcpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kSmallestLcp)
        return;
    DecodeUnit lcp(ctx, data);
    lcp.separator();
    ctx.markInnermost();
    const uint8_t code = lcp.u8(0);
    const uint16_t length = lcp.be16(2);
    lcp.title(kStyle.banner(lcp.at(0, int64_t{length} + 5)), "LCP Header (%s)",
              LcpCodeToName(code));
    AddControlHeaderLines(lcp, LcpCodeToName(code));
    if (lcp.failed())
        return;
    const tw::FrameView body = ctx.handOver(data, kControlHeader);
    const size_t bounded = std::min<size_t>(data.size(), length);
    const tw::FrameView lcpData =
        body.sub(0, bounded > kControlHeader ? bounded - kControlHeader : 0);
    if (code >= 1 && code <= 4)
        LcpOptionsOutput(lcp, lcpData);
    else if (code >= 5 && code <= 7)
        AddControlDataBlock(lcp, body);
    else if (code == 8)
        protocolRejectOutput(lcp, lcpData);
    else if (code >= 9 && code <= 11)
        echoOutput(lcp, lcpData);
    else if (code == 12 || code == 13)
        messageOutput(lcp, lcpData);
}

}  // namespace protodec
