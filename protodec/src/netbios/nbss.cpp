#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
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
    DecodeUnit nbss(ctx, data);
    const uint8_t type = nbss.u8(0);
    nbss.separator();
    ctx.markInnermost();
    nbss.title(kNbtStyle.banner(nbss.at(0, 3)), "NetBIOS Session Service");
    nbss.line(kNbtStyle.field(nbss.at(0)), "[Type] %u %s", type,
              NickNameText(LookupName(NbssTypeNameTable, type, uint8_t{0xFF})).c_str());
    nbss.line(kNbtStyle.field(nbss.at(1)), "[Flags] %u", nbss.u8(1));
    nbss.use([&] { AddDataLengthLine(ctx, kNbtStyle.field(nbss.at(2, 3)), nbss.be16(2)); });
    if (nbss.failed())
        return;
    const tw::FrameView rest = ctx.handOver(data, kHeaderLength);
    if (type != kSessionRequest) {
        NbtSmbOrDataOutput(ctx, rest);
        return;
    }
    const tw::FrameView called = rest.sub(0, kEncodedName);
    const tw::FrameView calling = rest.sub(kEncodedName, kEncodedName);
    nbss.use([&] { AddNetbiosNameLine(ctx, called, "[CALLED NAME] ", ctx.rangeOf(called)); });
    nbss.use([&] { AddNetbiosNameLine(ctx, calling, "[CALLING NAME] ", ctx.rangeOf(calling)); });
}

}  // namespace protodec
