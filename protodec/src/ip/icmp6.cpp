#include <array>
#include <cstdint>

#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "ip/ip_decoders.h"
#include "ip/ip_names.h"
#include "ipv6text/ipv6text.h"
#include "protodec/checksum.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kIcmpStyle;
constexpr size_t kHeader = 8;
constexpr size_t kOptionUnit = 8;

enum Type : uint8_t {
    kEchoRequest = 128,
    kEchoReply = 129,
    kListenerQuery = 130,
    kListenerDone = 132,
    kRouterSolicitation = 133,
    kRouterAdvertisement = 134,
    kNeighborSolicitation = 135,
    kNeighborAdvertisement = 136,
    kRedirect = 137,
};

enum OptionType : uint8_t {
    kSourceLinkLayer = 1,
    kTargetLinkLayer = 2,
    kPrefixInformation = 3,
    kRedirectedHeader = 4,
    kMtu = 5,
};

constexpr uint32_t kInfinity = 0xFFFFFFFF;

LineAttrs field(const DecodeUnit& icmp, int64_t first, int64_t last) {
    return kStyle.field(icmp.at(first, last));
}

size_t bannerLength(uint8_t type, size_t messageLength) {
    if (type == kEchoRequest || type == kEchoReply)
        return 8;
    if (type >= kListenerQuery && type <= kListenerDone)
        return 24;
    return messageLength;
}

// "[label] %s" with the eight groups of the address at `at` (counted from `base`, the
// position of `view` in the message); nothing when the message does not hold it.
void addressLine(DecodeUnit& icmp, const char* label, const tw::FrameView& view, size_t at,
                 size_t base = 0) {
    std::array<uint8_t, 16> address{};
    if (!view.copy(at, address.data(), address.size()))
        return;
    char text[48];
    FormatIp6Addr(text, address.data());
    icmp.line(field(icmp, base + at, base + at + 15), "[%s] %s", label, text);
}

void checksumLine(DecodeUnit& icmp, const tw::FrameView& pseudoHeader, bool cut) {
    const uint16_t checksum = icmp.be16(2);
    const LineAttrs attrs = field(icmp, 2, 3);
    if (checksum == 0) {
        icmp.line(attrs, "[Checksum] None");
        return;
    }
    // The frame lacks bytes the sum covers.
    if (cut) {
        icmp.line(attrs, "[Checksum] 0x%.4X", checksum);
        return;
    }
    // One sum over pseudo header and message: two separately folded sums can both come out
    // 0xFFFF for a correct message.
    const tw::FrameView& message = icmp.data();
    const uint32_t sum =
        CulUdpChksum(message.data(), static_cast<uint32_t>(message.size()), pseudoHeader.data(),
                     static_cast<uint32_t>(pseudoHeader.size()));
    icmp.line(attrs, "[Checksum] 0x%.4X %s", checksum, (sum & 0xFFFF) == 0 ? "(OK)" : "(NG)");
}

void lifetimeLine(DecodeUnit& icmp, const char* label, const tw::FrameView& option, size_t at,
                  size_t base) {
    const auto lifetime = option.be32(at);
    if (!lifetime)
        return;
    const LineAttrs attrs = field(icmp, base + at, base + at + 3);
    if (*lifetime == kInfinity)
        icmp.line(attrs, "[%s] 0xffffffff (infinity)", label);
    else
        icmp.line(attrs, "[%s] %u sec", label, *lifetime);
}

void prefixLines(DecodeUnit& icmp, const tw::FrameView& option, size_t base) {
    if (const auto length = option.u8(2))
        icmp.line(field(icmp, base + 2, base + 2), "[Prefix Length] %u byte(s)", *length);
    if (const auto flags = option.u8(3))
        icmp.line(field(icmp, base + 3, base + 3), "[L] %u [A] %u", *flags >> 7u,
                  (*flags >> 6u) & 1u);
    lifetimeLine(icmp, "Valid Lifetime", option, 4, base);
    lifetimeLine(icmp, "Preferred Lifetime", option, 8, base);
    addressLine(icmp, "Prefix", option, 16, base);
}

// The option's bytes after its type and length, as a block of its own.
void optionBlock(DecodeUnit& icmp, const tw::FrameView& option) {
    icmp.use([&] { AddDataBlock(icmp.ctx(), option.from(2), kStyle.subHeading(kNoRange)); });
}

