#include "drivers_core/receiver_socket.h"

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "drivers_core/interface_adapter.h"
#include "win/packet_sockets.h"

namespace drivers {

namespace {

// What a ring block holds beside its frame: the block's, the frame's and the offload header.
constexpr uint32_t kBlockOverhead = 256;

std::nullopt_t Failed(std::string_view step, OpenFailure* failure) {
    *failure = {step, errno};
    return std::nullopt;
}

}  // namespace

RingPlan PlanFromRcvBuf(uint32_t rcvBufUnits) {
    const auto pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return [=](bool offloads) { return PlanRing(rcvBufUnits, pageSize, offloads); };
}

UniqueFd PacketSocket() {
    return UniqueFd(win::OpenPacketSocket(0));
}

bool BindToInterface(int fd, int interfaceIndex, uint16_t protocol) {
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(protocol);
    address.sll_ifindex = interfaceIndex;
    return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
}

std::optional<Receiver> OpenReceiver(const RingPlan& plan, int interfaceIndex,
                                     OpenFailure* failure) {
    Receiver made{PacketSocket(), nullptr};
    const int fd = made.fd.get();
    if (!made.fd)
        return Failed("socket", failure);
    const int version = TPACKET_V3;
    if (setsockopt(fd, SOL_PACKET, PACKET_VERSION, &version, sizeof(version)) != 0)
        return Failed("PACKET_VERSION", failure);
    const int on = 1;
    const bool offloads = setsockopt(fd, SOL_PACKET, PACKET_VNET_HDR, &on, sizeof(on)) == 0;
    const RingGeometry geometry = plan(offloads);
    // No more of a frame than a record can carry, or with offload headers than a block holds,
    // so that a super-frame arrives whole to be split.
    const uint32_t cut =
        offloads ? geometry.blockSize - kBlockOverhead : static_cast<uint32_t>(kMaxCapturedFrame);
    made.ring = PacketRing::Create(fd, geometry, cut, offloads, failure);
    if (!made.ring)
        return std::nullopt;
    if (!BindToInterface(fd, interfaceIndex, ETH_P_ALL))
        return Failed("bind", failure);
    packet_mreq promiscuous{};
    promiscuous.mr_ifindex = interfaceIndex;
    promiscuous.mr_type = PACKET_MR_PROMISC;
    if (setsockopt(fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promiscuous, sizeof(promiscuous)) != 0)
        return Failed("PACKET_ADD_MEMBERSHIP", failure);
    return made;
}

UniqueFd OpenSender(int interfaceIndex, OpenFailure* failure) {
    UniqueFd fd = PacketSocket();
    if (!fd) {
        Failed("socket", failure);
        return fd;
    }
    if (!BindToInterface(fd.get(), interfaceIndex, 0)) {
        Failed("bind", failure);
        return {};
    }
    const timeval patience{1, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof(patience));
    return fd;
}

}  // namespace drivers
