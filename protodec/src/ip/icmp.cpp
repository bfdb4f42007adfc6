#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/aliases.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "ip/ip_decoders.h"
#include "ip/ip_names.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kIcmpStyle;
constexpr size_t kFewestBytes = 4;
constexpr size_t kHeader = 8;
constexpr size_t kTimestampHeader = 20;
constexpr size_t kAddressMaskHeader = 12;
constexpr size_t kRouterEntry = 8;
constexpr uint8_t kRouterAdvertisement = 9;
// Marks a message whose banner covers all of it.
constexpr size_t kWholeMessage = 0;

// What follows the type line, by type.
struct Body {
    // Lines after the type line; false when one of them could not be made.
    bool (*lines)(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments);
    // Where the data dump starts, or kNoDump.
    size_t (*dumpFrom)(const tw::FrameView& message);
};
constexpr size_t kNoDump = SIZE_MAX;

struct TypeRow {
    uint8_t type;
    size_t bannerLength;  // kWholeMessage for all of it; type 9 adds its entries
    size_t needs;         // bytes the lines after the type line need
    Body body;
};

LineAttrs field(const DecodeContext& ctx, int64_t first, int64_t last) {
    return kStyle.field(ctx.at(first, last));
}

bool addPlainCode(DecodeContext& ctx, const tw::FrameView& message) {
    return AddLine(ctx, field(ctx, 1, 1), "[Code] %u", *message.u8(1));
}

bool addIdAndSequence(DecodeContext& ctx, const tw::FrameView& message) {
    return AddIdLine(ctx, field(ctx, 4, 5), *message.be16(4)) &&
           AddSequenceNoLine(ctx, field(ctx, 6, 7), *message.be16(6));
}

bool addRouterAddress(DecodeContext& ctx, const char* label, const tw::FrameView& message,
                      size_t at) {
    Ipv4Address address{};
    if (!message.copy(at, address.data(), address.size()))
        return true;
    return AddLine(ctx, field(ctx, at, at + 3), "[%s] %s %s", label, Ipv4Text(address).c_str(),
                   Ipv4NickText(address).c_str());
}

bool echoLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    return addPlainCode(ctx, message) && AddIcmpChecksumLine(ctx, kStyle, message, moreFragments) &&
           addIdAndSequence(ctx, message);
}

bool codeAndChecksumLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    return addPlainCode(ctx, message) && AddIcmpChecksumLine(ctx, kStyle, message, moreFragments);
}

bool unreachableLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    const uint8_t code = *message.u8(1);
    return AddLine(ctx, field(ctx, 1, 1), "[Code] %u %s", code,
                   NickNameText(IcmpUnreachableCodeToName(code)).c_str()) &&
           AddIcmpChecksumLine(ctx, kStyle, message, moreFragments);
}

bool redirectLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    const uint8_t code = *message.u8(1);
    return AddLine(ctx, field(ctx, 1, 1), "[Code] %u %s", code,
                   NickNameText(IcmpRedirectCodeToName(code)).c_str()) &&
           AddIcmpChecksumLine(ctx, kStyle, message, moreFragments) &&
           addRouterAddress(ctx, "Router IP Address", message, 4);
}

bool routerAdvertisementLines(DecodeContext& ctx, const tw::FrameView& message,
                              bool moreFragments) {
    const uint8_t count = *message.u8(4);
    const uint8_t entrySize = *message.u8(5);
    if (!codeAndChecksumLines(ctx, message, moreFragments) ||
        !AddLine(ctx, field(ctx, 4, 4), "[Number Of Address] %u", count) ||
        !AddLine(ctx, field(ctx, 5, 5), "[Address Entry Size] %u (%u bits.words)", entrySize,
                 entrySize * 16u) ||
        !AddLine(ctx, field(ctx, 6, 7), "[Lifetime] %u", *message.be16(6)))
        return false;
    // Only the entries the message really holds.
    for (size_t i = 0; i < count; ++i) {
        const size_t at = kHeader + kRouterEntry * i;
        if (!message.has(at, 4))
            break;
        if (!addRouterAddress(ctx, "Router Address", message, at))
            return false;
        const auto preference = message.be32(at + 4);
        if (!preference)
            break;
        if (!AddLine(ctx, field(ctx, at + 4, at + 7), "[Preference Level] %u", *preference))
            return false;
    }
    return true;
}

bool timeExceededLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    const uint8_t code = *message.u8(1);
    const LineAttrs attrs = field(ctx, 1, 1);
    const bool made = code == 0 ? AddLine(ctx, attrs, "[Code] 0 (time to live exceeded in transit)")
                      : code == 1
                          ? AddLine(ctx, attrs, "[Code] 1 (fragment reassembly time exceeded)")
                          : AddLine(ctx, attrs, "[Code] %u", code);
    return made && AddIcmpChecksumLine(ctx, kStyle, message, moreFragments);
}

