// The exported entry points. Nothing thrown inside the decoder leaves the library: a failure
// keeps the lines made so far and returns 0.

#include <ctime>

#include "core/aliases.h"
#include "core/decode_context.h"
#include "core/decode_unit.h"
#include "core/hex_lines.h"
#include "core/line_makers.h"
#include "core/line_store.h"
#include "daynumber/daynumber.h"
#include "dispatch/decoders.h"
#include "dispatch/entry_points.h"

namespace protodec {
namespace {

// PacketTime::timeHigh up to this value counts days since 1 January 1997.
constexpr uint32_t kLastDayForm = 0x100000;
constexpr size_t kMacLength = 6;

bool addTimeLine(DecodeContext& ctx, uint32_t timeHigh, uint32_t timeLow) {
    const LineAttrs attrs = kMacStyle.field(kNoRange);
    if (timeHigh <= kLastDayForm) {
        int year = 0, month = 0, day = 0;
        gdate_daytodmy(gdate_dmytoday(1997, 1, 1) + static_cast<int>(timeHigh), &year, &month,
                       &day);
        return AddLine(ctx, attrs, "[Time] %.2u/%.2u/%u %.2u:%.2u:%.2u.%.3u",
                       static_cast<unsigned>(month), static_cast<unsigned>(day),
                       static_cast<unsigned>(year), timeLow / 3600000 % 24, timeLow / 60000 % 60,
                       timeLow / 1000 % 60, timeLow % 1000);
    }
    const std::time_t seconds = timeHigh;
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return true;
    LineAttrs unknown = attrs;
    unknown.range = kUnknownRange;
    return AddLine(ctx, unknown, "[Time] %.2u/%.2u/%u %.2u:%.2u:%.2u.%.6u",
                   static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
                   static_cast<unsigned>(local.tm_year + 1900),
                   static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
                   static_cast<unsigned>(local.tm_sec), timeLow);
}

// The address at `at`: twelve hex digits, fewer when the frame ends inside it.
struct MacField {
    AddressText text;
    ByteRange range;
    bool complete;
};

MacField macField(const DecodeContext& ctx, size_t at) {
    MacField field{};
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto bytes = ctx.frame().bytes(at, kMacLength);
    char* out = field.text.text.data();
    for (const uint8_t b : bytes) {
        *out++ = kDigits[b >> 4];
        *out++ = kDigits[b & 0xF];
    }
    *out = '\0';
    field.range = ctx.rangeOf(ctx.frame().sub(at, kMacLength));
    field.complete = bytes.size() == kMacLength;
    return field;
}

bool addAddressLine(DecodeContext& ctx, const char* label, size_t at) {
    const MacField field = macField(ctx, at);
    NickText alias;
    if (field.complete) {
        MacAddress mac{};
        ctx.frame().copy(at, mac.data(), mac.size());
        alias = StationNickText(mac);
    }
    return AddLine(ctx, kMacStyle.field(field.range), "[%s] %s %s", label, field.text.c_str(),
                   alias.c_str());
}

tw::FrameView frameView(const uint8_t* frame, int length) {
    return tw::FrameView(frame, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace

int AnalyzeFrame(DecodeContext& ctx, uint32_t timeHigh, uint32_t timeLow) {
    const tw::FrameView& frame = ctx.frame();
    const MacField destination = macField(ctx, 0);
    const MacField source = macField(ctx, kMacLength);
    DecodeUnit mac(ctx, frame);
    mac.title(kMacStyle.banner(ctx.rangeOf(frame.sub(0, 2 * kMacLength))), "MAC [%s] --> [%s]",
              source.text.c_str(), destination.text.c_str());
    mac.use([&] { addTimeLine(ctx, timeHigh, timeLow); });
    mac.line(kMacStyle.field(kNoRange), "[Length] %u (0x%.4X) byte(s)",
             static_cast<unsigned>(frame.size()), static_cast<unsigned>(frame.size()));
    mac.use([&] { addAddressLine(ctx, "Destination Address", 0); });
    mac.use([&] { addAddressLine(ctx, "Source Address", kMacLength); });
    if (mac.failed())
        return 0;
    DataLinkOutput(ctx, frame);
    return ctx.innermost();
}

void HexFrame(DecodeContext& ctx) {
    AddHexRunLines(ctx, ctx.frame(), LineAttrs{}, false);
}

}  // namespace protodec

int AnalyzeOutput(DspBuffer* buffer, const uint8_t* frame, int length, uint32_t timeHigh,
                  uint32_t timeLow, int charCode) {
    if (!buffer)
        return 0;
    try {
        protodec::DecodeContext ctx(*buffer, protodec::frameView(frame, length), charCode);
        return protodec::AnalyzeFrame(ctx, timeHigh, timeLow);
    } catch (...) {
        return 0;
    }
}

int HexOutput(DspBuffer* buffer, const uint8_t* frame, int length, int charCode) {
    if (!buffer)
        return 0;
    try {
        protodec::DecodeContext ctx(*buffer, protodec::frameView(frame, length), charCode);
        protodec::HexFrame(ctx);
        return 0;
    } catch (...) {
        return 0;
    }
}

void DelDspBuffer(DspBuffer* buffer) {
    if (buffer)
        protodec::ReleaseLines(*buffer);
}
