// NetBIOS Frames over IEEE 802.2: UI frames and session (I-format) frames. Fields are low byte
// first.

#include "core/line_makers.h"
#include "dispatch/decoders.h"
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
void uiByteLine(DecodeUnit& nb, size_t at, const char* format) {
    if (const auto value = nb.data().u8(at))
        nb.line(kStyle.field(nb.at(static_cast<int64_t>(at))), format, *value);
}

void uiNameLine(DecodeUnit& nb, size_t at, const char* format) {
    if (!nb.data().u8(at))
        return;
    const auto first = static_cast<int64_t>(at);
    nb.line(kStyle.field(nb.at(first, first + 15)), format, NetbiosName(nb.data(), at).c_str());
}

}  // namespace

void NetbiosOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kHeaderLengthField))
        return;
    DecodeUnit nb(ctx, data);
    const uint16_t headerLength = nb.le16(0);
    if (data.size() < headerLength) {
        dumpAfterLengthField(ctx, data);
        return;
    }
    nb.title(kStyle.banner(headerRange(ctx, headerLength)), "NetBIOS [%s] --> [%s]",
             NetbiosName(data, 28).c_str(), NetbiosName(data, 12).c_str());
    nb.use([&] { AddHeaderLengthLine(ctx, kStyle.field(nb.at(0, 1)), headerLength); });
    AddDeliminaterLine(nb, 2);
    AddCommandLine(nb, 4);
    uiByteLine(nb, 5, "[Optional Data1] 0x%.2X");
    if (const auto data2 = data.le16(6))
        nb.line(kStyle.field(nb.at(6, 7)), "[Optional Data2] 0x%.4X", *data2);
    AddTransmitCorrelatorLine(nb, 8);
    AddResponseCorrelatorLine(nb, 10);
    uiNameLine(nb, 12, "[Receiver's Name] %s");
    uiNameLine(nb, 28, "[Sender's Name] %s");
    if (!nb.failed())
        SmbOrDataOutput(ctx, ctx.handOver(data, headerLength));
}

void NetbiosSessionOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kHeaderLengthField))
        return;
    DecodeUnit nb(ctx, data);
    // A header-length field beyond the bytes there are would hand SMB a negative count; such a
    // frame, like one too short for the session header, shows the bytes after the field.
    const uint16_t headerLength = nb.le16(0);
    if (data.size() < headerLength || data.size() < kSessionHeader) {
        dumpAfterLengthField(ctx, data);
        return;
    }
    const uint8_t flags = nb.u8(5);
    const unsigned ack = flags >> 3 & 1u, hasData = flags >> 2 & 1u, noAck = flags >> 1 & 1u;
    const uint8_t remote = nb.u8(12), local = nb.u8(13);
    nb.title(kStyle.banner(headerRange(ctx, headerLength)),
             "NetBIOS [%u] --> [%u] [ACK] %u [Data] %u [NoACK] %u", local, remote, ack, hasData,
             noAck);
    nb.use([&] { AddHeaderLengthLine(ctx, kStyle.field(nb.at(0, 1)), headerLength); });
    AddDeliminaterLine(nb, 2);
    AddCommandLine(nb, 4);
    nb.line(kStyle.field(nb.at(5)), "[Flags] [ACK] %u [Data] %u [NoACK] %u", ack, hasData, noAck);
    AddTransmitCorrelatorLine(nb, 8);
    AddResponseCorrelatorLine(nb, 10);
    nb.line(kStyle.field(nb.at(12)), "[Remote Session No] %u (0x%.2X)", remote, remote);
    nb.line(kStyle.field(nb.at(13)), "[Local Session No] %u (0x%.2X)", local, local);
    if (!nb.failed())
        SmbOrDataOutput(ctx, ctx.handOver(data, headerLength));
}

}  // namespace protodec
