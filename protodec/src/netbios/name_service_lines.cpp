#include "netbios/name_service_lines.h"

#include "core/aliases.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "ipv6text/ipv6text.h"

namespace protodec {
namespace {

constexpr size_t kEncodedNameBytes = 33;  // length byte and 32 half-character bytes
constexpr uint8_t kFirstPointerLength = 64;

constexpr ByteNameEntry kOpcodeNames[] = {
    {0, "query"}, {5, "registration"}, {6, "release"},
    {7, "WACK"},  {8, "refresh"},      {0xFF, "Unknown"},
};

constexpr ByteNameEntry kRcodeNames[] = {
    {0, "OK"},
    {1, "Format Error"},
    {2, "Server failure"},
    {3, "Name Error"},
    {4, "Unsupported request error"},
    {5, "Refused error"},
    {6, "Active error"},
    {7, "Name in conflict error"},
    {0xFF, "Unknown"},
};

constexpr WordNameEntry kQuestionTypeNames[] = {
    {1, "IP address Resource Record"},
    {2, "Name Server Resource Record"},
    {10, "NULL Resource Record"},
    {32, "NetBIOS general Name Service Resource Record"},
    {33, "NetBIOS NODE STATUS Resource Record"},
    {0xFFFF, "Unknown"},
};

constexpr WordNameEntry kClassNames[] = {
    {1, "Internet"}, {2, "CSNET"}, {3, "CHAOS"}, {4, "Hesiod"}, {255, "any"}, {0xFFFF, "Unknown"},
};

constexpr const char* kOwnerNodeTypes[] = {"0 (B node)", "1 (P node)", "2 (M node)",
                                           "3 (Reserved)"};

bool isPrintable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}

const char* flagText(uint16_t flags, int bit, const char* set, const char* clear) {
    return (flags >> bit) & 1 ? set : clear;
}

}  // namespace

const ByteNameEntry NbssTypeNameTable[] = {
    {0x00, "SESSION MESSAGE"},
    {0x81, "SESSION REQUEST"},
    {0x82, "POSITIVE SESSION RESPONSE"},
    {0x83, "NEGATIVE SESSION RESPONSE"},
    {0x84, "RETARGET SESSION RESPONSE"},
    {0x85, "SESSION KEEP ALIVE"},
    {0xFF, ""},
};

const ByteNameEntry NbdsTypeNameTable[] = {
    {0x10, "DIRECT_UNIQUE DATAGRAM"},
    {0x11, "DIRECT_GROUP DATAGRAM"},
    {0x12, "BROADCAST DATAGRAM"},
    {0x13, "DATAGRAM ERROR"},
    {0x14, "DATAGRAM QUERY REQUEST"},
    {0x15, "DATAGRAM POSITIVE QUERY RESPONSE"},
    {0x16, "DATAGRAM NEGATIVE QUERY RESPONSE"},
    {0xFF, ""},
};

NetbiosNameChars DecodeNetbiosName(const tw::FrameView& name) {
    NetbiosNameChars out;
    uint8_t encoded[kEncodedNameBytes];
    if (!name.copy(0, encoded, sizeof encoded) || encoded[0] >= kFirstPointerLength)
        return out;
    for (size_t i = 0; i < 16; ++i) {
        const auto c =
            static_cast<uint8_t>((encoded[1 + 2 * i] - 'A') * 16u + (encoded[2 + 2 * i] - 'A'));
        out.text[i] = isPrintable(c) ? static_cast<char>(c) : ' ';
    }
    out.decoded = true;
    return out;
}

bool AddNetbiosNameLine(DecodeContext& ctx, const tw::FrameView& name, const char* label,
                        ByteRange range) {
    const NetbiosNameChars chars = DecodeNetbiosName(name);
    if (!chars.decoded)
        return true;
    return AddLine(ctx, kNbtStyle.field(range), "%s%s", label, chars.c_str());
}

