#pragma once

#include <cstddef>
#include <cstdint>

#include "win/handle.h"

namespace grab2k {

constexpr size_t kPathSize = 500;

// The block of an open adapter: its own device, opened as a file. The handle is native width,
// so the block is 528 bytes here where a 32-bit system has 520.
struct ProtocolAdapterBlock {
    win::HANDLE device;
    char path[kPathSize];
    uint8_t ownMac[8];
    uint32_t oversize;
    uint32_t undersize;
};
static_assert(offsetof(ProtocolAdapterBlock, path) == sizeof(void*));
static_assert(offsetof(ProtocolAdapterBlock, ownMac) == sizeof(void*) + kPathSize);
static_assert(offsetof(ProtocolAdapterBlock, oversize) == sizeof(void*) + kPathSize + 8);
static_assert(offsetof(ProtocolAdapterBlock, undersize) == sizeof(void*) + kPathSize + 12);
static_assert(sizeof(void*) != 4 || sizeof(ProtocolAdapterBlock) == 520);

}  // namespace grab2k
