#pragma once

#include <cstdint>
#include <string>

namespace win {

struct KeeperStart {
    uint64_t rights = 0;  // what the keeper holds, bit by capability number
    std::string failure;  // why it did not start; empty when it did
};

// Hands `rights` (the capture's, of those this process holds) to a rights keeper started from
// the program's own folder, then drops every right of this process, whether the keeper started
// or not. Call it before any thread starts: the rights belong to each thread.
KeeperStart StartRightsKeeper(uint64_t rights);

}  // namespace win
