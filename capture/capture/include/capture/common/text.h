#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Bounded copies into the fixed buffers of the libraries' records.
namespace capture {

constexpr size_t kTextSize = 256;

// Copies `source` (NUL-terminated, at most size - 1 bytes of it) with a terminator.
void CopyText(char* destination, size_t size, const char* source);
// "[%u] %s" of the running number and the text, cut to fit the buffer.
void FormatNumbered(char* destination, size_t size, uint32_t number, const char* text);
// The NUL-terminated text within a fixed buffer (the whole buffer when it holds no NUL).
std::string_view TextIn(const char* buffer, size_t size);

}  // namespace capture
