#include <array>

#include "core/aliases.h"
#include "core/decoders.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "netbios/name_service_lines.h"

namespace protodec {
namespace {

constexpr size_t kHeaderLength = 82;
constexpr size_t kSourceName = 14;
constexpr size_t kDestinationName = 48;
constexpr size_t kEncodedName = 34;
constexpr int kUdp = 17;

// The sending node's type, bits 2-3 of the flags.
constexpr std::array<const char*, 4> kNodeTypes = {"(B node)", "(P node)", "(M node)", "(NBDD)"};

bool addFlagsLine(DecodeContext& ctx, uint8_t flags) {
    const unsigned nodeType = (flags >> 2) & 3;
    const unsigned first = (flags >> 1) & 1;
    const unsigned more = flags & 1;
    return AddLine(ctx, kNbtStyle.field(ctx.at(1)), "[Flags] %u [SNT] %u %s [F] %u %s [M] %u %s",
                   flags, nodeType, kNodeTypes[nodeType], first, first ? "(FIRST)" : "", more,
                   more ? "(MORE)" : "");
}

bool addHeaderLines(DecodeContext& ctx, const tw::FrameView& data) {
    const uint8_t type = *data.u8(0);
    const uint16_t id = *data.be16(2);
    Ipv4Address source;
    data.copy(4, source.data(), source.size());
    if (!AddLine(ctx, kNbtStyle.field(ctx.at(0)), "[MSG_TYPE] 0x%.2X %s", type,
                 NickNameText(LookupName(NbdsTypeNameTable, type, uint8_t{0xFF})).c_str()) ||
        !addFlagsLine(ctx, *data.u8(1)) ||
        !AddLine(ctx, kNbtStyle.field(ctx.at(2, 3)), "[DGM_ID] %d (0x%.4X)", static_cast<int>(id),
                 id) ||
        !AddLine(ctx, kNbtStyle.field(ctx.at(4, 7)), "[SOURCE_IP] %s %s", Ipv4Text(source).c_str(),
                 Ipv4NickText(source).c_str()))
        return false;
    AddSourcePortLine(ctx, kNbtStyle.field(ctx.at(8, 9)), *data.be16(8), kUdp);
    AddDataLengthLine(ctx, kNbtStyle.field(ctx.at(10, 11)), *data.be16(10));
    return AddLine(ctx, kNbtStyle.field(ctx.at(12, 13)), "[PACKET_OFFSET] %u byte(s)",
                   *data.be16(12)) &&
           AddNetbiosNameLine(ctx, data.sub(kSourceName, kEncodedName), "[SOURCE_NAME] ",
                              ctx.at(14, 47)) &&
           AddNetbiosNameLine(ctx, data.sub(kDestinationName, kEncodedName), "[DESTINATION_NAME] ",
                              ctx.at(48, 81));
}

}  // namespace

void NbdsOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kHeaderLength))
        return;
    AddTitleLine(ctx, kNbtStyle.banner(ctx.at(0, 81)), "NetBIOS Datagram Service [%s] --> [%s]",
                 DecodeNetbiosName(data.sub(kSourceName, kEncodedName)).c_str(),
                 DecodeNetbiosName(data.sub(kDestinationName, kEncodedName)).c_str());
    if (addHeaderLines(ctx, data))
        NbtSmbOrDataOutput(ctx, ctx.handOver(data, kHeaderLength));
}

}  // namespace protodec
