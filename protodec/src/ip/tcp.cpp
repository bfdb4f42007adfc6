#include <algorithm>
#include <cstdint>

#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "dispatch/dispatch.h"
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

// The options area after the fixed header. Every option shown moves the walk on by at least
// one byte; one whose bytes run past the area ends it.
class OptionWalk {
  public:
    OptionWalk(DecodeUnit& tcp, const tw::FrameView& options) : tcp_(tcp), options_(options) {}

    void run() {
        size_t position = 0;
        while (position < options_.size()) {
            const size_t length = option(position);
            if (tcp_.failed() || length == 0)
                break;
            position += length;
        }
    }

  private:
    // Bytes first..last of the option at `position`, cut at the end of the options.
    LineAttrs at(size_t position, size_t first, size_t last) const {
        last = std::min(position + last, options_.size() - 1);
        return kStyle.detail(tcp_.at(static_cast<int64_t>(kFixedHeader + position + first),
                                     static_cast<int64_t>(kFixedHeader + last)));
    }

    // The option at `position`; returns its length, 0 when the walk ends with it.
    size_t option(size_t position) {
        const uint8_t kind = tcp_.u8(kFixedHeader + position);
        const tw::FrameView o = options_.from(position);
        switch (kind) {
            case kEnd:
                tcp_.line(at(position, 0, 0), "[Kind] 0 (End of option list)");
                return 0;
            case kNop:
                tcp_.line(at(position, 0, 0), "[Kind] 1 (No-Operation)");
                return 1;
            case kMaximumSegmentSize: {
                const auto mss = o.be16(2);
                if (!mss)
                    return 0;
                tcp_.line(at(position, 0, 3),
                          "[Kind] 2 (Maximum Segment Size = %u (0x%.4X) byte(s))", *mss, *mss);
                return 4;
            }
            case kWindowScale: {
                const auto shift = o.u8(2);
                if (!shift)
                    return 0;
                tcp_.line(at(position, 0, 2), "[Kind] 3 (Window Scale = %u)", *shift);
                return 3;
            }
            case kSackPermitted:
                if (!o.has(0, 2))
                    return 0;
                tcp_.line(at(position, 0, 1), "[Kind] 4 (Sack-Permitted)");
                return 2;
            case kSack:
                return sack(position, o);
            case kEcho:
                return echo(position, o, "[Kind] 6 (Echo)", "[Echo Data]");
            case kEchoReply:
                return echo(position, o, "[Kind] 7 (Echo Reply)", "[Reply Data]");
            case kTimestamps:
                return timestamps(position, o);
            default:
                return 0;
        }
    }

    // Shows the first block; the option's own length moves the walk on, and a length that
    // cannot hold one block ends it.
    size_t sack(size_t position, const tw::FrameView& o) {
        const auto length = o.u8(1);
        const auto left = o.be32(2), right = o.be32(6);
        if (!length || *length < 10 || !left || !right)
            return 0;
        tcp_.line(at(position, 0, *length - 1u), "[Kind] 5 (SACK) [Left Edge] %u [Right Edge] %u",
                  *left, *right);
        return *length;
    }

    size_t echo(size_t position, const tw::FrameView& o, const char* kindText, const char* label) {
        uint8_t data[4];
        if (!o.copy(2, data, sizeof data))
            return 0;
        tcp_.line(at(position, 0, 1), "%s", kindText);
        tcp_.line(at(position, 0, 5), "%s %.2X %.2X %.2X %.2X ", label, data[0], data[1], data[2],
                  data[3]);
        return 6;
    }

    size_t timestamps(size_t position, const tw::FrameView& o) {
        const auto value = o.be32(2), echoReply = o.be32(6);
        if (!value || !echoReply)
            return 0;
        tcp_.line(at(position, 0, 1), "[Kind]  8 (Timestamps)");
        // Both are unsigned 32-bit clocks: a value past 2^31 is not negative.
        tcp_.line(at(position, 2, 5), "[TS Value] %u (0x%.4X) ", *value, *value);
        tcp_.line(at(position, 6, 9), "[TS Echo Reply] %u (0x%.4X) ", *echoReply, *echoReply);
        return 10;
    }

