#include <algorithm>
#include <cstdint>

#include "core/dispatch.h"
#include "core/line_makers.h"
#include "framebytes/protocol_numbers.h"
#include "ip/ip_decoders.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kTcpStyle;
constexpr size_t kFixedHeader = 20;
constexpr size_t kChecksumAt = 16;

enum Kind : uint8_t {
    kEnd = 0,
    kNop = 1,
    kMaximumSegmentSize = 2,
    kWindowScale = 3,
    kSackPermitted = 4,
    kSack = 5,
    kEcho = 6,
    kEchoReply = 7,
    kTimestamps = 8,
};

// One option of the walk: how many bytes it takes, 0 when the walk ends after it (or when a
// line could not be made: `made` tells).
struct Step {
    bool made;
    size_t length;
};

constexpr Step kStop{true, 0};

class OptionWalk {
  public:
    OptionWalk(DecodeContext& ctx, const tw::FrameView& options) : ctx_(ctx), options_(options) {}

    bool run() {
        size_t position = 0;
        while (position < options_.size()) {
            const Step step = option(position);
            if (!step.made)
                return false;
            if (step.length == 0)
                break;
            position += step.length;
        }
        return true;
    }

  private:
    // Bytes first..last of the option at `position`, cut at the end of the options.
    LineAttrs at(size_t position, size_t first, size_t last) const {
        last = std::min(position + last, options_.size() - 1);
        return kStyle.detail(ctx_.at(static_cast<int64_t>(kFixedHeader + position + first),
                                     static_cast<int64_t>(kFixedHeader + last)));
    }

    // The option at `position`; one whose bytes run past the options area ends the walk.
    Step option(size_t position) {
        const uint8_t kind = *options_.u8(position);
        const tw::FrameView o = options_.from(position);
        switch (kind) {
            case kEnd:
                return {AddLine(ctx_, at(position, 0, 0), "[Kind] 0 (End of option list)"), 0};
            case kNop:
                return {AddLine(ctx_, at(position, 0, 0), "[Kind] 1 (No-Operation)"), 1};
            case kMaximumSegmentSize: {
                const auto mss = o.be16(2);
                if (!mss)
                    return kStop;
                return {
                    AddLine(ctx_, at(position, 0, 3),
                            "[Kind] 2 (Maximum Segment Size = %u (0x%.4X) byte(s))", *mss, *mss),
                    4};
            }
            case kWindowScale: {
                const auto shift = o.u8(2);
                if (!shift)
                    return kStop;
                return {AddLine(ctx_, at(position, 0, 2), "[Kind] 3 (Window Scale = %u)", *shift),
                        3};
            }
            case kSackPermitted:
                if (!o.has(0, 2))
                    return kStop;
                return {AddLine(ctx_, at(position, 0, 1), "[Kind] 4 (Sack-Permitted)"), 2};
            case kSack:
                return sack(position, o);
            case kEcho:
                return echo(position, o, "[Kind] 6 (Echo)", "[Echo Data]");
            case kEchoReply:
                return echo(position, o, "[Kind] 7 (Echo Reply)", "[Reply Data]");
            case kTimestamps:
                return timestamps(position, o);
            default:
                return kStop;
        }
    }

    // Shows the first block; the option's own length moves the walk on, and a length that
    // cannot hold one block ends it.
    Step sack(size_t position, const tw::FrameView& o) {
        const auto length = o.u8(1);
        const auto left = o.be32(2), right = o.be32(6);
        if (!length || *length < 10 || !left || !right)
            return kStop;
        return {AddLine(ctx_, at(position, 0, *length - 1u),
                        "[Kind] 5 (SACK) [Left Edge] %u [Right Edge] %u", *left, *right),
                *length};
    }

    Step echo(size_t position, const tw::FrameView& o, const char* kindText, const char* label) {
        uint8_t data[4];
        if (!o.copy(2, data, sizeof data))
            return kStop;
        return {AddLine(ctx_, at(position, 0, 1), "%s", kindText) &&
                    AddLine(ctx_, at(position, 0, 5), "%s %.2X %.2X %.2X %.2X ", label, data[0],
                            data[1], data[2], data[3]),
                6};
    }

