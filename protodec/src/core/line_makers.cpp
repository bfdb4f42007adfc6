#include "core/line_makers.h"

#include <algorithm>
#include <cstring>

#include "core/names.h"

namespace protodec {
namespace {

constexpr size_t kBannerWidth = 75;
constexpr size_t kTitleColumn = 3;
static_assert(kTitleAt == kTitleColumn + 1);

}  // namespace

char* AllocDspText(DecodeContext& ctx) {
    return ctx.allocText();
}

bool AddDspLine(DecodeContext& ctx, char* text, const LineAttrs& attrs) {
    return ctx.addLine(text, attrs);
}

bool AddSeparatorLine(DecodeContext& ctx) {
    char* text = AllocDspText(ctx);
    if (!text)
        return false;
    text[0] = '\0';
    return AddDspLine(ctx, text, 0, {DSP_SEPARATOR, DSP_SEPARATOR, kNoRange, 0, 0});
}

bool StartInnermostHeader(DecodeContext& ctx, const tw::FrameView& data, size_t least) {
    if (data.size() < least) {
        AddDataDump(ctx, data);
        return false;
    }
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    return true;
}

bool AddTitleText(DecodeContext& ctx, char* text, size_t length, const LineAttrs& attrs) {
    // The title goes between two blanks from column 3; a title too long for the 75 dashes
    // makes the line end at its closing blank.
    std::memset(text, '-', kTitleColumn);
    text[kTitleColumn] = ' ';
    const size_t closing = kTitleAt + length;
    text[closing] = ' ';
    if (closing + 1 < kBannerWidth)
        std::memset(text + closing + 1, '-', kBannerWidth - closing - 1);
    const size_t end = std::max(kBannerWidth, closing + 1);
    text[end] = '\0';
    return AddDspLine(ctx, text, end, attrs);
}

bool AddSourcePortLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t port, int ipProtocol) {
    return AddLine(ctx, attrs, "[Source Port] %u %s", port,
                   NickNameText(PortToName(port, ipProtocol)).c_str());
}

bool AddDestinationPortLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t port,
                            int ipProtocol) {
    return AddLine(ctx, attrs, "[Destination Port] %u %s", port,
                   NickNameText(PortToName(port, ipProtocol)).c_str());
}

bool AddHeaderLengthLine(DecodeContext& ctx, const LineAttrs& attrs, uint32_t length) {
    return AddLine(ctx, attrs, "[Header Length] %u (0x%.2X) byte(s)", length, length);
}

bool AddDataLengthLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t length) {
    return AddLine(ctx, attrs, "[Data Length] %u (0x%.4X) byte(s)", length, length);
}

bool AddDataLength32Line(DecodeContext& ctx, const LineAttrs& attrs, uint32_t length) {
    return AddLine(ctx, attrs, "[Data Length] %u (0x%.8X) byte(s)", length, length);
}

bool AddDataOffsetLine(DecodeContext& ctx, const LineAttrs& attrs, uint32_t offset) {
    return AddLine(ctx, attrs, "[Data Offset] %u (0x%.4X) byte(s)", offset, offset);
}

bool AddIdLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t id) {
    return AddLine(ctx, attrs, "[ID] %u (0x%.4X)", id, id);
}

bool AddSequenceNoLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t sequence) {
    return AddLine(ctx, attrs, "[Sequence No] %u (0x%.4X)", sequence, sequence);
}

bool AddFrameLengthLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t length) {
    LineAttrs colored = attrs;
    colored.colorA = kYellow;
    colored.colorB = kGrey;
    return AddLine(ctx, colored, "[Frame Length] %u (0x%.4X) byte(s)", length, length);
}

}  // namespace protodec
