#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "ipx/ipx_decoders.h"

namespace protodec {
namespace {

constexpr size_t kSpxHeader = 12, kSpx2Header = 14;
constexpr uint8_t kExtendedAck = 0x08, kNegotiateSize = 0x04;

constexpr const Style& kStyle = kSpxStyle;

struct Bit {
    int bit;
    const char* format;
};
constexpr Bit kConnectionControlBits[] = {
    {7, "    [bit7] System Packete = %u"}, {6, "    [bit6] Acknowledgment Required = %u"},
    {5, "    [bit5] Attention = %u"},      {4, "    [bit4] End-of-Message = %u"},
    {3, "    [bit3] SPX2 = %u"},           {2, "    [bit2] Size = %u"},
};

const char* datastreamTypeName(uint8_t type) {
    switch (type) {
        case 0xFC:
            return " (Sequence Request)";
        case 0xFD:
            return " (Sequence Acknowledgement)";
        case 0xFE:
            return " (End-of-Connection)";
        case 0xFF:
            return " (End-of-Connection Acknowledgement)";
        default:
            return "";
    }
}

// Only the exact control values select the extended field; other bits set mean none.
size_t headerExtent(uint8_t connectionControl) {
    if (connectionControl == kExtendedAck)
        return 13;
    if (connectionControl == kNegotiateSize)
        return 15;
    return 11;
}

void connectionControlLines(DecodeUnit& spx, uint8_t control) {
    spx.line(kStyle.subHeading(spx.at(0)), "[Connection Control] 0x%.2X", control);
    for (const Bit& b : kConnectionControlBits)
        spx.line(kStyle.detail(spx.at(0)), b.format, control >> b.bit & 1u);
}

}  // namespace

void SpxOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kSpxHeader))
        return;
    DecodeUnit spx(ctx, data);
    const uint8_t control = spx.u8(0);
    const size_t extent = headerExtent(control);
    if (data.size() <= extent)
        return;
    spx.title(kStyle.banner(spx.at(0, static_cast<int64_t>(extent))), "SPX/SPX2 Header");
    const uint8_t datastream = spx.u8(1);
    const uint16_t source = spx.be16(2), destination = spx.be16(4);
    const uint16_t acknowledge = spx.be16(8), allocation = spx.be16(10);
    connectionControlLines(spx, control);
    spx.line(kStyle.field(spx.at(1)), "[Datastream Type] 0x%.2X %s", datastream,
             datastreamTypeName(datastream));
    spx.line(kStyle.field(spx.at(2, 3)), "[Souce Connection ID] %u (0x%.4X)", source, source);
    spx.line(kStyle.field(spx.at(4, 5)), "[Destination Connection ID] %u (0x%.4X)", destination,
             destination);
    spx.use([&] { AddSequenceNoLine(ctx, kStyle.field(spx.at(6, 7)), spx.be16(6)); });
    spx.line(kStyle.field(spx.at(8, 9)), "[Acknowledgement No] %u (0x%.4X)", acknowledge,
             acknowledge);
    spx.line(kStyle.field(spx.at(10, 11)), "[Allocation No] %u", allocation);
    if (spx.failed())
        return;
    if (data.size() <= 13) {
        AddDataDump(ctx, ctx.handOver(data, kSpxHeader));
        return;
    }
    size_t header = kSpxHeader;
    if (control == kExtendedAck || control == kNegotiateSize) {
        const uint16_t value = spx.be16(12);
        spx.line(kStyle.field(spx.at(12, 13)),
                 control == kExtendedAck ? "[Extended ACK No.] %u (0x%.4X)"
                                         : "[Negotiate Size] %u (0x%.4X)",
                 value, value);
        if (spx.failed())
            return;
        header = kSpx2Header;
    }
    AddDataDump(ctx, ctx.handOver(data, header));
}

}  // namespace protodec
