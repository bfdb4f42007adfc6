// NetBIOS over IPX: the directed datagram and the session messages.

#include "core/line_makers.h"
#include "netbios_frames/netbios_lines.h"
#include "netbios_frames/nw_netbios.h"
#include "netbios_frames/nw_netbios_lines.h"

namespace protodec {
namespace {

constexpr size_t kDatagramHeader = 34, kSessionDataHeader = 18, kSessionEndHeader = 6;

constexpr const Style& kStyle = kNbStyle;

struct WordField {
    int64_t at;
    const char* format;
};
constexpr WordField kSessionDataFields[] = {
    {6, "[Sequence No.] %u (0x%.4X)"},      {8, "[Total Length] %u (0x%.4X) byte(s)"},
    {10, "[Offset] %u (0x%.4X)"},           {12, "[Data length] %u (0x%.4X) byte(s)"},
    {14, "[ACK Sequence No.] %u (0x%.4X)"}, {16, "[Bytes Received] %u (0x%.4X) byte(s)"},
};

void sessionEndOutput(DecodeContext& ctx, const tw::FrameView& data, const char* title) {
    if (!StartInnermostHeader(ctx, data, kSessionEndHeader))
        return;
    DecodeUnit nb(ctx, data);
    nb.title(kStyle.banner(nb.at(0, 5)), "%s", title);
    AddConnectionControlLines(nb);
    AddDataStreamTypeLine(nb, 1);
    AddConnectionIdLines(nb);
}

}  // namespace

void NwDatagramOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kDatagramHeader))
        return;
    DecodeUnit nb(ctx, data);
    nb.title(kStyle.banner(nb.at(0, 33)), "NetBIOS Directed Datagram");
    AddDataStreamTypeLine(nb, 1);
    nb.line(kStyle.field(nb.at(2, 17)), "[Sender's Name] %s", NetbiosName(data, 2).c_str());
    nb.line(kStyle.field(nb.at(18, 33)), "[Receiver's Name] %s", NetbiosName(data, 18).c_str());
    if (!nb.failed())
        SmbOrDataOutput(ctx, ctx.handOver(data, kDatagramHeader));
}

void NwSessionDataOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kSessionDataHeader))
        return;
    DecodeUnit nb(ctx, data);
    nb.title(kStyle.banner(nb.at(0, 17)), "NetBIOS Session Data [%u] --> [%u]", nb.le16(2),
             nb.le16(4));
    AddConnectionControlLines(nb);
    AddDataStreamTypeLine(nb, 1);
    AddConnectionIdLines(nb);
    for (const WordField& field : kSessionDataFields) {
        const uint16_t value = nb.le16(static_cast<size_t>(field.at));
        nb.line(kStyle.field(nb.at(field.at, field.at + 1)), field.format, value, value);
    }
    if (!nb.failed())
        SmbOrDataOutput(ctx, ctx.handOver(data, kSessionDataHeader));
}

void NwSessionEndOutput(DecodeContext& ctx, tw::FrameView data) {
    sessionEndOutput(ctx, data, "NetBIOS Session End");
}

void NwSessionEndAckOutput(DecodeContext& ctx, tw::FrameView data) {
    sessionEndOutput(ctx, data, "NetBIOS Session End ACK");
}

}  // namespace protodec