    Step timestamps(size_t position, const tw::FrameView& o) {
        const auto value = o.be32(2), echoReply = o.be32(6);
        if (!value || !echoReply)
            return kStop;
        return {AddLine(ctx_, at(position, 0, 1), "[Kind]  8 (Timestamps)") &&
                    AddLine(ctx_, at(position, 2, 5), "[TS Value] %d (0x%.4X) ",
                            static_cast<int32_t>(*value), *value) &&
                    AddLine(ctx_, at(position, 6, 9), "[TS Echo Reply] %d (0x%.4X) ",
                            static_cast<int32_t>(*echoReply), *echoReply),
                10};
    }

    DecodeContext& ctx_;
    tw::FrameView options_;
};

bool addHeaderLines(DecodeContext& ctx, const tw::FrameView& segment, size_t dataOffset,
                    int ipVersion, const tw::FrameView& pseudoHeader, bool moreFragments) {
    const uint16_t source = *segment.be16(0), destination = *segment.be16(2);
    const uint32_t sequence = *segment.be32(4), acknowledgment = *segment.be32(8);
    const uint8_t flags = *segment.u8(13);
    const uint16_t window = *segment.be16(14);
    if (!AddSourcePortLine(ctx, kStyle.field(ctx.at(0, 1)), source, tw::kIpProtocolTcp) ||
        !AddDestinationPortLine(ctx, kStyle.field(ctx.at(2, 3)), destination, tw::kIpProtocolTcp) ||
        !AddLine(ctx, kStyle.field(ctx.at(4, 7)), "[Sequence No] %u (0x%.8X)", sequence,
                 sequence) ||
        !AddLine(ctx, kStyle.field(ctx.at(8, 11)), "[Acknowledgment No] %u (0x%.8X)",
                 acknowledgment, acknowledgment) ||
        !AddDataOffsetLine(ctx, kStyle.field(ctx.at(12)), static_cast<uint32_t>(dataOffset)) ||
        !AddLine(ctx, kStyle.field(ctx.at(13)),
                 "[Flags] [URG] %u [ACK] %u [PSH] %u [RST] %u [SYN] %u [FIN] %u",
                 (flags >> 5u) & 1u, (flags >> 4u) & 1u, (flags >> 3u) & 1u, (flags >> 2u) & 1u,
                 (flags >> 1u) & 1u, flags & 1u) ||
        !AddLine(ctx, kStyle.field(ctx.at(14, 15)), "[Window] %u (0x%.4X) byte(s)", window,
                 window) ||
        !AddTransportChecksumLine(ctx, kStyle, segment, kChecksumAt, ipVersion, pseudoHeader,
                                  moreFragments) ||
        !AddLine(ctx, kStyle.field(ctx.at(18, 19)), "[Urgent Pointer] %u", *segment.be16(18)))
        return false;
    if (dataOffset <= kFixedHeader)
        return AddLine(ctx, {kStyle.fieldImage(), 1, kNoRange, 0, 0}, "[Options] None");
    if (!AddLine(ctx, kStyle.subHeading(Within(ctx, segment, kFixedHeader, dataOffset - 1)),
                 "[Options]"))
        return false;
    return OptionWalk(ctx, segment.sub(kFixedHeader, dataOffset - kFixedHeader)).run();
}

}  // namespace

void TcpOutput(DecodeContext& ctx, tw::FrameView segment, int ipVersion, tw::FrameView pseudoHeader,
               bool moreFragments) {
    if (segment.size() < kFixedHeader) {
        AddDataDump(ctx, segment);
        return;
    }
    const uint16_t source = *segment.be16(0), destination = *segment.be16(2);
    const size_t dataOffset = (*segment.u8(12) >> 4u) * 4u;
    // A data offset inside the fixed header cannot be right: the fixed header is shown and
    // what follows it is only dumped.
    const bool sane = dataOffset >= kFixedHeader;
    const size_t headerLength = sane ? dataOffset : kFixedHeader;

    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx,
                 kStyle.banner(Within(ctx, segment, 0, static_cast<int64_t>(headerLength) - 1)),
                 "TCP Header [%u] --> [%u]", source, destination);
    if (!addHeaderLines(ctx, segment, dataOffset, ipVersion, pseudoHeader, moreFragments))
        return;
    const tw::FrameView rest = ctx.handOver(segment, headerLength);
    if (sane)
        TcpPortOutput(ctx, rest, source, destination);
    else
        AddDataDump(ctx, rest);
}

}  // namespace protodec
