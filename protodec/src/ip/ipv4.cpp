#include <algorithm>
#include <array>
#include <cstdint>

#include "core/aliases.h"
#include "core/decoders.h"
#include "core/format.h"
#include "core/line_makers.h"
#include "core/names.h"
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

bool addTypeOfServiceLine(DecodeContext& ctx, uint8_t tos) {
    const LineAttrs attrs = kStyle.field(ctx.at(1));
    const unsigned t = (tos >> 1) & 0x0F;
    if (t == 15)
        return AddLine(ctx, attrs, "[Type of Service] %u (%s)", t, "Max Security");
    if (t == 0)
        return AddLine(ctx, attrs, "[Type of Service] %u (%s)", t, "Normal");
    return AddLine(ctx, attrs, "[TOS] [Delay] %u [Throughput] %u [Reliablity] %u [Cost] %u",
                   (t >> 3) & 1, (t >> 2) & 1, (t >> 1) & 1, t & 1);
}

bool addAddressLine(DecodeContext& ctx, const char* label, const tw::FrameView& header, size_t at) {
    Ipv4Address address{};
    header.copy(at, address.data(), address.size());
    return AddLine(ctx, kStyle.field(ctx.at(at, at + 3)), "[%s] %s %s", label,
                   Ipv4Text(address).c_str(), Ipv4NickText(address).c_str());
}

// The three lines of an option-type byte at `position` (counted from the header's start).
bool addOptionTypeLines(DecodeContext& ctx, size_t position, uint8_t type) {
    const LineAttrs attrs = kStyle.detail(ctx.at(static_cast<int64_t>(position)));
    const unsigned optionClass = (type >> 5) & 0x03;
    const unsigned number = type & 0x1F;
    if (!AddLine(ctx, attrs, "[copied flag] %u", type >> 7))
        return false;
    const bool madeClass = optionClass == kDebuggingClass
                               ? AddLine(ctx, attrs, "[option class] 2 (debugging and measurement)")
                               : AddLine(ctx, attrs, "[option class] %u", optionClass);
    if (!madeClass)
        return false;
    const char* name = Ipv4OptionToName(static_cast<uint8_t>(number));
    if (*name)
        return AddLine(ctx, attrs, "[option no] %u (%s)", number, name);
    return AddLine(ctx, attrs, "[option no] %u", number);
}

