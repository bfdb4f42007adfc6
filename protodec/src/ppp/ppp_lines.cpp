#include "core/line_makers.h"
#include "ppp/ppp_decoders.h"

namespace protodec {

void AddIdentifierLine(DecodeContext& ctx, const tw::FrameView& data, size_t at) {
    if (const auto identifier = data.u8(at))
        AddLine(ctx, kControlStyle.field(ctx.at(static_cast<int64_t>(at))), "[Identifier] 0x%.2X",
                *identifier);
}

void AddPacketLengthLine(DecodeContext& ctx, const tw::FrameView& data, size_t at) {
    if (const auto length = data.be16(at)) {
        const auto first = static_cast<int64_t>(at);
        AddLine(ctx, kControlStyle.field(ctx.at(first, first + 1)), "[Length] %u (0x%.4X) byte(s)",
                *length, *length);
    }
}

void AddByteLengthLine(DecodeContext& ctx, const tw::FrameView& data, size_t at) {
    if (const auto length = data.u8(at))
        AddLine(ctx, kControlStyle.field(ctx.at(static_cast<int64_t>(at))), "[Length] %u byte(s)",
                *length);
}

bool AddControlHeaderLines(DecodeContext& ctx, const tw::FrameView& packet, const char* codeName) {
    const auto code = packet.u8(0);
    if (!code || !AddLine(ctx, kControlStyle.field(ctx.at(0)), "[Code] %u (%s)", *code, codeName))
        return false;
    AddIdentifierLine(ctx, packet, 1);
    AddPacketLengthLine(ctx, packet, 2);
    return true;
}

void AddControlOptions(DecodeContext& ctx, const tw::FrameView& options,
                       const char* (*typeName)(uint8_t), ControlOptionLines valueLines) {
    size_t p = 0;
    for (unsigned k = 1; options.size() - p > 1; ++k) {
        const uint8_t type = *options.u8(p), length = *options.u8(p + 1);
        if (length == 0 || length > options.size() - p)
            return;
        const auto at = static_cast<int64_t>(p);
        if (!AddLine(ctx, kControlStyle.subHeading(ctx.at(at, at + length - 1)),
                     "--- Option %u ----------------------------", k) ||
            !AddLine(ctx, kControlStyle.field(ctx.at(at)), "[Type] %u (%s)", type, typeName(type)))
            return;
        AddByteLengthLine(ctx, options, p + 1);
        if (!valueLines(ctx, options.sub(p, length), at))
            return;
        p += length;
    }
}

bool AddControlDataBlock(DecodeContext& ctx, const tw::FrameView& run) {
    return AddDataBlock(ctx, run, kControlStyle.subHeading(kNoRange));
}

ByteRange RangeTo(const DecodeContext& ctx, int64_t last) {
    return last < 0 ? kNoRange : ctx.at(0, last);
}

}  // namespace protodec
