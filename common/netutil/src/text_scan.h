#pragma once

#include <cstddef>

#include "netutil/text.h"

// Shared helpers of the bounded string functions.
namespace netutil_text {

// Length of s, looking at no more than `limit` characters.
inline int BoundedLength(const char* s, int limit = NETUTIL_TEXT_LIMIT) {
    int n = 0;
    while (n < limit && s[n] != '\0')
        ++n;
    return n;
}

inline bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsAsciiHexDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline char ToAsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace netutil_text
