#include <algorithm>
#include <array>
#include <cstring>

#include "core/aliases.h"
#include "core/char_codes.h"
#include "core/decode_unit.h"
#include "core/format.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "netbios/name_service_lines.h"
#include "udpapps/snmp_ber.h"
#include "udpapps/snmp_names.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kSnmpStyle;
constexpr uint8_t kSequence = 0x30;
constexpr uint8_t kInteger = 0x02;
constexpr uint8_t kOctetString = 0x04;
constexpr uint8_t kObjectIdentifier = 0x06;
constexpr uint8_t kIpAddress = 0x40;
constexpr uint8_t kCounter = 0x41;
constexpr uint8_t kGauge = 0x42;
constexpr uint8_t kTimeTicks = 0x43;
constexpr uint8_t kFirstPdu = 0xA0;
constexpr uint8_t kTrap = 0xA4;
constexpr int kMostItems = 20;
constexpr size_t kMostCommunityChars = 16;
constexpr size_t kMostRequestIdBytes = 10;
constexpr size_t kMostNumberBytes = 8;
constexpr size_t kGenericTrapPosition = 2;
// Half-width katakana for "vendor" in code page 932, then "ID".
constexpr const char* kEnterpriseLabel = "\xCD\xDE\xDD\xC0\xDE\xB0ID";

const char* typeName(uint8_t tag) {
    return LookupName(SnmpTypeNameTable, tag, uint8_t{0xFF});
}

LineAttrs over(const DecodeUnit& snmp, const BerItem& item) {
    return kStyle.field(snmp.ctx().rangeOf(item.content));
}

// The content as an unsigned big-endian number, the low 32 bits; the content must be all there.
std::optional<uint32_t> numberOf(const BerItem& item) {
    if (!item.complete() || item.length == 0 || item.length > kMostNumberBytes)
        return std::nullopt;
    uint32_t value = 0;
    for (const uint8_t byte : item.content.bytes(0, item.content.size()))
        value = value << 8 | byte;
    return value;
}

void hexLines(DecodeUnit& snmp, const BerItem& item) {
    snmp.use([&] { AddHexLines(snmp.ctx(), item.content, kStyle.field(kNoRange)); });
}

void objectIdentifierLine(DecodeUnit& snmp, const BerItem& item, const char* label) {
    char text[256];
    if (ObjectIdentifierText(item.content, text, sizeof text))
        snmp.line(over(snmp, item), "[%s] %s", label, text);
}

void timeTicksLine(DecodeUnit& snmp, const BerItem& item) {
    if (item.firstLengthByte > kMostNumberBytes) {
        hexLines(snmp, item);
        return;
    }
    const auto ticks = numberOf(item);
    if (!ticks)
        return;
    const uint32_t t = *ticks;
    snmp.line(over(snmp, item), "[TimeTicks] %u/%2.2u:%2.2u:%2.2u.%2.2u", t / 8640000,
              t / 360000 % 24, t / 6000 % 60, t / 100 % 60, t % 100);
}

void numberLine(DecodeUnit& snmp, const BerItem& item, const char* label) {
    if (item.length > kMostNumberBytes) {
        hexLines(snmp, item);
        return;
    }
    if (const auto value = numberOf(item))
        snmp.line(over(snmp, item), "[%s] %u", label, *value);
}

void valueLines(DecodeUnit& snmp, const BerItem& item) {
    if (item.length == 0 || item.content.empty())
        return;
    switch (item.tag) {
        case kInteger:
            numberLine(snmp, item, "Integer");
            break;
        case kCounter:
            numberLine(snmp, item, "Counter");
            break;
        case kGauge:
            numberLine(snmp, item, "Gauge");
            break;
        case kOctetString:
            snmp.use([&] {
                AddCharFieldLines(snmp.ctx(), kStyle.field(kNoRange), "[Octet String] ",
                                  item.content, static_cast<int>(item.content.size()));
            });
            break;
        case kObjectIdentifier:
            objectIdentifierLine(snmp, item, "Object Identifier");
            break;
        case kIpAddress:
            snmp.use([&] { AddIpAddressLine(snmp.ctx(), over(snmp, item), item.content); });
            break;
        case kTimeTicks:
            timeTicksLine(snmp, item);
            break;
        default:
            hexLines(snmp, item);
            break;
    }
}

void bindingsOutput(DecodeUnit& snmp, const BerItem& list) {
    BerWalk bindings(list.content, kMostItems);
    unsigned number = 0;
    while (const auto binding = bindings.next()) {
        snmp.line(kStyle.field(snmp.ctx().rangeOf(bindings.lastItemBytes())),
                  "--- Object %u -------------------------------", ++number);
        if (snmp.failed())
            return;
        if (!binding->constructed())
            continue;
        BerWalk values(binding->content, kMostItems);
        while (const auto value = values.next()) {
            valueLines(snmp, *value);
            if (snmp.failed())
                return;
        }
    }
}

