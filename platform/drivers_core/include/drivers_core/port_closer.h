#pragma once

#include <memory>

#include "drivers_core/packet_ring.h"
#include "drivers_core/unique_fd.h"

// Closing a packet socket waits for the kernel's grace period, a millisecond or more on a busy
// host, and its ring's release for another: a start-up that opens and closes every one of
// hundreds of adapters would wait for each in turn. A closed port's sockets and ring are
// released here by a few threads at once, which share the kernel's grace periods; few are held
// at a time, so that the rings' memory stays bounded.
namespace drivers {

// Unmaps the ring and closes the sockets soon; waits first while too many are held.
void CloseLater(std::unique_ptr<PacketRing> ring, UniqueFd receiver, UniqueFd sender);

}  // namespace drivers
