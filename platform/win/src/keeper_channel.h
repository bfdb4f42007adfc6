#pragma once

#include <sys/types.h>

#include <cstdint>

namespace win {

// The program's connection to its rights keeper, one for the process. Requests from several
// threads go one at a time.

// Takes `fd`, the program's end of the pair, once the keeper said it holds `rights`
// (keeper::kNetRaw, keeper::kSysNice).
void AdoptKeeper(int fd, uint32_t rights);

bool HasKeeper();
// The rights the keeper said it holds; 0 without a keeper.
uint32_t KeeperRights();

// A packet socket for `protocol` from the keeper (close-on-exec here), or -1 with errno set:
// the keeper's error, or the channel's once the keeper is gone.
int KeeperPacketSocket(uint16_t protocol);

// The nice value for a thread of this process through the keeper: 0, or the error.
int KeeperNice(pid_t thread, int nice);

}  // namespace win
