#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/aliases.h"
#include "core/decode_unit.h"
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
    void (*lines)(DecodeUnit& icmp, bool partial);
    // Where the data dump starts, or kNoDump.
    size_t (*dumpFrom)(const DecodeUnit& icmp);
};
constexpr size_t kNoDump = SIZE_MAX;

struct TypeRow {
    uint8_t type;
    size_t bannerLength;  // kWholeMessage for all of it; type 9 adds its entries
    size_t needs;         // bytes the lines after the type line need
    Body body;
};

LineAttrs field(const DecodeUnit& icmp, int64_t first, int64_t last) {
    return kStyle.field(icmp.at(first, last));
}

void checksumLine(DecodeUnit& icmp, bool partial) {
    icmp.use([&] { AddIcmpChecksumLine(icmp.ctx(), kStyle, icmp.data(), partial); });
}

void plainCodeLine(DecodeUnit& icmp) {
    icmp.line(field(icmp, 1, 1), "[Code] %u", icmp.u8(1));
}

void idAndSequenceLines(DecodeUnit& icmp) {
    icmp.use([&] { AddIdLine(icmp.ctx(), field(icmp, 4, 5), icmp.be16(4)); });
    icmp.use([&] { AddSequenceNoLine(icmp.ctx(), field(icmp, 6, 7), icmp.be16(6)); });
}

void routerAddressLine(DecodeUnit& icmp, const char* label, size_t at) {
    Ipv4Address address{};
    if (!icmp.data().copy(at, address.data(), address.size()))
        return;
    icmp.line(field(icmp, at, at + 3), "[%s] %s %s", label, Ipv4Text(address).c_str(),
              Ipv4NickText(address).c_str());
}

void echoLines(DecodeUnit& icmp, bool partial) {
    plainCodeLine(icmp);
    checksumLine(icmp, partial);
    idAndSequenceLines(icmp);
}

void codeAndChecksumLines(DecodeUnit& icmp, bool partial) {
    plainCodeLine(icmp);
    checksumLine(icmp, partial);
}

void unreachableLines(DecodeUnit& icmp, bool partial) {
    const uint8_t code = icmp.u8(1);
    icmp.line(field(icmp, 1, 1), "[Code] %u %s", code,
              NickNameText(IcmpUnreachableCodeToName(code)).c_str());
    checksumLine(icmp, partial);
}

void redirectLines(DecodeUnit& icmp, bool partial) {
    const uint8_t code = icmp.u8(1);
    icmp.line(field(icmp, 1, 1), "[Code] %u %s", code,
              NickNameText(IcmpRedirectCodeToName(code)).c_str());
    checksumLine(icmp, partial);
    routerAddressLine(icmp, "Router IP Address", 4);
}

void routerAdvertisementLines(DecodeUnit& icmp, bool partial) {
    const uint8_t count = icmp.u8(4);
    const uint8_t entrySize = icmp.u8(5);
    codeAndChecksumLines(icmp, partial);
    icmp.line(field(icmp, 4, 4), "[Number Of Address] %u", count);
    icmp.line(field(icmp, 5, 5), "[Address Entry Size] %u (%u bits.words)", entrySize,
              entrySize * 16u);
    icmp.line(field(icmp, 6, 7), "[Lifetime] %u", icmp.be16(6));
    // Only the entries the message really holds.
    for (size_t i = 0; i < count && !icmp.failed(); ++i) {
        const size_t at = kHeader + kRouterEntry * i;
        if (!icmp.data().has(at, 4))
            break;
        routerAddressLine(icmp, "Router Address", at);
        const auto preference = icmp.data().be32(at + 4);
        if (!preference)
            break;
        icmp.line(field(icmp, at + 4, at + 7), "[Preference Level] %u", *preference);
    }
}