    DecodeUnit& tcp_;
    tw::FrameView options_;
};

void headerLines(DecodeUnit& tcp, size_t dataOffset, const IpCarrier& carrier) {
    DecodeContext& ctx = tcp.ctx();
    const uint16_t source = tcp.be16(0), destination = tcp.be16(2);
    const uint32_t sequence = tcp.be32(4), acknowledgment = tcp.be32(8);
    const uint8_t flags = tcp.u8(13);
    const uint16_t window = tcp.be16(14);
    tcp.use(
        [&] { AddSourcePortLine(ctx, kStyle.field(tcp.at(0, 1)), source, tw::kIpProtocolTcp); });
    tcp.use([&] {
        AddDestinationPortLine(ctx, kStyle.field(tcp.at(2, 3)), destination, tw::kIpProtocolTcp);
    });
    tcp.line(kStyle.field(tcp.at(4, 7)), "[Sequence No] %u (0x%.8X)", sequence, sequence);
    tcp.line(kStyle.field(tcp.at(8, 11)), "[Acknowledgment No] %u (0x%.8X)", acknowledgment,
             acknowledgment);
    tcp.use([&] {
        AddDataOffsetLine(ctx, kStyle.field(tcp.at(12)), static_cast<uint32_t>(dataOffset));
    });
    tcp.line(kStyle.field(tcp.at(13)),
             "[Flags] [URG] %u [ACK] %u [PSH] %u [RST] %u [SYN] %u [FIN] %u", (flags >> 5u) & 1u,
             (flags >> 4u) & 1u, (flags >> 3u) & 1u, (flags >> 2u) & 1u, (flags >> 1u) & 1u,
             flags & 1u);
    tcp.line(kStyle.field(tcp.at(14, 15)), "[Window] %u (0x%.4X) byte(s)", window, window);
    tcp.use([&] { AddTransportChecksumLine(ctx, kStyle, tcp.data(), kChecksumAt, carrier); });
    tcp.line(kStyle.field(tcp.at(18, 19)), "[Urgent Pointer] %u", tcp.be16(18));
    if (dataOffset <= kFixedHeader) {
        tcp.line({kStyle.fieldImage(), 1, kNoRange, 0, 0}, "[Options] None");
        return;
    }
    tcp.line(kStyle.subHeading(Within(ctx, tcp.data(), kFixedHeader, dataOffset - 1)), "[Options]");
    if (!tcp.failed())
        OptionWalk(tcp, tcp.data().sub(kFixedHeader, dataOffset - kFixedHeader)).run();
}

}  // namespace

void TcpOutput(DecodeContext& ctx, tw::FrameView segment, const IpCarrier& carrier) {
    if (segment.size() < kFixedHeader) {
        AddDataDump(ctx, segment);
        return;
    }
    DecodeUnit tcp(ctx, segment);
    const uint16_t source = tcp.be16(0), destination = tcp.be16(2);
    const size_t dataOffset = (tcp.u8(12) >> 4u) * 4u;
    // A data offset inside the fixed header cannot be right: the fixed header is shown and
    // what follows it is only dumped.
    const bool sane = dataOffset >= kFixedHeader;
    const size_t headerLength = sane ? dataOffset : kFixedHeader;

    tcp.separator();
    ctx.markInnermost();
    tcp.title(kStyle.banner(Within(ctx, segment, 0, static_cast<int64_t>(headerLength) - 1)),
              "TCP Header [%u] --> [%u]", source, destination);
    headerLines(tcp, dataOffset, carrier);
    if (tcp.failed())
        return;
    const tw::FrameView rest = ctx.handOver(segment, headerLength);
    if (sane)
        TcpPortOutput(ctx, rest, source, destination);
    else
        AddDataDump(ctx, rest);
}

}  // namespace protodec
