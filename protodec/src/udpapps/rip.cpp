#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "dispatch/decoders.h"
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

// The entry at message position `at`, which is also the current offset.
void entryLines(DecodeUnit& rip, size_t at, unsigned number, size_t entries) {
    if (entries > 1)
        rip.line(kStyle.field(rip.at(0, 19)), "--- Routing Information %u ---------------", number);
    const uint16_t family = rip.be16(at);
    const uint32_t metric = rip.be32(at + 16);
    rip.line(kStyle.field(rip.at(0, 1)), "[IP Address] %u %s", family,
             family == kIpFamily ? "(IP)" : "");
    rip.use([&] {
        AddIpAddressLine(rip.ctx(), kStyle.field(rip.at(4, 7)), rip.data().sub(at + 4, 4));
    });
    rip.line(kStyle.field(rip.at(16, 19)), "[metric] %u%s", metric,
             metric == kInfinity ? " (Infinity)" : "");
}

}  // namespace

void RipOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() <= kLongestDumpedMessage) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit rip(ctx, data);
    const size_t entries = (data.size() - kHeaderLength) / kEntryLength;
    const uint8_t command = rip.u8(0);
    rip.separator();
    ctx.markInnermost();
    rip.title(kStyle.banner(ctx.at(0, static_cast<int64_t>(kEntryLength * entries) + 3)),
              "RIP Packet [Number Of Routing Information] %u", static_cast<unsigned>(entries));
    rip.line(kStyle.field(ctx.at(0)), "[Command] %u %s", command, commandName(command));
    rip.line(kStyle.field(ctx.at(1)), "[Version] %u", rip.u8(1));
    tw::FrameView rest = ctx.handOver(data, kHeaderLength);
    for (unsigned i = 1; rest.size() >= kEntryLength && !rip.failed(); ++i) {
        entryLines(rip, kHeaderLength + kEntryLength * (i - 1), i, entries);
        rest = ctx.handOver(rest, kEntryLength);
    }
}

}  // namespace protodec