bool parameterProblemLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    const uint8_t code = *message.u8(1);
    const LineAttrs attrs = field(ctx, 1, 1);
    bool made;
    if (code == 0) {
        made = AddLine(ctx, attrs, "[Code] 0 (pointer indicates the error)") &&
               AddLine(ctx, field(ctx, 4, 4), "[Pointer] %u", *message.u8(4));
    } else if (code == 1) {
        made = AddLine(ctx, attrs, "[Code] 1 (required option is missing)");
    } else {
        made = AddLine(ctx, attrs, "[Code] %u (Unknown)", code);
    }
    return made && AddIcmpChecksumLine(ctx, kStyle, message, moreFragments);
}

bool timestampLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    return echoLines(ctx, message, moreFragments) &&
           AddLine(ctx, field(ctx, 8, 11), "[Originate Timestamp] %u ", *message.be32(8)) &&
           AddLine(ctx, field(ctx, 12, 15), "[Receive Timestamp] %u ", *message.be32(12)) &&
           AddLine(ctx, field(ctx, 16, 19), "[Transmit Timestamp] %u ", *message.be32(16));
}

bool addressMaskLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    if (!echoLines(ctx, message, moreFragments))
        return false;
    Ipv4Address mask{};
    if (!message.copy(8, mask.data(), mask.size()))
        return true;
    return AddLine(ctx, field(ctx, 8, 11), "[Address Mask] %u.%u.%u.%u", mask[0], mask[1], mask[2],
                   mask[3]);
}

bool checksumOnlyLines(DecodeContext& ctx, const tw::FrameView& message, bool moreFragments) {
    return AddIcmpChecksumLine(ctx, kStyle, message, moreFragments);
}

size_t fromHeader(const tw::FrameView&) {
    return kHeader;
}
size_t fromChecksum(const tw::FrameView&) {
    return 4;
}
size_t afterEntries(const tw::FrameView& message) {
    return kHeader + kRouterEntry * message.u8(4).value_or(0);
}
size_t noDump(const tw::FrameView&) {
    return kNoDump;
}

constexpr Body kEcho{echoLines, fromHeader};
constexpr Body kCodeAndChecksum{codeAndChecksumLines, fromHeader};

constexpr TypeRow kTypes[] = {
    {0, kHeader, kHeader, kEcho},
    {3, kHeader, kHeader, {unreachableLines, fromHeader}},
    {4, kHeader, kHeader, kCodeAndChecksum},
    {5, kHeader, kHeader, {redirectLines, fromHeader}},
    {8, kHeader, kHeader, kEcho},
    {9, kHeader, kHeader, {routerAdvertisementLines, afterEntries}},
    {10, 2, kHeader, {codeAndChecksumLines, fromChecksum}},
    {11, kHeader, kHeader, {timeExceededLines, fromHeader}},
    {12, kHeader, kHeader, {parameterProblemLines, fromHeader}},
    {13, kTimestampHeader, kTimestampHeader, {timestampLines, noDump}},
    {14, kTimestampHeader, kTimestampHeader, {timestampLines, noDump}},
    {15, kHeader, kHeader, kEcho},
    {16, kHeader, kHeader, kEcho},
    {17, kAddressMaskHeader, kHeader, {addressMaskLines, noDump}},
    {18, kAddressMaskHeader, kHeader, {addressMaskLines, noDump}},
};
constexpr TypeRow kOtherType{0, kWholeMessage, kHeader, {checksumOnlyLines, fromChecksum}};

const TypeRow& rowOf(uint8_t type) {
    const auto* row = std::find_if(std::begin(kTypes), std::end(kTypes),
                                   [type](const TypeRow& r) { return r.type == type; });
    return row != std::end(kTypes) ? *row : kOtherType;
}

}  // namespace

void IcmpOutput(DecodeContext& ctx, tw::FrameView message, bool moreFragments) {
    if (message.size() < kFewestBytes) {
        AddDataDump(ctx, message);
        return;
    }
    const uint8_t type = *message.u8(0);
    const TypeRow& row = rowOf(type);
    size_t bannerLength = row.bannerLength == kWholeMessage ? message.size() : row.bannerLength;
    if (type == kRouterAdvertisement)
        bannerLength = afterEntries(message);

    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx,
                 kStyle.banner(Within(ctx, message, 0, static_cast<int64_t>(bannerLength) - 1)),
                 "ICMP Header %s", NickNameText(IcmpTypeInfoToName(type)).c_str());
    if (!AddLine(ctx, field(ctx, 0, 0), "[Type] %u %s", type,
                 NickNameText(IcmpTypeInfoToName(type)).c_str()))
        return;
    if (message.size() < row.needs || !row.body.lines(ctx, message, moreFragments))
        return;
    const size_t dumpFrom = row.body.dumpFrom(message);
    if (dumpFrom != kNoDump)
        AddDataDump(ctx, message.from(dumpFrom));
}

}  // namespace protodec
