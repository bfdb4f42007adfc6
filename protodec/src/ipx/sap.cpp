#include <cstring>

#include "core/char_codes.h"
#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "ipx/ipx_decoders.h"

namespace protodec {
namespace {

constexpr size_t kOperation = 2, kEntry = 64, kServerName = 48;

constexpr const Style& kStyle = kSapStyle;

const WordNameEntry kOperationNames[] = {
    {3, "Nearest Service Request"},
    {4, "Nearest Service Reply"},
    {2, "General Service Request"},
    {1, "General Service Reply"},
    {0, "Unknown"},
};

// `entry` holds all 64 bytes; positions count from its first byte, the current offset.
void entryLines(DecodeUnit& entry) {
    const uint16_t serverType = entry.be16(0);
    char name[kServerName + 1] = {};
    entry.data().copy(2, name, kServerName);
    ReplaceControlBytes(name, std::strlen(name));
    uint8_t network[4] = {}, node[6] = {};
    entry.data().copy(50, network, sizeof network);
    entry.data().copy(54, node, sizeof node);
    const uint16_t socket = entry.be16(60), intermediate = entry.be16(62);
    entry.line(kStyle.field(entry.at(0, 1)), "[Server Type] 0x%.4X %s", serverType,
               NickNameText(SapServerTypeToName(serverType)).c_str());
    entry.line(kStyle.field(entry.at(2, 49)), "[Server Name] %s", name);
    entry.line(kStyle.field(entry.at(50, 53)), "[Network] %.2X%.2X%.2X%.2X", network[0], network[1],
               network[2], network[3]);
    entry.line(kStyle.field(entry.at(54, 59)), "[Node Address] %.2X%.2X%.2X%.2X%.2X%.2X", node[0],
               node[1], node[2], node[3], node[4], node[5]);
    entry.line(kStyle.field(entry.at(60, 61)), "[Socket] 0x%.4X", socket);
    entry.line(kStyle.field(entry.at(62, 63)), "[Intermediate Network] %u", intermediate);
}

}  // namespace

void SapOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kOperation + kEntry))
        return;
    DecodeUnit sap(ctx, data);
    // Whole entries only: the count comes from the bytes there are.
    const size_t entries = (data.size() - kOperation) / kEntry;
    sap.title(kStyle.banner(sap.at(0, static_cast<int64_t>(kEntry * entries + 1))),
              "SAP Packet [Informations] %zu", entries);
    AddIpxOperationLine(sap, kStyle, kOperationNames);
    if (sap.failed())
        return;
    tw::FrameView rest = ctx.handOver(data, kOperation);
    for (size_t i = 1; i <= entries; ++i) {
        if (entries > 1)
            sap.line(kStyle.subHeading(sap.at(0, kEntry - 1)),
                     "--- SAP Information %zu -------------------", i);
        DecodeUnit entry(ctx, rest.sub(0, kEntry));
        if (!sap.failed())
            entryLines(entry);
        if (sap.failed() || entry.failed())
            return;
        rest = ctx.handOver(rest, kEntry);
    }
}

}  // namespace protodec