void linkLayerLines(DecodeUnit& icmp, const tw::FrameView& option, uint8_t units, size_t base) {
    std::array<uint8_t, 6> mac{};
    if (units != 1) {
        optionBlock(icmp, option);
        return;
    }
    if (!option.copy(2, mac.data(), mac.size()))
        return;
    icmp.line(field(icmp, base + 2, base + 7), "[Link-Layer Address] %.2X%.2X%.2X%.2X%.2X%.2X",
              mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

// The options from `from` to the message's end. Every option shown moves the walk forward by
// its length, at least 8 bytes; a length of 0 ends it.
void optionsOutput(DecodeUnit& icmp, size_t from) {
    const tw::FrameView& message = icmp.data();
    size_t position = from;
    while (message.size() > position && message.size() - position > 2) {
        const uint8_t type = icmp.u8(position);
        const uint8_t units = icmp.u8(position + 1);
        const char* name = Icmp6OptionToName(type);
        if (!*name) {
            icmp.use([&] { AddDataDump(icmp.ctx(), message.from(position)); });
            return;
        }
        const size_t length = units * kOptionUnit;
        icmp.line(field(icmp, position, position), "[Option Type] %u (%s)", type, name);
        icmp.line(field(icmp, position + 1, position + 1), "[Option Length] %zu byte(s)", length);
        if (icmp.failed() || units == 0)
            return;
        const tw::FrameView option = message.sub(position, length);
        switch (type) {
            case kSourceLinkLayer:
            case kTargetLinkLayer:
                linkLayerLines(icmp, option, units, position);
                break;
            case kPrefixInformation:
                prefixLines(icmp, option, position);
                break;
            case kRedirectedHeader:
                optionBlock(icmp, option);
                break;
            case kMtu:
                if (const auto mtu = option.be32(4))
                    icmp.line(field(icmp, position + 4, position + 7), "[MTU] %u (0x%.4X) byte(s)",
                              *mtu, *mtu);
                break;
        }
        if (icmp.failed())
            return;
        position += length;
    }
}

// The lines after the checksum; returns where the options start, or 0 for none.
size_t bodyLines(DecodeUnit& icmp, uint8_t type) {
    const tw::FrameView& message = icmp.data();
    switch (type) {
        case kEchoRequest:
        case kEchoReply:
            icmp.use([&] { AddIdLine(icmp.ctx(), field(icmp, 4, 5), icmp.be16(4)); });
            icmp.use([&] { AddSequenceNoLine(icmp.ctx(), field(icmp, 6, 7), icmp.be16(6)); });
            return 0;
        case kListenerQuery:
        case kListenerQuery + 1:
        case kListenerDone:
            icmp.line(field(icmp, 4, 5), "[Maximun Response Delay] %u msec", icmp.be16(4));
            addressLine(icmp, "Multicast Address", message, 8);
            return 0;
        case kRouterSolicitation:
            return 8;
        case kRouterAdvertisement: {
            const uint8_t flags = icmp.u8(5);
            icmp.line(field(icmp, 4, 4), "[Cur Hop Limit] %u", icmp.u8(4));
            icmp.line(field(icmp, 5, 5), "[M] %u [O] %u", flags >> 7u, (flags >> 6u) & 1u);
            icmp.line(field(icmp, 6, 7), "[Router Lifetime] %u sec", icmp.be16(6));
            if (const auto reachable = message.be32(8))
                icmp.line(field(icmp, 8, 11), "[Reachable Time] %u msec", *reachable);
            if (const auto retrans = message.be32(12))
                icmp.line(field(icmp, 12, 15), "[Retrans Timer] %u msec", *retrans);
            return 16;
        }
        case kNeighborSolicitation:
            addressLine(icmp, "Target Address", message, 8);
            return 24;
        case kNeighborAdvertisement: {
            const uint8_t flags = icmp.u8(4);
            icmp.line(field(icmp, 4, 4), "[R] %u [S] %u [O] %u", flags >> 7u, (flags >> 6u) & 1u,
                      (flags >> 5u) & 1u);
            addressLine(icmp, "Target Address", message, 8);
            return 24;
        }
        case kRedirect:
            addressLine(icmp, "Target Address", message, 8);
            addressLine(icmp, "Destination Address", message, 24);
            return 40;
        default:
            return 0;
    }
}

bool dumpsFromHeader(uint8_t type) {
    return type < kListenerQuery || type > kRedirect;
}

}  // namespace

void Icmp6Output(DecodeContext& ctx, tw::FrameView message, tw::FrameView pseudoHeader, bool cut) {
    if (message.size() < kHeader) {
        AddDataDump(ctx, message);
        return;
    }
    DecodeUnit icmp(ctx, message);
    const uint8_t type = icmp.u8(0);
    const uint8_t code = icmp.u8(1);
    icmp.separator();
    ctx.markInnermost();
    icmp.title(kStyle.banner(Within(ctx, message, 0,
                                    static_cast<int64_t>(bannerLength(type, message.size())) - 1)),
               "ICMPv6 Header %s", NickNameText(IcmpV6TypeInfoToName(type)).c_str());
    icmp.line(field(icmp, 0, 0), "[Type] %u %s", type,
              NickNameText(IcmpV6TypeInfoToName(type)).c_str());
    icmp.line(field(icmp, 1, 1), "[Code] %u %s", code,
              NickNameText(Icmp6CodeToName(type, code)).c_str());
    checksumLine(icmp, pseudoHeader, cut);
    const size_t optionsFrom = bodyLines(icmp, type);
    if (icmp.failed())
        return;
    if (dumpsFromHeader(type))
        AddDataDump(ctx, message.from(kHeader));
    else if (optionsFrom != 0)
        optionsOutput(icmp, optionsFrom);
}

}  // namespace protodec
