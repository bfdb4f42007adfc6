#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "daynumber/daynumber.h"
#include "dispatch/decoders.h"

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

void controlLines(DecodeUnit& ntp) {
    const uint8_t byte1 = ntp.u8(1);
    const unsigned operation = byte1 & 0x1F;
    const uint16_t sequence = ntp.be16(2);
    ntp.line(kStyle.field(ntp.at(1)), "[R] %u [E] %u [M] %u", byte1 >> 7, (byte1 >> 6) & 1,
             (byte1 >> 5) & 1);
    ntp.line(kStyle.field(ntp.at(1)), "[Operation Code] %u (%s)", operation,
             operation < kOperations.size() ? kOperations[operation] : "reserved");
    ntp.line(kStyle.field(ntp.at(2, 3)), "[Sequence] %u (0x%.4X)", sequence, sequence);
    ntp.line(kStyle.field(ntp.at(4, 5)), "[Status] 0x%.4X", ntp.be16(4));
    ntp.line(kStyle.field(ntp.at(6, 7)), "[Association ID] 0x%.4X", ntp.be16(6));
    ntp.line(kStyle.field(ntp.at(8, 9)), "[Offset] 0x%.4X", ntp.be16(8));
    ntp.line(kStyle.field(ntp.at(10, 11)), "[Count] %u", ntp.be16(10));
}

void referenceClockLine(DecodeUnit& ntp) {
    constexpr const char* kLabel = "[Reference Clock Identifier]";
    uint8_t id[4] = {};
    ntp.data().copy(12, id, sizeof id);
    char text[5] = {};
    std::memcpy(text, id, sizeof id);
    const LineAttrs attrs = kStyle.field(ntp.at(12, 15));
    if (text[0] == '\0') {
        ntp.line(attrs, "%s Unspecified", kLabel);
        return;
    }
    for (const char* clock : kReferenceClocks) {
        if (std::strcmp(text, clock) == 0) {
            ntp.line(attrs, "%s %s", kLabel, text);
            return;
        }
    }
    ntp.line(attrs, "%s %u.%u.%u.%u", kLabel, id[0], id[1], id[2], id[3]);
}

void timestampLine(DecodeUnit& ntp, const char* label, size_t at) {
    const uint32_t seconds = ntp.be32(at);
    const uint32_t fraction = ntp.be32(at + 4);
    const LineAttrs attrs =
        kStyle.field(ntp.at(static_cast<int64_t>(at), static_cast<int64_t>(at) + 7));
    if (seconds == 0 && fraction == 0) {
        ntp.line(attrs, "%s 0000/00/00 00:00:00.0", label);
        return;
    }
    int year = 0, month = 0, day = 0;
    gdate_daytodmy(gdate_dmytoday(1900, 1, 1) + static_cast<int>(seconds / kSecondsPerDay), &year,
                   &month, &day);
    const uint32_t time = seconds % kSecondsPerDay;
    // Six digits, zero-filled: the text after the dot is the microseconds it claims.
    ntp.line(attrs, "%s %u/%.2u/%.2u %.2u:%.2u:%.2u.%06u", label, static_cast<unsigned>(year),
             static_cast<unsigned>(month), static_cast<unsigned>(day), time / 3600, time / 60 % 60,
             time % 60, fraction / kFractionPerMicrosecond);
}

void messageLines(DecodeUnit& ntp) {
    const uint8_t stratum = ntp.u8(1);
    const uint8_t poll = ntp.u8(2);
    const uint8_t precision = ntp.u8(3);
    const auto exponent = static_cast<int8_t>(precision);
    const uint32_t interval = uint32_t{1} << std::min<unsigned>(poll, kLargestPollExponent);
    ntp.line(kStyle.field(ntp.at(1)), "[Stratum] %u (%s)", stratum, stratumName(stratum));
    ntp.line(kStyle.field(ntp.at(2)), "[Poll] %u (%u second(s))", poll, interval);
    ntp.line(kStyle.field(ntp.at(3)), "[Precision] 0x%.2X (%f second(s))", precision,
             exponent < 0 ? std::ldexp(1.0, exponent) : 1.0);
    ntp.line(kStyle.field(ntp.at(4, 7)), "[Synchronizing Distance] 0x%.8X", ntp.be32(4));
    ntp.line(kStyle.field(ntp.at(8, 11)), "[Estimated Drift Rate] 0x%.8X", ntp.be32(8));
    referenceClockLine(ntp);
    timestampLine(ntp, "[Reference Timestamp]", 16);
    timestampLine(ntp, "[Originate Timestamp]", 24);
    timestampLine(ntp, "[Receive Timestamp]", 32);
    timestampLine(ntp, "[Transmit Timestamp]", 40);
}

}  // namespace

void NtpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() <= kLongestDumpedMessage) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit ntp(ctx, data);
    const uint8_t first = ntp.u8(0);
    const unsigned mode = first & 7;
    ntp.separator();
    ctx.markInnermost();
    ntp.title(kStyle.banner(ctx.rangeOf(data)), "NTP Message");
    ntp.line(kStyle.field(ntp.at(0)), "[LI] %u (%s)", first >> 6, kLeapIndicators[first >> 6]);
    ntp.line(kStyle.field(ntp.at(0)), "[Version] %u", (first >> 3) & 7);
    ntp.line(kStyle.field(ntp.at(0)), "[Mode] %u (%s)", mode, kModes[mode]);
    if (ntp.failed())
        return;
    if (mode == kControlMode) {
        controlLines(ntp);
        if (!ntp.failed())
            AddDataDump(ctx, ctx.handOver(data, kControlHeaderLength));
        return;
    }
    if (data.size() < kMessageLength)
        return;
    messageLines(ntp);
    if (!ntp.failed())
        AddDataDump(ctx, ctx.handOver(data, kMessageLength));
}

}  // namespace protodec
