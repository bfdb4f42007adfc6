#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/engine/engine_types.h"

namespace core {

// The stamp of a packet made now: seconds since 1970 and the microseconds of the same reading.
PacketTime StampOf(std::chrono::system_clock::time_point now);

// The packet the Decoder button hands to a new decoder document: a copy of the n frame bytes
// classified with CheckPacket and stamped with the clock's now. Null when memory is short.
std::unique_ptr<PacketEntry> MakeHandOverPacket(const uint8_t* frame, uint32_t n);

}  // namespace core