void requestFields(DecodeUnit& snmp, const tw::FrameView& pdu) {
    BerWalk items(pdu, 4);
    const auto id = items.next();
    if (!id)
        return;
    if (!id->content.empty()) {
        char hex[2 * kMostRequestIdBytes + 1] = {};
        const auto bytes = id->content.bytes(0, kMostRequestIdBytes);
        for (size_t i = 0; i < bytes.size(); ++i)
            FormatTo(hex + 2 * i, 3, "%.2X", bytes[i]);
        snmp.line(over(snmp, *id), "[Request ID] 0x%s", hex);
    }
    const auto status = items.next();
    if (snmp.failed() || !status)
        return;
    if (const auto code = status->content.u8(0))
        snmp.line(over(snmp, *status), "[Error Status] %u (%s)", *code,
                  LookupName(SnmpErrorStatusTable, *code, uint8_t{0xFF}));
    const auto index = items.next();
    if (snmp.failed() || !index)
        return;
    if (const auto value = index->content.u8(0))
        snmp.line(over(snmp, *index), "[Error Index] 0x%.2X", *value);
    const auto list = items.next();
    if (!snmp.failed() && list && list->constructed())
        bindingsOutput(snmp, *list);
}

void trapItemLine(DecodeUnit& snmp, const BerItem& item, size_t position) {
    switch (item.tag) {
        case kInteger: {
            const auto value = item.content.u8(0);
            if (!value)
                break;
            if (position == kGenericTrapPosition)
                snmp.line(
                    over(snmp, item), "[%s] %u %s", "Trap Type", *value,
                    NickNameText(LookupName(SnmpGenericTrapTable, *value, uint8_t{0xFF})).c_str());
            else
                snmp.line(over(snmp, item), "[%s] %u", "Specific Trap Type", *value);
            break;
        }
        case kObjectIdentifier:
            objectIdentifierLine(snmp, item, kEnterpriseLabel);
            break;
        case kIpAddress: {
            Ipv4Address address;
            if (item.content.copy(0, address.data(), address.size()))
                snmp.line(over(snmp, item), "[Agent IpAddress] %s %s", Ipv4Text(address).c_str(),
                          Ipv4NickText(address).c_str());
            break;
        }
        case kTimeTicks:
            if (!item.content.empty())
                timeTicksLine(snmp, item);
            break;
        default:
            break;
    }
}

void trapFields(DecodeUnit& snmp, const tw::FrameView& pdu) {
    BerWalk items(pdu, kMostItems);
    for (size_t position = 0; !snmp.failed(); ++position) {
        const auto item = items.next();
        if (!item)
            return;
        trapItemLine(snmp, *item, position);
    }
}

// Where the PDU starts: after the outer sequence's header, a version item 02 01 v and the
// community item. Nothing when the message is not of that form.
struct Layout {
    size_t versionAt;
    BerItem community;
    size_t pduAt;
};

std::optional<Layout> layoutOf(const tw::FrameView& data) {
    if (data.u8(0) != kSequence)
        return std::nullopt;
    const auto outer = ReadBerItem(data, 0);
    if (!outer)
        return std::nullopt;
    const size_t versionAt = outer->headerSize;
    if (data.u8(versionAt) != kInteger || data.u8(versionAt + 1) != 1 || !data.u8(versionAt + 2))
        return std::nullopt;
    const auto community = ReadBerItem(data, versionAt + 3);
    if (!community || community->size() > data.size())
        return std::nullopt;
    const size_t pduAt = versionAt + 3 + static_cast<size_t>(community->size());
    const auto tag = data.u8(pduAt);
    if (!tag || *tag < kFirstPdu || *tag > kTrap)
        return std::nullopt;
    return Layout{versionAt, *community, pduAt};
}

}  // namespace

void SnmpOutput(DecodeContext& ctx, tw::FrameView data) {
    const auto layout = layoutOf(data);
    if (!layout) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit snmp(ctx, data);
    const uint8_t version = snmp.u8(layout->versionAt + 2);
    const uint8_t pduTag = snmp.u8(layout->pduAt);
    snmp.separator();
    ctx.markInnermost();
    snmp.title(kStyle.banner(ctx.rangeOf(data)), "SNMP (%s)", typeName(pduTag));
    const auto v = static_cast<int64_t>(layout->versionAt);
    std::array<char, kMostCommunityChars + 1> community{};
    const tw::FrameView shown = layout->community.content.sub(0, kMostCommunityChars);
    shown.copy(0, community.data(), shown.size());
    ReplaceControlBytes(community.data(), std::strlen(community.data()));
    snmp.line(kStyle.field(snmp.at(v + 2, v + 3)), "[Version] %u (SNMPv%u)", version, version + 1u);
    snmp.line(kStyle.field(ctx.rangeOf(shown)), "[Community] %s", community.data());
    if (snmp.failed())
        return;
    const tw::FrameView pduBytes = ctx.handOver(data, layout->pduAt);
    snmp.line(kStyle.field(snmp.at(0)), "[PDU type] %u (%s)", pduTag & 0x1Fu, typeName(pduTag));
    const auto pdu = ReadBerItem(pduBytes, 0);
    if (snmp.failed() || !pdu)
        return;
    const tw::FrameView content = ctx.handOver(pduBytes, pdu->headerSize).sub(0, pdu->length);
    if (pduTag == kTrap)
        trapFields(snmp, content);
    else
        requestFields(snmp, content);
}

}  // namespace protodec
