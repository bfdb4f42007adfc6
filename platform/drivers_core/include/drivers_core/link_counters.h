#pragma once

#include <cstdint>
#include <optional>

#include "drivers_core/unique_fd.h"

// The receive error counters the kernel keeps for an interface, asked over routing netlink. The
// socket is made once, so the answers come from the network namespace it was made in.
namespace drivers {

struct LinkErrorCounters {
    uint64_t crcErrors = 0;
    uint64_t alignmentErrors = 0;  // the kernel's frame (alignment) errors
    uint64_t overrunErrors = 0;    // receiver overflow, FIFO errors and frames the host missed
};

class LinkCounterReader {
  public:
    LinkCounterReader();
    // nullopt when the kernel does not answer for this interface.
    std::optional<LinkErrorCounters> read(int interfaceIndex);

  private:
    UniqueFd socket_;
    uint32_t sequence_ = 0;
};

// The counters out of one RTM_NEWLINK message (its header first); nullopt when it carries none.
std::optional<LinkErrorCounters> ParseLinkCounters(const uint8_t* message, size_t size);

}  // namespace drivers
