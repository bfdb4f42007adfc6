#include <algorithm>
#include <array>
#include <cstdint>

#include "core/aliases.h"
#include "core/decode_unit.h"
#include "core/format.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "ip/ip_decoders.h"
#include "ip/ip_names.h"
#include "protodec/checksum.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kIpv4Style;
constexpr size_t kFixedHeader = 20;
constexpr size_t kPseudoHeader = 12;
constexpr uint8_t kDontFragment = 0x40;
constexpr uint8_t kMoreFragments = 0x20;
constexpr uint8_t kOptionEnd = 0;
constexpr uint8_t kOptionNop = 1;
constexpr uint8_t kDebuggingClass = 2;

// `ip` holds the whole datagram as far as the frame goes, at least the fixed header.
void typeOfServiceLine(DecodeUnit& ip) {
    const LineAttrs attrs = kStyle.field(ip.at(1));
    const unsigned t = (ip.u8(1) >> 1) & 0x0F;
    if (t == 15)
        ip.line(attrs, "[Type of Service] %u (%s)", t, "Max Security");
    else if (t == 0)
        ip.line(attrs, "[Type of Service] %u (%s)", t, "Normal");
    else
        ip.line(attrs, "[TOS] [Delay] %u [Throughput] %u [Reliablity] %u [Cost] %u", (t >> 3) & 1,
                (t >> 2) & 1, (t >> 1) & 1, t & 1);
}

void addressLine(DecodeUnit& ip, const char* label, size_t at) {
    Ipv4Address address{};
    ip.data().copy(at, address.data(), address.size());
    ip.line(kStyle.field(ip.at(at, at + 3)), "[%s] %s %s", label, Ipv4Text(address).c_str(),
            Ipv4NickText(address).c_str());
}

// The three lines of an option-type byte at `position` (counted from the header's start).
void optionTypeLines(DecodeUnit& ip, size_t position, uint8_t type) {
    const LineAttrs attrs = kStyle.detail(ip.at(static_cast<int64_t>(position)));
    const unsigned optionClass = (type >> 5) & 0x03;
    const unsigned number = type & 0x1F;
    ip.line(attrs, "[copied flag] %u", type >> 7);
    if (optionClass == kDebuggingClass)
        ip.line(attrs, "[option class] 2 (debugging and measurement)");
    else
        ip.line(attrs, "[option class] %u", optionClass);
    const char* name = Ipv4OptionToName(static_cast<uint8_t>(number));
    if (*name)
        ip.line(attrs, "[option no] %u (%s)", number, name);
    else
        ip.line(attrs, "[option no] %u", number);
}

// The options between byte 20 and the header's end, as far as the frame holds them. Every
// step moves forward by at least one byte; a length below 2 ends the walk.
void optionLines(DecodeUnit& ip, const tw::FrameView& options) {
    size_t position = 0;
    while (const auto type = options.u8(position)) {
        optionTypeLines(ip, kFixedHeader + position, *type);
        if (ip.failed())
            return;
        const unsigned number = *type & 0x1F;
        if (number == kOptionEnd)
            break;
        if (number == kOptionNop) {
            ++position;
            continue;
        }
        const auto length = options.u8(position + 1);
        if (!length || *length < 2)
            break;
        position += *length;
    }
}

void checksumLine(DecodeUnit& ip, size_t headerLength) {
    const uint16_t checksum = ip.be16(10);
    const LineAttrs attrs = kStyle.field(ip.at(10, 11));
    if (checksum == 0) {
        ip.line(attrs, "[Checksum] None");
    } else if (ip.size() < headerLength) {
        // Part of the header is missing, so the sum can give no verdict.
        ip.line(attrs, "[Checksum] 0x%.4X", checksum);
    } else {
        const tw::FrameView covered = ip.data().sub(0, headerLength);
        const bool ok =
            (IpCheckSum(covered.data(), static_cast<uint32_t>(covered.size())) & 0xFFFF) == 0;
        ip.line(attrs, "[Checksum] 0x%.4X %s", checksum, ok ? "(OK)" : "(NG)");
    }
}

