#pragma once

#include <sys/types.h>

#include "keeper/records.h"

namespace keeper {

// Answers one request of the program (`parent`) on the channel; false when the request is none
// the keeper knows, or holds a value out of its range, and the connection is to end.
bool Answer(const Request& request, pid_t parent);

// Sends the first record: the rights held, as bits of Reply::rights.
bool SayHeld(uint32_t rights);

}  // namespace keeper
