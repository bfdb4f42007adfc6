#include <array>
#include <cstdint>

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

LineAttrs field(const DecodeContext& ctx, int64_t first, int64_t last) {
    return kStyle.field(ctx.at(first, last));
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
bool addAddressLine(DecodeContext& ctx, const char* label, const tw::FrameView& view, size_t at,
                    size_t base = 0) {
    std::array<uint8_t, 16> address{};
    if (!view.copy(at, address.data(), address.size()))
        return true;
    char text[48];
    FormatIp6Addr(text, address.data());
    return AddLine(ctx, field(ctx, base + at, base + at + 15), "[%s] %s", label, text);
}

bool addChecksumLine(DecodeContext& ctx, const tw::FrameView& message,
                     const tw::FrameView& pseudoHeader) {
    const uint16_t checksum = *message.be16(2);
    const LineAttrs attrs = field(ctx, 2, 3);
    if (checksum == 0)
        return AddLine(ctx, attrs, "[Checksum] None");
    // One sum over pseudo header and message: two separately folded sums can both come out
    // 0xFFFF for a correct message.
    const uint32_t sum =
        CulUdpChksum(message.data(), static_cast<uint32_t>(message.size()), pseudoHeader.data(),
                     static_cast<uint32_t>(pseudoHeader.size()));
    return AddLine(ctx, attrs, "[Checksum] 0x%.4X %s", checksum,
                   (sum & 0xFFFF) == 0 ? "(OK)" : "(NG)");
}

bool addLifetimeLine(DecodeContext& ctx, const char* label, const tw::FrameView& option, size_t at,
                     size_t base) {
    const auto lifetime = option.be32(at);
    if (!lifetime)
        return true;
    const LineAttrs attrs = field(ctx, base + at, base + at + 3);
    if (*lifetime == kInfinity)
        return AddLine(ctx, attrs, "[%s] 0xffffffff (infinity)", label);
    return AddLine(ctx, attrs, "[%s] %u sec", label, *lifetime);
}

bool addPrefixLines(DecodeContext& ctx, const tw::FrameView& option, size_t base) {
    if (const auto length = option.u8(2)) {
        if (!AddLine(ctx, field(ctx, base + 2, base + 2), "[Prefix Length] %u byte(s)", *length))
            return false;
    }
    if (const auto flags = option.u8(3)) {
        if (!AddLine(ctx, field(ctx, base + 3, base + 3), "[L] %u [A] %u", *flags >> 7u,
                     (*flags >> 6u) & 1u))
            return false;
    }
    return addLifetimeLine(ctx, "Valid Lifetime", option, 4, base) &&
           addLifetimeLine(ctx, "Preferred Lifetime", option, 8, base) &&
           addAddressLine(ctx, "Prefix", option, 16, base);
}

// The option's bytes after its type and length, as a block of its own.
bool addOptionBlock(DecodeContext& ctx, const tw::FrameView& option) {
    return AddDataBlock(ctx, option.from(2), kStyle.subHeading(kNoRange));
}

bool addLinkLayerLines(DecodeContext& ctx, const tw::FrameView& option, uint8_t units,
                       size_t base) {
    std::array<uint8_t, 6> mac{};
    if (units != 1)
        return addOptionBlock(ctx, option);
    if (!option.copy(2, mac.data(), mac.size()))
        return true;
    return AddLine(ctx, field(ctx, base + 2, base + 7),
                   "[Link-Layer Address] %.2X%.2X%.2X%.2X%.2X%.2X", mac[0], mac[1], mac[2], mac[3],
                   mac[4], mac[5]);
}

// The options from `from` to the message's end. Every option shown moves the walk forward by
// its length, at least 8 bytes; a length of 0 ends it.
void optionsOutput(DecodeContext& ctx, const tw::FrameView& message, size_t from) {
    size_t position = from;
    while (message.size() > position && message.size() - position > 2) {
        const uint8_t type = *message.u8(position);
        const uint8_t units = *message.u8(position + 1);
        const char* name = Icmp6OptionToName(type);
        if (!*name) {
            AddDataDump(ctx, message.from(position));
            return;
        }
        const size_t length = units * kOptionUnit;
        if (!AddLine(ctx, field(ctx, position, position), "[Option Type] %u (%s)", type, name) ||
            !AddLine(ctx, field(ctx, position + 1, position + 1), "[Option Length] %zu byte(s)",
                     length))
            return;
        if (units == 0)
            return;
        const tw::FrameView option = message.sub(position, length);
        bool made = true;
        switch (type) {
            case kSourceLinkLayer:
            case kTargetLinkLayer:
                made = addLinkLayerLines(ctx, option, units, position);
                break;
            case kPrefixInformation:
                made = addPrefixLines(ctx, option, position);
                break;
            case kRedirectedHeader:
                made = addOptionBlock(ctx, option);
                break;
            case kMtu:
                if (const auto mtu = option.be32(4))
                    made = AddLine(ctx, field(ctx, position + 4, position + 7),
                                   "[MTU] %u (0x%.4X) byte(s)", *mtu, *mtu);
                break;
        }
        if (!made)
            return;
        position += length;
    }
}

// The lines after the checksum; returns where the options start, or 0 for none.
struct Body {
    bool made;
    size_t optionsFrom;
};

Body bodyLines(DecodeContext& ctx, const tw::FrameView& message, uint8_t type) {
    switch (type) {
        case kEchoRequest:
        case kEchoReply:
            return {AddIdLine(ctx, field(ctx, 4, 5), *message.be16(4)) &&
                        AddSequenceNoLine(ctx, field(ctx, 6, 7), *message.be16(6)),
                    0};
        case kListenerQuery:
        case kListenerQuery + 1:
        case kListenerDone:
            return {AddLine(ctx, field(ctx, 4, 5), "[Maximun Response Delay] %u msec",
                            *message.be16(4)) &&
                        addAddressLine(ctx, "Multicast Address", message, 8),
                    0};
        case kRouterSolicitation:
            return {true, 8};
        case kRouterAdvertisement: {
            const uint8_t flags = *message.u8(5);
            bool made =
                AddLine(ctx, field(ctx, 4, 4), "[Cur Hop Limit] %u", *message.u8(4)) &&
                AddLine(ctx, field(ctx, 5, 5), "[M] %u [O] %u", flags >> 7u, (flags >> 6u) & 1u) &&
                AddLine(ctx, field(ctx, 6, 7), "[Router Lifetime] %u sec", *message.be16(6));
            if (made && message.has(8, 4))
                made =
                    AddLine(ctx, field(ctx, 8, 11), "[Reachable Time] %u msec", *message.be32(8));
            if (made && message.has(12, 4))
                made =
                    AddLine(ctx, field(ctx, 12, 15), "[Retrans Timer] %u msec", *message.be32(12));
            return {made, 16};
        }
        case kNeighborSolicitation:
            return {addAddressLine(ctx, "Target Address", message, 8), 24};
        case kNeighborAdvertisement: {
            const uint8_t flags = *message.u8(4);
            return {AddLine(ctx, field(ctx, 4, 4), "[R] %u [S] %u [O] %u", flags >> 7u,
                            (flags >> 6u) & 1u, (flags >> 5u) & 1u) &&
                        addAddressLine(ctx, "Target Address", message, 8),
                    24};
        }
        case kRedirect:
            return {addAddressLine(ctx, "Target Address", message, 8) &&
                        addAddressLine(ctx, "Destination Address", message, 24),
                    40};
        default:
            return {true, 0};
    }
}

bool dumpsFromHeader(uint8_t type) {
    return type < kListenerQuery || type > kRedirect;
}

}  // namespace

