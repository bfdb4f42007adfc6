#include "core/line_makers.h"
#include "ppp/ppp_decoders.h"

namespace protodec {

void AddIdentifierLine(DecodeUnit& unit, size_t at) {
    if (const auto identifier = unit.data().u8(at))
        unit.line(kControlStyle.field(unit.at(static_cast<int64_t>(at))), "[Identifier] 0x%.2X",
                  *identifier);
}

void AddPacketLengthLine(DecodeUnit& unit, size_t at) {
    if (const auto length = unit.data().be16(at)) {
        const auto first = static_cast<int64_t>(at);
        unit.line(kControlStyle.field(unit.at(first, first + 1)), "[Length] %u (0x%.4X) byte(s)",
                  *length, *length);
    }
}

void AddByteLengthLine(DecodeUnit& unit, const tw::FrameView& data, size_t at) {
    if (const auto length = data.u8(at))
        unit.line(kControlStyle.field(unit.at(static_cast<int64_t>(at))), "[Length] %u byte(s)",
                  *length);
}

void AddControlHeaderLines(DecodeUnit& packet, const char* codeName) {
    const auto code = packet.data().u8(0);
    if (!code)
        return;
    packet.line(kControlStyle.field(packet.at(0)), "[Code] %u (%s)", *code, codeName);
    AddIdentifierLine(packet, 1);
    AddPacketLengthLine(packet, 2);
}

void AddControlOptions(DecodeUnit& unit, const tw::FrameView& options,
                       const char* (*typeName)(uint8_t), ControlOptionLines valueLines) {
    size_t p = 0;
    for (unsigned k = 1; options.size() - p > 1 && !unit.failed(); ++k) {
        const auto option = options.bytes(p, 2);
        const uint8_t type = option[0], length = option[1];
        if (length == 0 || length > options.size() - p)
            return;
        const auto at = static_cast<int64_t>(p);
        unit.line(kControlStyle.subHeading(unit.at(at, at + length - 1)),
                  "--- Option %u ----------------------------", k);
        unit.line(kControlStyle.field(unit.at(at)), "[Type] %u (%s)", type, typeName(type));
        AddByteLengthLine(unit, options, p + 1);
        if (unit.failed())
            return;
        valueLines(unit, options.sub(p, length), at);
        p += length;
    }
}

void AddControlDataBlock(DecodeUnit& unit, const tw::FrameView& run) {
    unit.use([&] { AddDataBlock(unit.ctx(), run, kControlStyle.subHeading(kNoRange)); });
}

ByteRange RangeTo(const DecodeContext& ctx, int64_t last) {
    return last < 0 ? kNoRange : ctx.at(0, last);
}

}  // namespace protodec
