#include "classifier_steps.h"
#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "dispatch/dispatch.h"
#include "names/nick_names.h"

namespace protodec {
namespace {

constexpr size_t kMacHeader = 12;  // the two addresses before the type/length field
constexpr size_t kEthernetHeader = 14;
constexpr size_t kLlcHeader = 17;
constexpr size_t kLlcTwoByteControlHeader = 18;
constexpr size_t kSnapHeader = 22;
constexpr size_t kKindBytes = 17;  // what the frame kind is decided from
constexpr uint16_t kLargestLength = 1500;
constexpr uint8_t kUnnumberedInformation = 3;

constexpr const Style& kStyle = kDataLinkStyle;

void openHeader(DecodeUnit& link, const char* title, ByteRange range) {
    link.separator();
    link.title(kStyle.banner(range), "%s", title);
}

void Ieee8023Output(DecodeContext& ctx, tw::FrameView frame) {
    DecodeUnit link(ctx, frame);
    openHeader(link, "Data Link [IEEE802.3]", link.at(12, 13));
    link.line(kStyle.field(link.at(12, 13)), "[Frame Type] IEEE802.3");
    link.use([&] { AddFrameLengthLine(ctx, kStyle.field(link.at(12, 13)), link.be16(12)); });
    if (link.failed() || frame.size() < kEthernetHeader)
        return;
    const bool ipx = frame.u8(14) == 0xFF && frame.u8(15) == 0xFF;
    const tw::FrameView rest = ctx.handOver(frame, kEthernetHeader);
    if (ipx)
        IpxOutput(ctx, rest);
    else
        AddDataDump(ctx, rest);
}

void LlcOutput(DecodeContext& ctx, tw::FrameView frame, uint8_t dsap, uint8_t ssap) {
    DecodeUnit link(ctx, frame);
    openHeader(link, "Data Link [IEEE802.2(LLC)]", link.at(12, 16));
    link.line(kStyle.field(link.at(12, 16)), "[Frame Type] IEEE802.2(LLC)");
    link.use([&] { AddFrameLengthLine(ctx, kStyle.field(link.at(12, 13)), link.be16(12)); });
    const auto control = frame.u8(16);
    if (link.failed() || !control)
        return;
    const bool unnumbered = *control == kUnnumberedInformation;
    const bool named = unnumbered || !(*control & 1);
    const NickText sapName = named ? SapNickText(dsap, ssap) : NickText();
    link.line(kStyle.field(link.at(14, 16)),
              "[LLC] [DSAP] 0x%.2X [SSAP] 0x%.2X [Control] 0x%.2X %s", dsap, ssap, *control,
              sapName.c_str());
    if (link.failed() || frame.size() < kLlcHeader)
        return;
    const bool sameSaps = dsap == ssap;
    if (unnumbered && sameSaps && (dsap == 0x06 || dsap == 0xE0 || dsap == 0xF0)) {
        const tw::FrameView rest = ctx.handOver(frame, kLlcHeader);
        if (dsap == 0x06)
            IpOutput(ctx, rest);
        else if (dsap == 0xE0)
            IpxOutput(ctx, rest);
        else
            NetbiosOutput(ctx, rest);
    } else if (!(*control & 1) && dsap == 0xF0 && ssap == 0xF0) {
        NetbiosSessionOutput(ctx, ctx.handOver(frame, kLlcTwoByteControlHeader));
    } else {
        AddDataDump(ctx, ctx.handOver(frame, kLlcHeader));
    }
}

void SnapOutput(DecodeContext& ctx, tw::FrameView frame) {
    DecodeUnit link(ctx, frame);
    openHeader(link, "Data Link [IEEE802.2(SNAP)]", link.at(12, 21));
    link.line(kStyle.field(link.at(12, 21)), "[Frame Type] IEEE802.2(SNAP)");
    uint8_t organization[3];
    if (frame.copy(17, organization, sizeof organization))
        link.line(kStyle.field(link.at(17, 19)), "[Organaization Code] 0x%.2X 0x%.2X 0x%.2X",
                  organization[0], organization[1], organization[2]);
    const auto etherType = frame.be16(20);
    if (link.failed() || !etherType)
        return;
    link.line(kStyle.field(link.at(20, 21)), "[Protocol Type] 0x%.4X %s", *etherType,
              EtherTypeNickText(*etherType).c_str());
    if (!link.failed())
        EtherTypeOutput(ctx, ctx.handOver(frame, kSnapHeader), *etherType);
}

void EthernetOutput(DecodeContext& ctx, tw::FrameView frame) {
    DecodeUnit link(ctx, frame);
    openHeader(link, "Data Link [Ethernet_II]", link.at(12, 13));
    link.line(kStyle.field(link.at(12, 13)), "[Frame Type] Ethernet_II");
    const auto etherType = frame.be16(12);
    if (link.failed() || !etherType)
        return;
    link.line(kStyle.field(link.at(12, 13)), "[Protocol Type] 0x%.4X %s", *etherType,
              EtherTypeNickText(*etherType).c_str());
    if (!link.failed())
        EtherTypeOutput(ctx, ctx.handOver(frame, kEthernetHeader), *etherType);
}

}  // namespace

void DataLinkOutput(DecodeContext& ctx, tw::FrameView frame) {
    // Below 17 bytes the kind cannot be told, except that of an Ethernet II frame; the bytes
    // after the addresses are dumped.
    if (frame.size() < kKindBytes) {
        if (const auto type = frame.be16(12); type && *type > kLargestLength)
            EthernetOutput(ctx, frame);
        else
            AddDataDump(ctx, ctx.handOver(frame, kMacHeader));
        return;
    }
    uint8_t ssap = 0, dsap = 0;
    switch (frameKindOf(frame.sub(0, kKindBytes), ssap, dsap)) {
        case FRAME_IEEE8023:
            Ieee8023Output(ctx, frame);
            break;
        case FRAME_IEEE8022_SNAP:
            SnapOutput(ctx, frame);
            break;
        case FRAME_ETHERNET_II:
            EthernetOutput(ctx, frame);
            break;
        default:
            LlcOutput(ctx, frame, dsap, ssap);
            break;
    }
}

}  // namespace protodec
