#pragma once

#include <memory>

#include "drivers_core/packet_ring.h"
#include "drivers_core/unique_fd.h"

// Closing a packet socket waits for a kernel grace period, tens of milliseconds on a busy host,
// and releasing its ring for another; a port closes under the program's global lock. So a used
// port's sockets and ring are released on a thread of their own; few are held at a time, so
// that the rings' memory stays bounded.
namespace drivers {

// Unmaps the ring and closes the sockets soon; waits first while too many are held.
void CloseLater(std::unique_ptr<PacketRing> ring, UniqueFd receiver, UniqueFd sender);

}  // namespace drivers