void headerLines(DecodeUnit& ip, size_t headerLength) {
    const uint8_t tos = ip.u8(1);
    const uint16_t total = ip.be16(2);
    const uint16_t flagsFragment = ip.be16(6);
    const uint8_t protocol = ip.u8(9);
    const bool badTotal = ip.size() < total || total < kFixedHeader;
    const unsigned fragmentOffset = (flagsFragment & 0x1FFFu) * 8;

    ip.line(kStyle.field(ip.at(0)), "[Version] %u", ip.u8(0) >> 4);
    ip.use([&] { AddHeaderLengthLine(ip.ctx(), kStyle.field(ip.at(0)), (ip.u8(0) & 0x0F) * 4u); });
    ip.line(kStyle.field(ip.at(1)), "[Precedence] %u (%s)", tos >> 5,
            Ipv4PrecedenceNames[tos >> 5]);
    typeOfServiceLine(ip);
    ip.line(kStyle.field(ip.at(2, 3)), "[Total Length] %u (0x%.4X) byte(s)%s", total, total,
            badTotal ? " (NG)" : "");
    ip.use([&] { AddIdLine(ip.ctx(), kStyle.field(ip.at(4, 5)), ip.be16(4)); });
    ip.line(kStyle.field(ip.at(6, 7)), "[Flags] [Don't Fragment] %u [More Fragments] %u",
            (flagsFragment >> 8 & kDontFragment) ? 1u : 0u,
            (flagsFragment >> 8 & kMoreFragments) ? 1u : 0u);
    ip.line(kStyle.field(ip.at(6, 7)), "[Fragment offset] %u (0x%.4X) byte(s)", fragmentOffset,
            fragmentOffset);
    ip.line(kStyle.field(ip.at(8)), "[TTL] %u seconds/hops", ip.u8(8));
    ip.line(kStyle.field(ip.at(9)), "[Protocol] %u %s", protocol,
            NickNameText(IpProtocolToName(protocol)).c_str());
    checksumLine(ip, headerLength);
    addressLine(ip, "Destination Address", 16);
    addressLine(ip, "Source Address", 12);

    if (headerLength <= kFixedHeader) {
        ip.line({kStyle.fieldImage(), 1, kNoRange, 0, 0}, "[Option] None");
        return;
    }
    ip.line(kStyle.subHeading(Within(ip.ctx(), ip.data(), kFixedHeader, headerLength - 1)),
            "[Option]");
    optionLines(ip, ip.data().sub(kFixedHeader, headerLength - kFixedHeader));
}

void payloadOutput(DecodeUnit& ip, tw::FrameView payload) {
    const bool moreFragments = (ip.u8(6) & kMoreFragments) != 0;
    // The capture kept less than the total length claims.
    const bool cut = ip.size() < ip.be16(2);
    std::array<uint8_t, kFixedHeader> fixed{};
    ip.data().copy(0, fixed.data(), fixed.size());
    std::array<uint8_t, kPseudoHeader> pseudo{};
    IpPsuadoHeder(fixed.data(), pseudo.data());
    const IpCarrier carrier{4, tw::FrameView(pseudo.data(), pseudo.size()), moreFragments, cut};
    IpProtocolOutput(ip.ctx(), payload, ip.u8(9), carrier);
}

}  // namespace

void IpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kFixedHeader) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit ip(ctx, data);
    const size_t ihl = (ip.u8(0) & 0x0Fu) * 4;
    const uint16_t total = ip.be16(2);
    // A header length below the fixed part cannot be right: the fixed part is shown and what
    // follows it is only dumped.
    const bool sane = ihl >= kFixedHeader;
    const size_t headerLength = sane ? ihl : kFixedHeader;

    ip.separator();
    ctx.markInnermost();
    ip.title(kStyle.banner(Within(ctx, data, 0, headerLength - 1)),
             "IP Header [%u.%u.%u.%u] --> [%u.%u.%u.%u]", ip.u8(12), ip.u8(13), ip.u8(14),
             ip.u8(15), ip.u8(16), ip.u8(17), ip.u8(18), ip.u8(19));
    headerLines(ip, ihl);
    if (ip.failed())
        return;

    const size_t end = std::min<size_t>(data.size(), total);
    const size_t payloadLength = end > headerLength ? end - headerLength : 0;
    const tw::FrameView payload = ctx.handOver(data, headerLength).sub(0, payloadLength);
    const unsigned fragmentOffset = ip.be16(6) & 0x1FFFu;
    if (fragmentOffset != 0) {
        char label[48];
        FormatTo(label, sizeof label, "[IP Fragment Data] %zu (0x%.4zX) byte(s) ", payload.size(),
                 payload.size());
        AddLabelledDump(ctx, payload, label);
    } else if (!sane) {
        AddDataDump(ctx, payload);
    } else {
        payloadOutput(ip, payload);
    }
}

}  // namespace protodec
