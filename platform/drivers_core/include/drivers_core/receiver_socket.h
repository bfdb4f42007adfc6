#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "drivers_core/open_failure.h"
#include "drivers_core/packet_ring.h"
#include "drivers_core/unique_fd.h"

// The packet socket that receives a port's frames: made with its ring first, bound to its
// interface in promiscuous mode last, so that the costly part can be done ahead.
namespace drivers {

// The ring's geometry for a socket that does (true) or does not hand super-frames over whole.
using RingPlan = std::function<RingGeometry(bool offloads)>;

// A receiving packet socket with its ring, receiving nothing until it is bound.
struct UnboundReceiver {
    UniqueFd fd;
    std::unique_ptr<PacketRing> ring;
};

UniqueFd PacketSocket();
// `protocol` 0: it receives nothing.
bool BindToInterface(int fd, int interfaceIndex, uint16_t protocol);

// nullopt when a step fails; `failure` says which and why.
std::optional<UnboundReceiver> MakeReceiver(const RingPlan& plan, OpenFailure* failure);

// Binds it to the interface, all protocols, in promiscuous mode; false with `failure` when a
// step fails.
bool BindReceiver(int fd, int interfaceIndex, OpenFailure* failure);

}  // namespace drivers
