#pragma once

#include <cstdint>

#include "tw/export.h"

namespace win {

// The one place the capture's packet sockets come from: the rights keeper's when the program
// has one (it holds CAP_NET_RAW and the program none), else made by this process. A socket for
// `protocol` (host order; 0 receives nothing until it is bound), close-on-exec, or -1 with errno
// set. The keeper makes its sockets in the network namespace the program started in, whichever
// thread asks.
TW_API int OpenPacketSocket(uint16_t protocol);

// Whether this process can get packet sockets: one is asked for, and closed.
TW_API bool CanOpenPacketSockets();

}  // namespace win
