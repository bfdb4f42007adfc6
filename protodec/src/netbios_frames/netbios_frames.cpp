// NetBIOS Frames over IEEE 802.2: UI frames and session (I-format) frames. Fields are low byte
// first.

#include "core/decoders.h"
#include "core/line_makers.h"
#include "netbios_frames/netbios_lines.h"

namespace protodec {
namespace {

constexpr size_t kHeaderLengthField = 2;
constexpr size_t kSessionHeader = 14;

constexpr const Style& kStyle = kNbStyle;

// Bytes first..last, none when the header is empty.
ByteRange headerRange(const DecodeContext& ctx, size_t length) {
    return length ? ctx.at(0, static_cast<int64_t>(length) - 1) : kNoRange;
}

// A header longer than the bytes there are: only the bytes after its length field, dumped.
void dumpAfterLengthField(DecodeContext& ctx, const tw::FrameView& data) {
    AddDataDump(ctx, ctx.handOver(data, kHeaderLengthField));
}

// Each field line of the UI header is left out when the frame ends before its bytes.
bool addUiByteLine(DecodeContext& ctx, const tw::FrameView& data, size_t at, const char* format) {
    const auto value = data.u8(at);
    return !value || AddLine(ctx, kStyle.field(ctx.at(static_cast<int64_t>(at))), format, *value);
}

bool addUiNameLine(DecodeContext& ctx, const tw::FrameView& data, size_t at, const char* format) {
    if (!data.u8(at))
        return true;
    const auto first = static_cast<int64_t>(at);
    return AddLine(ctx, kStyle.field(ctx.at(first, first + 15)), format,
                   NetbiosName(data, at).c_str());
}

}  // namespace

void NetbiosOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kHeaderLengthField))
        return;
    const uint16_t headerLength = *data.le16(0);
    if (data.size() < headerLength) {
        dumpAfterLengthField(ctx, data);
        return;
    }
    AddTitleLine(ctx, kStyle.banner(headerRange(ctx, headerLength)), "NetBIOS [%s] --> [%s]",
                 NetbiosName(data, 28).c_str(), NetbiosName(data, 12).c_str());
    AddHeaderLengthLine(ctx, kStyle.field(ctx.at(0, 1)), headerLength);
    AddDeliminaterLine(ctx, data, 2);
    AddCommandLine(ctx, data, 4);
    if (!addUiByteLine(ctx, data, 5, "[Optional Data1] 0x%.2X"))
        return;
    if (const auto data2 = data.le16(6);
        data2 && !AddLine(ctx, kStyle.field(ctx.at(6, 7)), "[Optional Data2] 0x%.4X", *data2))
        return;
    AddTransmitCorrelatorLine(ctx, data, 8);
    AddResponseCorrelatorLine(ctx, data, 10);
    if (!addUiNameLine(ctx, data, 12, "[Receiver's Name] %s") ||
        !addUiNameLine(ctx, data, 28, "[Sender's Name] %s"))
        return;
    SmbOrDataOutput(ctx, ctx.handOver(data, headerLength));
}

void NetbiosSessionOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kHeaderLengthField))
        return;
    // A header-length field beyond the bytes there are would hand SMB a negative count; such a
    // frame, like one too short for the session header, shows the bytes after the field.
    const uint16_t headerLength = *data.le16(0);
    if (data.size() < headerLength || data.size() < kSessionHeader) {
        dumpAfterLengthField(ctx, data);
        return;
    }
    const uint8_t flags = *data.u8(5);
    const unsigned ack = flags >> 3 & 1u, hasData = flags >> 2 & 1u, noAck = flags >> 1 & 1u;
    const uint8_t remote = *data.u8(12), local = *data.u8(13);
    AddTitleLine(ctx, kStyle.banner(headerRange(ctx, headerLength)),
                 "NetBIOS [%u] --> [%u] [ACK] %u [Data] %u [NoACK] %u", local, remote, ack, hasData,
                 noAck);
    AddHeaderLengthLine(ctx, kStyle.field(ctx.at(0, 1)), headerLength);
    AddDeliminaterLine(ctx, data, 2);
    AddCommandLine(ctx, data, 4);
    if (!AddLine(ctx, kStyle.field(ctx.at(5)), "[Flags] [ACK] %u [Data] %u [NoACK] %u", ack,
                 hasData, noAck))
        return;
    AddTransmitCorrelatorLine(ctx, data, 8);
    AddResponseCorrelatorLine(ctx, data, 10);
    if (!AddLine(ctx, kStyle.field(ctx.at(12)), "[Remote Session No] %u (0x%.2X)", remote,
                 remote) ||
        !AddLine(ctx, kStyle.field(ctx.at(13)), "[Local Session No] %u (0x%.2X)", local, local))
        return;
    SmbOrDataOutput(ctx, ctx.handOver(data, headerLength));
}

}  // namespace protodec
