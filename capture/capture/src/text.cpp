#include "capture/common/text.h"

#include <cstdio>
#include <cstring>

namespace capture {

void CopyText(char* destination, size_t size, const char* source) {
    if (!destination || size == 0)
        return;
    const size_t length = source ? strnlen(source, size - 1) : 0;
    if (length)
        std::memcpy(destination, source, length);
    destination[length] = '\0';
}

void FormatNumbered(char* destination, size_t size, uint32_t number, const char* text) {
    if (!destination || size == 0)
        return;
    std::snprintf(destination, size, "[%u] %s", number, text ? text : "");
}

std::string_view TextIn(const char* buffer, size_t size) {
    return {buffer, strnlen(buffer, size)};
}

}  // namespace capture