void Icmp6Output(DecodeContext& ctx, tw::FrameView message, tw::FrameView pseudoHeader) {
    if (message.size() < kHeader) {
        AddDataDump(ctx, message);
        return;
    }
    const uint8_t type = *message.u8(0);
    const uint8_t code = *message.u8(1);
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(
        ctx,
        kStyle.banner(
            Within(ctx, message, 0, static_cast<int64_t>(bannerLength(type, message.size())) - 1)),
        "ICMPv6 Header %s", NickNameText(IcmpV6TypeInfoToName(type)).c_str());
    if (!AddLine(ctx, field(ctx, 0, 0), "[Type] %u %s", type,
                 NickNameText(IcmpV6TypeInfoToName(type)).c_str()) ||
        !AddLine(ctx, field(ctx, 1, 1), "[Code] %u %s", code,
                 NickNameText(Icmp6CodeToName(type, code)).c_str()) ||
        !addChecksumLine(ctx, message, pseudoHeader))
        return;
    const Body body = bodyLines(ctx, message, type);
    if (!body.made)
        return;
    if (dumpsFromHeader(type))
        AddDataDump(ctx, message.from(kHeader));
    else if (body.optionsFrom != 0)
        optionsOutput(ctx, message, body.optionsFrom);
}

}  // namespace protodec