void timeExceededLines(DecodeUnit& icmp, bool partial) {
    const uint8_t code = icmp.u8(1);
    const LineAttrs attrs = field(icmp, 1, 1);
    if (code == 0)
        icmp.line(attrs, "[Code] 0 (time to live exceeded in transit)");
    else if (code == 1)
        icmp.line(attrs, "[Code] 1 (fragment reassembly time exceeded)");
    else
        icmp.line(attrs, "[Code] %u", code);
    checksumLine(icmp, partial);
}

void parameterProblemLines(DecodeUnit& icmp, bool partial) {
    const uint8_t code = icmp.u8(1);
    const LineAttrs attrs = field(icmp, 1, 1);
    if (code == 0) {
        icmp.line(attrs, "[Code] 0 (pointer indicates the error)");
        icmp.line(field(icmp, 4, 4), "[Pointer] %u", icmp.u8(4));
    } else if (code == 1) {
        icmp.line(attrs, "[Code] 1 (required option is missing)");
    } else {
        icmp.line(attrs, "[Code] %u (Unknown)", code);
    }
    checksumLine(icmp, partial);
}

void timestampLines(DecodeUnit& icmp, bool partial) {
    echoLines(icmp, partial);
    icmp.line(field(icmp, 8, 11), "[Originate Timestamp] %u ", icmp.be32(8));
    icmp.line(field(icmp, 12, 15), "[Receive Timestamp] %u ", icmp.be32(12));
    icmp.line(field(icmp, 16, 19), "[Transmit Timestamp] %u ", icmp.be32(16));
}

void addressMaskLines(DecodeUnit& icmp, bool partial) {
    echoLines(icmp, partial);
    Ipv4Address mask{};
    if (!icmp.data().copy(8, mask.data(), mask.size()))
        return;
    icmp.line(field(icmp, 8, 11), "[Address Mask] %u.%u.%u.%u", mask[0], mask[1], mask[2], mask[3]);
}

size_t fromHeader(const DecodeUnit&) {
    return kHeader;
}
size_t fromChecksum(const DecodeUnit&) {
    return 4;
}
size_t afterEntries(const DecodeUnit& icmp) {
    return kHeader + kRouterEntry * icmp.u8(4);
}
size_t noDump(const DecodeUnit&) {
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
constexpr TypeRow kOtherType{0, kWholeMessage, kHeader, {checksumLine, fromChecksum}};

const TypeRow& rowOf(uint8_t type) {
    const auto* row = std::find_if(std::begin(kTypes), std::end(kTypes),
                                   [type](const TypeRow& r) { return r.type == type; });
    return row != std::end(kTypes) ? *row : kOtherType;
}

}  // namespace

void IcmpOutput(DecodeContext& ctx, tw::FrameView message, bool partial) {
    if (message.size() < kFewestBytes) {
        AddDataDump(ctx, message);
        return;
    }
    DecodeUnit icmp(ctx, message);
    const uint8_t type = icmp.u8(0);
    const TypeRow& row = rowOf(type);
    size_t bannerLength = row.bannerLength == kWholeMessage ? message.size() : row.bannerLength;
    // The entry count is read only where the message holds it.
    if (type == kRouterAdvertisement && message.size() >= row.needs)
        bannerLength = afterEntries(icmp);

    icmp.separator();
    ctx.markInnermost();
    icmp.title(kStyle.banner(Within(ctx, message, 0, static_cast<int64_t>(bannerLength) - 1)),
               "ICMP Header %s", NickNameText(IcmpTypeInfoToName(type)).c_str());
    icmp.line(field(icmp, 0, 0), "[Type] %u %s", type,
              NickNameText(IcmpTypeInfoToName(type)).c_str());
    if (icmp.failed() || message.size() < row.needs)
        return;
    row.body.lines(icmp, partial);
    if (icmp.failed())
        return;
    const size_t dumpFrom = row.body.dumpFrom(icmp);
    if (dumpFrom != kNoDump)
        AddDataDump(ctx, message.from(dumpFrom));
}

}  // namespace protodec
