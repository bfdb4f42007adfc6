#include <array>

#include "core/aliases.h"
#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "framebytes/protocol_numbers.h"
#include "netbios/name_service_lines.h"

namespace protodec {
namespace {

constexpr size_t kHeaderLength = 82;
constexpr size_t kSourceName = 14;
constexpr size_t kDestinationName = 48;
constexpr size_t kEncodedName = 34;

// The sending node's type, bits 2-3 of the flags.
constexpr std::array<const char*, 4> kNodeTypes = {"(B node)", "(P node)", "(M node)", "(NBDD)"};

void flagsLine(DecodeUnit& nbds) {
    const uint8_t flags = nbds.u8(1);
    const unsigned nodeType = (flags >> 2) & 3;
    const unsigned first = (flags >> 1) & 1;
    const unsigned more = flags & 1;
    nbds.line(kNbtStyle.field(nbds.at(1)), "[Flags] %u [SNT] %u %s [F] %u %s [M] %u %s", flags,
              nodeType, kNodeTypes[nodeType], first, first ? "(FIRST)" : "", more,
              more ? "(MORE)" : "");
}

void headerLines(DecodeUnit& nbds) {
    DecodeContext& ctx = nbds.ctx();
    const tw::FrameView& data = nbds.data();
    const uint8_t type = nbds.u8(0);
    const uint16_t id = nbds.be16(2);
    Ipv4Address source;
    data.copy(4, source.data(), source.size());
    nbds.line(kNbtStyle.field(nbds.at(0)), "[MSG_TYPE] 0x%.2X %s", type,
              NickNameText(LookupName(NbdsTypeNameTable, type, uint8_t{0xFF})).c_str());
    flagsLine(nbds);
    nbds.line(kNbtStyle.field(nbds.at(2, 3)), "[DGM_ID] %d (0x%.4X)", static_cast<int>(id), id);
    nbds.line(kNbtStyle.field(nbds.at(4, 7)), "[SOURCE_IP] %s %s", Ipv4Text(source).c_str(),
              Ipv4NickText(source).c_str());
    nbds.use([&] {
        AddSourcePortLine(ctx, kNbtStyle.field(nbds.at(8, 9)), nbds.be16(8), tw::kIpProtocolUdp);
    });
    nbds.use([&] { AddDataLengthLine(ctx, kNbtStyle.field(nbds.at(10, 11)), nbds.be16(10)); });
    nbds.line(kNbtStyle.field(nbds.at(12, 13)), "[PACKET_OFFSET] %u byte(s)", nbds.be16(12));
    nbds.use([&] {
        AddNetbiosNameLine(ctx, data.sub(kSourceName, kEncodedName), "[SOURCE_NAME] ",
                           nbds.at(14, 47));
    });
    nbds.use([&] {
        AddNetbiosNameLine(ctx, data.sub(kDestinationName, kEncodedName), "[DESTINATION_NAME] ",
                           nbds.at(48, 81));
    });
}

}  // namespace

void NbdsOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kHeaderLength))
        return;
    DecodeUnit nbds(ctx, data);
    nbds.title(kNbtStyle.banner(nbds.at(0, 81)), "NetBIOS Datagram Service [%s] --> [%s]",
               DecodeNetbiosName(data.sub(kSourceName, kEncodedName)).c_str(),
               DecodeNetbiosName(data.sub(kDestinationName, kEncodedName)).c_str());
    headerLines(nbds);
    if (!nbds.failed())
        NbtSmbOrDataOutput(ctx, ctx.handOver(data, kHeaderLength));
}

}  // namespace protodec