// The options between byte 20 and the header's end, as far as the frame holds them. Every
// step moves forward by at least one byte; a length below 2 ends the walk.
bool addOptionLines(DecodeContext& ctx, const tw::FrameView& options) {
    size_t position = 0;
    while (const auto type = options.u8(position)) {
        if (!addOptionTypeLines(ctx, kFixedHeader + position, *type))
            return false;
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
    return true;
}

bool addHeaderLines(DecodeContext& ctx, const tw::FrameView& header, size_t headerLength,
                    uint16_t total, const tw::FrameView& datagram) {
    const uint8_t versionIhl = *header.u8(0);
    const uint8_t tos = *header.u8(1);
    const uint16_t flagsFragment = *header.be16(6);
    const uint8_t protocol = *header.u8(9);
    const uint16_t checksum = *header.be16(10);
    const bool badTotal = datagram.size() < total || total < kFixedHeader;
    const unsigned fragmentOffset = (flagsFragment & 0x1FFFu) * 8;

    if (!AddLine(ctx, kStyle.field(ctx.at(0)), "[Version] %u", versionIhl >> 4) ||
        !AddHeaderLengthLine(ctx, kStyle.field(ctx.at(0)), (versionIhl & 0x0F) * 4u) ||
        !AddLine(ctx, kStyle.field(ctx.at(1)), "[Precedence] %u (%s)", tos >> 5,
                 Ipv4PrecedenceNames[tos >> 5]) ||
        !addTypeOfServiceLine(ctx, tos) ||
        !AddLine(ctx, kStyle.field(ctx.at(2, 3)), "[Total Length] %u (0x%.4X) byte(s)%s", total,
                 total, badTotal ? " (NG)" : "") ||
        !AddIdLine(ctx, kStyle.field(ctx.at(4, 5)), *header.be16(4)) ||
        !AddLine(ctx, kStyle.field(ctx.at(6, 7)), "[Flags] [Don't Fragment] %u [More Fragments] %u",
                 (flagsFragment >> 8 & kDontFragment) ? 1u : 0u,
                 (flagsFragment >> 8 & kMoreFragments) ? 1u : 0u) ||
        !AddLine(ctx, kStyle.field(ctx.at(6, 7)), "[Fragment offset] %u (0x%.4X) byte(s)",
                 fragmentOffset, fragmentOffset) ||
        !AddLine(ctx, kStyle.field(ctx.at(8)), "[TTL] %u seconds/hops", *header.u8(8)) ||
        !AddLine(ctx, kStyle.field(ctx.at(9)), "[Protocol] %u %s", protocol,
                 NickNameText(IpProtocolToName(protocol)).c_str()))
        return false;

    const LineAttrs checksumAttrs = kStyle.field(ctx.at(10, 11));
    bool madeChecksum;
    if (checksum == 0) {
        madeChecksum = AddLine(ctx, checksumAttrs, "[Checksum] None");
    } else if (datagram.size() < headerLength) {
        // Part of the header is missing, so the sum can give no verdict.
        madeChecksum = AddLine(ctx, checksumAttrs, "[Checksum] 0x%.4X", checksum);
    } else {
        const tw::FrameView covered = datagram.sub(0, headerLength);
        const bool ok =
            (IpCheckSum(covered.data(), static_cast<uint32_t>(covered.size())) & 0xFFFF) == 0;
        madeChecksum =
            AddLine(ctx, checksumAttrs, "[Checksum] 0x%.4X %s", checksum, ok ? "(OK)" : "(NG)");
    }
    if (!madeChecksum || !addAddressLine(ctx, "Destination Address", header, 16) ||
        !addAddressLine(ctx, "Source Address", header, 12))
        return false;

    if (headerLength <= kFixedHeader)
        return AddLine(ctx, {kStyle.fieldImage(), 1, kNoRange, 0, 0}, "[Option] None");
    if (!AddLine(ctx, kStyle.subHeading(Within(ctx, datagram, kFixedHeader, headerLength - 1)),
                 "[Option]"))
        return false;
    return addOptionLines(ctx, datagram.sub(kFixedHeader, headerLength - kFixedHeader));
}

void payloadOutput(DecodeContext& ctx, const tw::FrameView& header, tw::FrameView payload) {
    const uint8_t protocol = *header.u8(9);
    const bool moreFragments = (*header.u8(6) & kMoreFragments) != 0;
    std::array<uint8_t, kFixedHeader> fixed{};
    header.copy(0, fixed.data(), fixed.size());
    std::array<uint8_t, kPseudoHeader> pseudo{};
    IpPsuadoHeder(fixed.data(), pseudo.data());
    const IpCarrier carrier{4, tw::FrameView(pseudo.data(), pseudo.size()), moreFragments};
    IpProtocolOutput(ctx, payload, protocol, carrier);
}

}  // namespace

void IpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kFixedHeader) {
        AddDataDump(ctx, data);
        return;
    }
    const tw::FrameView header = data.sub(0, kFixedHeader);
    const size_t ihl = (*header.u8(0) & 0x0Fu) * 4;
    const uint16_t total = *header.be16(2);
    // A header length below the fixed part cannot be right: the fixed part is shown and what
    // follows it is only dumped.
    const bool sane = ihl >= kFixedHeader;
    const size_t headerLength = sane ? ihl : kFixedHeader;

    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kStyle.banner(Within(ctx, data, 0, headerLength - 1)),
                 "IP Header [%u.%u.%u.%u] --> [%u.%u.%u.%u]", *header.u8(12), *header.u8(13),
                 *header.u8(14), *header.u8(15), *header.u8(16), *header.u8(17), *header.u8(18),
                 *header.u8(19));
    if (!addHeaderLines(ctx, header, ihl, total, data))
        return;

    const size_t end = std::min<size_t>(data.size(), total);
    const size_t payloadLength = end > headerLength ? end - headerLength : 0;
    const tw::FrameView payload = ctx.handOver(data, headerLength).sub(0, payloadLength);
    const unsigned fragmentOffset = *header.be16(6) & 0x1FFFu;
    if (fragmentOffset != 0) {
        char label[48];
        FormatTo(label, sizeof label, "[IP Fragment Data] %zu (0x%.4zX) byte(s) ", payload.size(),
                 payload.size());
        AddLabelledDump(ctx, payload, label);
    } else if (!sane) {
        AddDataDump(ctx, payload);
    } else {
        payloadOutput(ctx, header, payload);
    }
}

}  // namespace protodec
