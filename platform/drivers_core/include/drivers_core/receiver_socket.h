#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "drivers_core/open_failure.h"
#include "drivers_core/packet_ring.h"
#include "drivers_core/unique_fd.h"

// The packet sockets of a port: one that receives every frame of the interface into a ring, and
// one that sends.
namespace drivers {

// The ring's geometry for a socket that does (true) or does not hand super-frames over whole.
using RingPlan = std::function<RingGeometry(bool offloads)>;

// The ring that RcvBuf asks for, in the host's pages.
RingPlan PlanFromRcvBuf(uint32_t rcvBufUnits);

struct Receiver {
    UniqueFd fd;
    std::unique_ptr<PacketRing> ring;  // released before the socket closes
};

UniqueFd PacketSocket();
// `protocol` 0: it receives nothing.
bool BindToInterface(int fd, int interfaceIndex, uint16_t protocol);

// The socket with its ring, then bound to the interface, all protocols, in promiscuous mode (so
// that no frame comes before the ring); nullopt when a step fails, `failure` saying which and
// why.
std::optional<Receiver> OpenReceiver(const RingPlan& plan, int interfaceIndex,
                                     OpenFailure* failure);

// Bound to the interface with protocol 0, so it receives nothing; sends give up after a second.
UniqueFd OpenSender(int interfaceIndex, OpenFailure* failure);

}  // namespace drivers
