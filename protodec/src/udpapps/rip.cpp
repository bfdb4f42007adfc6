#include "core/decoders.h"
#include "core/line_makers.h"
#include "netbios/name_service_lines.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kRipStyle;
constexpr size_t kHeaderLength = 4;
constexpr size_t kEntryLength = 20;
constexpr size_t kLongestDumpedMessage = 23;
constexpr uint16_t kIpFamily = 2;
constexpr uint32_t kInfinity = 16;

const char* commandName(uint8_t command) {
    return command == 1 ? "(Request)" : command == 2 ? "(Response)" : "";
}

bool entryLines(DecodeContext& ctx, const tw::FrameView& entry, unsigned number, size_t entries) {
    if (entries > 1 && !AddLine(ctx, kStyle.field(ctx.at(0, 19)),
                                "--- Routing Information %u ---------------", number))
        return false;
    const uint16_t family = *entry.be16(0);
    const uint32_t metric = *entry.be32(16);
    if (!AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[IP Address] %u %s", family,
                 family == kIpFamily ? "(IP)" : ""))
        return false;
    AddIpAddressLine(ctx, kStyle.field(ctx.at(4, 7)), entry.sub(4, 4));
    return AddLine(ctx, kStyle.field(ctx.at(16, 19)), "[metric] %u%s", metric,
                   metric == kInfinity ? " (Infinity)" : "");
}

}  // namespace

void RipOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() <= kLongestDumpedMessage) {
        AddDataDump(ctx, data);
        return;
    }
    const size_t entries = (data.size() - kHeaderLength) / kEntryLength;
    const uint8_t command = *data.u8(0);
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, static_cast<int64_t>(kEntryLength * entries) + 3)),
                 "RIP Packet [Number Of Routing Information] %u", static_cast<unsigned>(entries));
    if (!AddLine(ctx, kStyle.field(ctx.at(0)), "[Command] %u %s", command, commandName(command)) ||
        !AddLine(ctx, kStyle.field(ctx.at(1)), "[Version] %u", *data.u8(1)))
        return;
    tw::FrameView rest = ctx.handOver(data, kHeaderLength);
    for (unsigned i = 1; rest.size() >= kEntryLength; ++i) {
        if (!entryLines(ctx, rest, i, entries))
            return;
        rest = ctx.handOver(rest, kEntryLength);
    }
}

}  // namespace protodec
