#include "netbios_frames/netbios_lines.h"

#include "core/char_codes.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"

namespace protodec {
namespace {

constexpr size_t kShownNameBytes = 15;

const ByteNameEntry NetbiosCommandNameTable[] = {
    {0x00, "ADD_GROUP_NAME_QUERY"},
    {0x01, "ADD_NAME_QUERY"},
    {0x0D, "ADD_NAME_RESPONSE"},
    {0x02, "NAME_IN_CONFLICT"},
    {0x0A, "NAME_QUERY"},
    {0x0E, "NAME_RECOGNIZED"},
    {0x1F, "SESSION_ALIVE"},
    {0x17, "SESSION_CONFIRM"},
    {0x18, "SESSION_END"},
    {0x19, "SESSION_INITIALIZE"},
    {0x14, "DATA_ACK"},
    {0x15, "DATA_FIRST_MIDDLE"},
    {0x08, "DATAGRAM"},
    {0x09, "DATAGRAM_BROADCAST"},
    {0x16, "DATA_ONLY_LAST"},
    {0x1A, "NO_RECEIVE"},
    {0x1C, "RECEIVE_CONTINUE"},
    {0x1B, "RECEIVE_OUTSTANDING"},
    {0x03, "STATUS_QUERY"},
    {0x0F, "STATUS_RESPONSE"},
    {0x07, "TERMINATE_TRACE"},
    {0x13, "TERMINATE_TRACE"},
    {0xFF, ""},
};

void addWordLine(DecodeUnit& unit, size_t at, const char* format) {
    if (const auto value = unit.data().le16(at)) {
        const auto first = static_cast<int64_t>(at);
        unit.line(kNbStyle.field(unit.at(first, first + 1)), format, *value);
    }
}

}  // namespace

NetbiosNameText NetbiosName(const tw::FrameView& data, size_t at) {
    NetbiosNameText name;
    const auto bytes = data.bytes(at, kShownNameBytes);
    for (size_t i = 0; i < bytes.size() && bytes[i] != 0; ++i)
        name.text[i] = ShownTextByte(bytes[i]);
    return name;
}

const char* NetbiosCommandToName(uint8_t command) {
    return LookupName(NetbiosCommandNameTable, command, uint8_t{0xFF});
}

void AddDeliminaterLine(DecodeUnit& unit, size_t at) {
    addWordLine(unit, at, "[Deliminater] 0x%X");
}

void AddCommandLine(DecodeUnit& unit, size_t at) {
    if (const auto command = unit.data().u8(at))
        unit.line(kNbStyle.field(unit.at(static_cast<int64_t>(at))), "[Command] 0x%.2X (%s)",
                  *command, NetbiosCommandToName(*command));
}

void AddTransmitCorrelatorLine(DecodeUnit& unit, size_t at) {
    addWordLine(unit, at, "[Transmit Correlator] 0x%.4X");
}

void AddResponseCorrelatorLine(DecodeUnit& unit, size_t at) {
    addWordLine(unit, at, "[Response Correlator] 0x%.4X");
}

void SmbOrDataOutput(DecodeContext& ctx, tw::FrameView rest, bool dumpOthers) {
    if (IsSmbMessage(rest))
        SmbOutput(ctx, rest);
    else if (dumpOthers)
        AddDataDump(ctx, rest);
}

}  // namespace protodec
