#pragma once

#include <cstddef>

namespace tw {

// The unit of buffer sizes and buffer use: receive buffers are given and counted in kilobytes.
inline constexpr size_t kKilobyte = 1024;

}  // namespace tw
