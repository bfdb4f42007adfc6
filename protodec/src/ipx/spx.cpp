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

bool addConnectionControl(DecodeContext& ctx, uint8_t control) {
    if (!AddLine(ctx, kStyle.subHeading(ctx.at(0)), "[Connection Control] 0x%.2X", control))
        return false;
    for (const Bit& b : kConnectionControlBits) {
        if (!AddLine(ctx, kStyle.detail(ctx.at(0)), b.format, control >> b.bit & 1u))
            return false;
    }
    return true;
}

}  // namespace

void SpxOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kSpxHeader))
        return;
    const uint8_t control = *data.u8(0);
    const size_t extent = headerExtent(control);
    if (data.size() <= extent)
        return;
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, static_cast<int64_t>(extent))), "SPX/SPX2 Header");
    const uint8_t datastream = *data.u8(1);
    const uint16_t source = *data.be16(2), destination = *data.be16(4);
    const uint16_t acknowledge = *data.be16(8), allocation = *data.be16(10);
    if (!addConnectionControl(ctx, control) ||
        !AddLine(ctx, kStyle.field(ctx.at(1)), "[Datastream Type] 0x%.2X %s", datastream,
                 datastreamTypeName(datastream)) ||
        !AddLine(ctx, kStyle.field(ctx.at(2, 3)), "[Souce Connection ID] %u (0x%.4X)", source,
                 source) ||
        !AddLine(ctx, kStyle.field(ctx.at(4, 5)), "[Destination Connection ID] %u (0x%.4X)",
                 destination, destination))
        return;
    AddSequenceNoLine(ctx, kStyle.field(ctx.at(6, 7)), *data.be16(6));
    if (!AddLine(ctx, kStyle.field(ctx.at(8, 9)), "[Acknowledgement No] %u (0x%.4X)", acknowledge,
                 acknowledge) ||
        !AddLine(ctx, kStyle.field(ctx.at(10, 11)), "[Allocation No] %u", allocation))
        return;
    if (data.size() <= 13) {
        AddDataDump(ctx, ctx.handOver(data, kSpxHeader));
        return;
    }
    size_t header = kSpxHeader;
    if (control == kExtendedAck || control == kNegotiateSize) {
        const uint16_t value = *data.be16(12);
        if (!AddLine(ctx, kStyle.field(ctx.at(12, 13)),
                     control == kExtendedAck ? "[Extended ACK No.] %u (0x%.4X)"
                                             : "[Negotiate Size] %u (0x%.4X)",
                     value, value))
            return;
        header = kSpx2Header;
    }
    AddDataDump(ctx, ctx.handOver(data, header));
}

}  // namespace protodec
