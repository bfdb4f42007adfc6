#include "eventrules/sendpack/send_params.h"

#include <cstring>
#include <iterator>

namespace eventui::sendpack {
namespace {

using namespace tw::events;

using Builder = int (*)(const SendPacketParams&, uint8_t*);

// Indexed by SendPacketKind.
constexpr Builder kBuilders[] = {
    [](const SendPacketParams& p, uint8_t* f) { return BuildIpv4Frame(f, &p.mac, &p.ipv4); },
    [](const SendPacketParams& p, uint8_t* f) { return BuildIpv6Frame(f, &p.mac, &p.ipv6); },
    [](const SendPacketParams& p, uint8_t* f) { return BuildArpFrame(f, &p.arp); },
    [](const SendPacketParams& p, uint8_t* f) { return BuildTcpFrame(f, &p.mac, &p.ipv4, &p.tcp); },
    [](const SendPacketParams& p, uint8_t* f) { return BuildUdpFrame(f, &p.mac, &p.ipv4, &p.udp); },
    [](const SendPacketParams& p, uint8_t* f) {
        return BuildIcmpFrame(f, &p.mac, &p.ipv4, &p.icmp);
    },
    [](const SendPacketParams& p, uint8_t* f) {
        return BuildTcp6Frame(f, &p.mac, &p.ipv6, &p.tcp);
    },
    [](const SendPacketParams& p, uint8_t* f) {
        return BuildUdp6Frame(f, &p.mac, &p.ipv6, &p.udp);
    },
    [](const SendPacketParams& p, uint8_t* f) {
        return BuildIcmp6Frame(f, &p.mac, &p.ipv6, &p.icmp);
    },
};

}  // namespace

SendPacketParams InitialSendParams(const uint8_t sourceMac[6]) {
    SendPacketParams params{};
    if (sourceMac)
        std::memcpy(params.mac.sourceMac, sourceMac, sizeof params.mac.sourceMac);
    params.ipv4.totalLength = 46;
    params.udp.dataSize = 18;
    return params;
}

bool MacCellsComplete(int bytesBeforeFirstEmpty) {
    return bytesBeforeFirstEmpty == kMacBytes;
}

void StoreArpRequest(const uint8_t senderMac[6], const uint8_t senderAddress[4],
                     const uint8_t targetAddress[4], SendArpParams& arp) {
    arp.hardwareType = 1;
    arp.protocolType = 0x0800;
    arp.hardwareAddressLength = 6;
    arp.protocolAddressLength = 4;
    arp.operation = 1;
    std::memcpy(arp.senderMac, senderMac, sizeof arp.senderMac);
    std::memcpy(arp.senderAddress, senderAddress, sizeof arp.senderAddress);
    std::memset(arp.targetMac, 0, sizeof arp.targetMac);
    std::memcpy(arp.targetAddress, targetAddress, sizeof arp.targetAddress);
}

int BuildSendFrame(const SendPacketParams& params, uint8_t* frame) {
    if (!frame || params.kind < 0 || params.kind >= static_cast<int>(std::size(kBuilders)))
        return 0;
    return kBuilders[params.kind](params, frame);
}

}  // namespace eventui::sendpack