bool AddNameServiceFlagLines(DecodeContext& ctx, const LineAttrs& attrs, uint16_t flags,
                             bool withBroadcast) {
    const bool response = flags & 0x8000;
    const auto opcode = static_cast<uint8_t>((flags >> 11) & 0xF);
    if (!AddLine(ctx, attrs, "[R] %s", response ? "1 (response)" : "0 (request)") ||
        !AddLine(ctx, attrs, "[OPCODE] %u %s", opcode,
                 NickNameText(LookupName(kOpcodeNames, opcode, uint8_t{0xFF})).c_str()))
        return false;
    if (response &&
        (!AddLine(ctx, attrs, "[AA] Authoritative Answer flag = %u", (flags >> 10) & 1) ||
         !AddLine(ctx, attrs, "[TC] Truncation Flag = %u", (flags >> 9) & 1) ||
         !AddLine(ctx, attrs, "[RD] Recursion Desired Flag = %u", (flags >> 8) & 1) ||
         !AddLine(ctx, attrs, "[RA] Recursion Available Flag = %u", (flags >> 7) & 1)))
        return false;
    if (withBroadcast &&
        !AddLine(ctx, attrs, "[B] %s", flagText(flags, 4, "1 (Broadcast)", "0 (Unicast)")))
        return false;
    const auto rcode = static_cast<uint8_t>(flags & 0xF);
    return !response ||
           AddLine(ctx, attrs, "[RCODE] %u %s", rcode,
                   NickNameText(LookupName(kRcodeNames, rcode, uint8_t{0xFF})).c_str());
}

bool AddCountsLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t questions, uint16_t answers,
                   uint16_t authorities, uint16_t additionals) {
    return AddLine(ctx, attrs, "[QDCOUNT] %u [ANCOUNT] %u [NSCOUNT] %u [ARCOUNT] %u", questions,
                   answers, authorities, additionals);
}

bool AddQuestionTypeLine(DecodeContext& ctx, ByteRange range, uint16_t type) {
    return AddLine(ctx, kNbtStyle.field(range), "[QUESTION_TYPE] 0x%.4X (%s)", type,
                   LookupName(kQuestionTypeNames, type, uint16_t{0xFFFF}));
}

bool AddClassLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t recordClass) {
    return AddLine(ctx, attrs, "[CLASS] %u (%s)", recordClass,
                   LookupName(kClassNames, recordClass, uint16_t{0xFFFF}));
}

bool AddIpAddressLine(DecodeContext& ctx, const LineAttrs& attrs, const tw::FrameView& bytes) {
    Ipv4Address address;
    if (!bytes.copy(0, address.data(), address.size()))
        return true;
    return AddLine(ctx, attrs, "[IP Address] %s %s", Ipv4Text(address).c_str(),
                   Ipv4NickText(address).c_str());
}

bool AddIp6AddressLine(DecodeContext& ctx, const LineAttrs& attrs, const tw::FrameView& bytes) {
    uint8_t address[16];
    if (!bytes.copy(0, address, sizeof address))
        return true;
    char text[48];
    FormatIp6Addr(text, address);
    return AddLine(ctx, attrs, "[IPv6 Address] %s %s", text, Ip6NickText(text).c_str());
}

bool AddNameFlagLines(DecodeContext& ctx, ByteRange range, uint16_t flags, bool nodeStatusForm) {
    const LineAttrs bit = kNbtStyle.detail(range);
    if (!AddLine(ctx, kNbtStyle.subHeading(range), "[NAME_FLAGS] 0x%.4X", flags) ||
        !AddLine(ctx, bit, "    [Group Name Flag] %s",
                 flagText(flags, 15, "1 (GROUP NetBIOS name)", "0 (UNIQUE NetBIOS name)")) ||
        !AddLine(ctx, bit, "    [Owner Node Type] %s", kOwnerNodeTypes[(flags >> 13) & 3]))
        return false;
    if (!nodeStatusForm)
        return true;
    return AddLine(ctx, bit, "    [Deregister Flag] %s",
                   flagText(flags, 12, "1 (this name is deleted)", "0")) &&
           AddLine(ctx, bit, "    [Conflict Flag] %s", flagText(flags, 11, "1 (conflict)", "0")) &&
           AddLine(ctx, bit, "    [Active Name Flag] %s",
                   flagText(flags, 10, "1 (All entries have this flag set to one)", "0")) &&
           AddLine(ctx, bit, "    [Permanent Name Flag] %s",
                   flagText(flags, 9, "1 (entry is for the permanent node name)", "0"));
}

void NbtSmbOrDataOutput(DecodeContext& ctx, tw::FrameView rest) {
    if (IsSmbMessage(rest))
        SmbOutput(ctx, rest);
    else
        AddDataDump(ctx, rest);
}

}  // namespace protodec
