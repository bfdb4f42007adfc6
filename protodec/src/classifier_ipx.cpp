#include "classifier_steps.h"

namespace protodec {

void classifyIpx(const tw::FrameView& packet, PacketCheckInfo& info) {
    constexpr size_t kIpxHeader = 30;
    if (!packet.has(0, kIpxHeader))
        return;
    info.upperProtocol = *packet.u8(5);  // packet type
    packet.copy(6, info.dstIpx, sizeof info.dstIpx);
    info.dstIpxSocket = *packet.be16(16);
    packet.copy(18, info.srcIpx, sizeof info.srcIpx);
    info.srcIpxSocket = *packet.be16(28);
}

}  // namespace protodec
