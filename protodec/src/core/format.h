#pragma once

// printf formatting for the line texts, without the C library's cost for the conversions the
// decoders use (%d %i %u %x %X %c %s %% with '-' and '0' flags, width, precision and the
// hh h l ll z j t lengths). Any other conversion (floating point, '#', '+', ' ', '*', ...)
// falls back to vsnprintf for the whole text, so the result is always that of vsnprintf.

#include <cstdarg>
#include <cstddef>

namespace protodec {

// As vsnprintf(out, size, format, args), for size > 0; returns the length written.
size_t FormatText(char* out, size_t size, const char* format, va_list args);
// As snprintf.
size_t FormatTo(char* out, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace protodec
