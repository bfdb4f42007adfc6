#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "ipx/ipx_decoders.h"
#include "netbios_frames/nw_netbios.h"

namespace protodec {
namespace {

constexpr size_t kIpxHeader = 30;
constexpr uint8_t kSpxPacket = 5, kNcpPacket = 17, kRipPacket = 1;
constexpr uint16_t kSapSocket = 0x0452, kNetbiosSocket = 0x0455, kNetbiosSocket2 = 0x0553;

constexpr const Style& kStyle = kIpxStyle;

struct SideLabels {
    const char* network;
    const char* node;
    const char* socket;
};
constexpr SideLabels kDestinationLabels{"[Destination Network Address]",
                                        "[Destination Node Address]", "[Destination Socket]"};
constexpr SideLabels kSourceLabels{"[Souce Network Address]", "[Souce Node Address]",
                                   "[Souce Socket]"};

struct Address {
    uint8_t network[4];
    uint8_t node[6];
};

Address addressAt(const tw::FrameView& data, size_t at) {
    Address a{};
    data.copy(at, a.network, sizeof a.network);
    data.copy(at + 4, a.node, sizeof a.node);
    return a;
}

void dumpRest(DecodeContext& ctx, tw::FrameView rest) {
    AddDataDump(ctx, rest);
}

Decoder decoderFor(uint8_t packetType, uint16_t source, uint16_t destination) {
    if (packetType == kSpxPacket)
        return SpxOutput;
    if (packetType == kNcpPacket)
        return NcpOutput;
    if (packetType == kRipPacket)
        return IpxRipOutput;
    if (source == kSapSocket || destination == kSapSocket)
        return SapOutput;
    for (uint16_t socket : {kNetbiosSocket, kNetbiosSocket2}) {
        if (source == socket || destination == socket)
            return NwNetbiosOutput;
    }
    return dumpRest;
}

void addressLines(DecodeUnit& ipx, const SideLabels& labels, size_t at, const Address& a,
                  uint16_t socket) {
    ipx.line(kStyle.field(ipx.at(at, at + 3)), "%s %.2X%.2X%.2X%.2X", labels.network, a.network[0],
             a.network[1], a.network[2], a.network[3]);
    ipx.line(kStyle.field(ipx.at(at + 4, at + 9)), "%s %.2X%.2X%.2X%.2X%.2X%.2X", labels.node,
             a.node[0], a.node[1], a.node[2], a.node[3], a.node[4], a.node[5]);
    ipx.line(kStyle.field(ipx.at(at + 10, at + 11)), "%s %u (0x%.4X) %s", labels.socket, socket,
             socket, NickNameText(NwSocketToName(socket)).c_str());
}

}  // namespace

void IpxOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kIpxHeader) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit ipx(ctx, data);
    const uint16_t checksum = ipx.le16(0);  // shown with its first byte as the low-order one
    const uint16_t packetLength = ipx.be16(2);
    const uint8_t hops = ipx.u8(4);
    const uint8_t packetType = ipx.u8(5);
    const Address destination = addressAt(data, 6);
    const uint16_t destinationSocket = ipx.be16(16);
    const Address source = addressAt(data, 18);
    const uint16_t sourceSocket = ipx.be16(28);
    ipx.separator();
    ctx.markInnermost();
    ipx.title(kStyle.banner(ipx.at(0, 29)),
              "IPX Header [%.2X%.2X%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X] --> "
              "[%.2X%.2X%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X]",
              source.network[0], source.network[1], source.network[2], source.network[3],
              source.node[0], source.node[1], source.node[2], source.node[3], source.node[4],
              source.node[5], destination.network[0], destination.network[1],
              destination.network[2], destination.network[3], destination.node[0],
              destination.node[1], destination.node[2], destination.node[3], destination.node[4],
              destination.node[5]);
    ipx.line(kStyle.field(ipx.at(0, 1)), "[Header Checksum] 0x%.4X", checksum);
    ipx.line(kStyle.field(ipx.at(2, 3)), "[Packet Length] %u (0x%.4X) byte(s)", packetLength,
             packetLength);
    ipx.line(kStyle.field(ipx.at(4)), "[Transport Control ] %u hop(s)", hops);
    ipx.line(kStyle.field(ipx.at(5)), "[Packet Type] %u %s", packetType,
             NickNameText(NwPacketToName(packetType)).c_str());
    addressLines(ipx, kDestinationLabels, 6, destination, destinationSocket);
    addressLines(ipx, kSourceLabels, 18, source, sourceSocket);
    if (ipx.failed())
        return;
    // The packet-length field bounds what follows, but never beyond the bytes the frame holds;
    // a length below the header leaves nothing.
    const size_t payloadLength = packetLength > kIpxHeader ? packetLength - kIpxHeader : 0;
    const tw::FrameView payload = ctx.handOver(data, kIpxHeader).sub(0, payloadLength);
    decoderFor(packetType, sourceSocket, destinationSocket)(ctx, payload);
}

}  // namespace protodec
