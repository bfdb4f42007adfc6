#include "core/decoders.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "netbios/name_service_lines.h"

namespace protodec {
namespace {

constexpr size_t kHeaderLength = 4;
constexpr uint8_t kSessionRequest = 0x81;
constexpr size_t kEncodedName = 34;  // length byte, 32 bytes, terminating label

}  // namespace

void NbssOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kHeaderLength)
        return;
    const uint8_t type = *data.u8(0);
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kNbtStyle.banner(ctx.at(0, 3)), "NetBIOS Session Service");
    if (!AddLine(ctx, kNbtStyle.field(ctx.at(0)), "[Type] %u %s", type,
                 NickNameText(LookupName(NbssTypeNameTable, type, uint8_t{0xFF})).c_str()) ||
        !AddLine(ctx, kNbtStyle.field(ctx.at(1)), "[Flags] %u", *data.u8(1)))
        return;
    AddDataLengthLine(ctx, kNbtStyle.field(ctx.at(2, 3)), *data.be16(2));
    const tw::FrameView rest = ctx.handOver(data, kHeaderLength);
    if (type != kSessionRequest) {
        NbtSmbOrDataOutput(ctx, rest);
        return;
    }
    const tw::FrameView called = rest.sub(0, kEncodedName);
    const tw::FrameView calling = rest.sub(kEncodedName, kEncodedName);
    if (AddNetbiosNameLine(ctx, called, "[CALLED NAME] ", ctx.rangeOf(called)))
        AddNetbiosNameLine(ctx, calling, "[CALLING NAME] ", ctx.rangeOf(calling));
}

}  // namespace protodec
