#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/decoders.h"
#include "core/line_makers.h"
#include "daynumber/daynumber.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kNtpStyle;
constexpr size_t kLongestDumpedMessage = 11;
constexpr size_t kControlHeaderLength = 12;
constexpr size_t kMessageLength = 48;
constexpr uint8_t kControlMode = 6;
constexpr unsigned kLargestPollExponent = 31;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kFractionPerMicrosecond = 4295;

constexpr std::array<const char*, 4> kLeapIndicators = {"No Warning", "+1 Second", "-1 Second",
                                                        "Alarm"};
constexpr std::array<const char*, 8> kModes = {
    "Reserved", "Symmetric Active", "symmetric Passive",   "Client",
    "Servder",  "Broadcast",        "NTP Control Message", "Reserved",
};
constexpr std::array<const char*, 8> kOperations = {
    "reserved",
    "read status",
    "read variables",
    "write variables",
    "read clock variables",
    "write clock variables",
    "set trap address/port",
    "trap response",
};
constexpr const char* kReferenceClocks[] = {
    "LOCAL", "PPS ", "ACTS", "USNO", "PTB ", "TDF ", "DCF ", "MSF ",
    "WWW ",  "WWVB", "WWVH", "CHU ", "LORC", "OMEG", "GPS ", "GOES",
};

const char* stratumName(uint8_t stratum) {
    if (stratum == 0)
        return "Unspecified";
    if (stratum == 1)
        return "Primary Reference";
    return stratum <= 15 ? "Secondary Reference" : "Reserved";
}

bool controlLines(DecodeContext& ctx, const tw::FrameView& data) {
    const uint8_t byte1 = *data.u8(1);
    const unsigned operation = byte1 & 0x1F;
    const uint16_t sequence = *data.be16(2);
    return AddLine(ctx, kStyle.field(ctx.at(1)), "[R] %u [E] %u [M] %u", byte1 >> 7,
                   (byte1 >> 6) & 1, (byte1 >> 5) & 1) &&
           AddLine(ctx, kStyle.field(ctx.at(1)), "[Operation Code] %u (%s)", operation,
                   operation < kOperations.size() ? kOperations[operation] : "reserved") &&
           AddLine(ctx, kStyle.field(ctx.at(2, 3)), "[Sequence] %u (0x%.4X)", sequence, sequence) &&
           AddLine(ctx, kStyle.field(ctx.at(4, 5)), "[Status] 0x%.4X", *data.be16(4)) &&
           AddLine(ctx, kStyle.field(ctx.at(6, 7)), "[Association ID] 0x%.4X", *data.be16(6)) &&
           AddLine(ctx, kStyle.field(ctx.at(8, 9)), "[Offset] 0x%.4X", *data.be16(8)) &&
           AddLine(ctx, kStyle.field(ctx.at(10, 11)), "[Count] %u", *data.be16(10));
}

bool referenceClockLine(DecodeContext& ctx, const tw::FrameView& data) {
    constexpr const char* kLabel = "[Reference Clock Identifier]";
    uint8_t id[4];
    data.copy(12, id, sizeof id);
    char text[5] = {};
    std::memcpy(text, id, sizeof id);
    const LineAttrs attrs = kStyle.field(ctx.at(12, 15));
    if (text[0] == '\0')
        return AddLine(ctx, attrs, "%s Unspecified", kLabel);
    for (const char* clock : kReferenceClocks) {
        if (std::strcmp(text, clock) == 0)
            return AddLine(ctx, attrs, "%s %s", kLabel, text);
    }
    return AddLine(ctx, attrs, "%s %u.%u.%u.%u", kLabel, id[0], id[1], id[2], id[3]);
}

bool AddNtpTimestampLine(DecodeContext& ctx, const tw::FrameView& data, const char* label,
                         size_t at) {
    const uint32_t seconds = *data.be32(at);
    const uint32_t fraction = *data.be32(at + 4);
    const LineAttrs attrs =
        kStyle.field(ctx.at(static_cast<int64_t>(at), static_cast<int64_t>(at) + 7));
    if (seconds == 0 && fraction == 0)
        return AddLine(ctx, attrs, "%s 0000/00/00 00:00:00.0", label);
    int year = 0, month = 0, day = 0;
    gdate_daytodmy(gdate_dmytoday(1900, 1, 1) + static_cast<int>(seconds / kSecondsPerDay), &year,
                   &month, &day);
    const uint32_t time = seconds % kSecondsPerDay;
    return AddLine(ctx, attrs, "%s %u/%.2u/%.2u %.2u:%.2u:%.2u.%u", label,
                   static_cast<unsigned>(year), static_cast<unsigned>(month),
                   static_cast<unsigned>(day), time / 3600, time / 60 % 60, time % 60,
                   fraction / kFractionPerMicrosecond);
}

bool messageLines(DecodeContext& ctx, const tw::FrameView& data) {
    const uint8_t stratum = *data.u8(1);
    const uint8_t poll = *data.u8(2);
    const uint8_t precision = *data.u8(3);
    const auto exponent = static_cast<int8_t>(precision);
    const uint32_t interval = uint32_t{1} << std::min<unsigned>(poll, kLargestPollExponent);
    if (!AddLine(ctx, kStyle.field(ctx.at(1)), "[Stratum] %u (%s)", stratum,
                 stratumName(stratum)) ||
        !AddLine(ctx, kStyle.field(ctx.at(2)), "[Poll] %u (%u second(s))", poll, interval) ||
        !AddLine(ctx, kStyle.field(ctx.at(3)), "[Precision] 0x%.2X (%f second(s))", precision,
                 exponent < 0 ? std::ldexp(1.0, exponent) : 1.0) ||
        !AddLine(ctx, kStyle.field(ctx.at(4, 7)), "[Synchronizing Distance] 0x%.8X",
                 *data.be32(4)) ||
        !AddLine(ctx, kStyle.field(ctx.at(8, 11)), "[Estimated Drift Rate] 0x%.8X",
                 *data.be32(8)) ||
        !referenceClockLine(ctx, data))
        return false;
    return AddNtpTimestampLine(ctx, data, "[Reference Timestamp]", 16) &&
           AddNtpTimestampLine(ctx, data, "[Originate Timestamp]", 24) &&
           AddNtpTimestampLine(ctx, data, "[Receive Timestamp]", 32) &&
           AddNtpTimestampLine(ctx, data, "[Transmit Timestamp]", 40);
}

}  // namespace

void NtpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() <= kLongestDumpedMessage) {
        AddDataDump(ctx, data);
        return;
    }
    const uint8_t first = *data.u8(0);
    const unsigned mode = first & 7;
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kStyle.banner(ctx.rangeOf(data)), "NTP Message");
    if (!AddLine(ctx, kStyle.field(ctx.at(0)), "[LI] %u (%s)", first >> 6,
                 kLeapIndicators[first >> 6]) ||
        !AddLine(ctx, kStyle.field(ctx.at(0)), "[Version] %u", (first >> 3) & 7) ||
        !AddLine(ctx, kStyle.field(ctx.at(0)), "[Mode] %u (%s)", mode, kModes[mode]))
        return;
    if (mode == kControlMode) {
        if (controlLines(ctx, data))
            AddDataDump(ctx, ctx.handOver(data, kControlHeaderLength));
        return;
    }
    if (data.size() < kMessageLength)
        return;
    if (messageLines(ctx, data))
        AddDataDump(ctx, ctx.handOver(data, kMessageLength));
}

}  // namespace protodec
