#include <algorithm>
#include <iterator>

#include "adapter_io.h"

namespace grab2k {

namespace {

// " - " and the beginning of the Japanese word for packet, in UTF-16.
constexpr uint8_t kSchedulerMark[] = {0x20, 0x00, 0x2D, 0x00, 0x20, 0x00, 0xD1, 0x30, 0xB1};

}  // namespace

void DescriptionText(uint8_t* utf16, size_t size, char* description, size_t descriptionSize) {
    const auto found =
        std::search(utf16, utf16 + size, std::begin(kSchedulerMark), std::end(kSchedulerMark));
    if (found != utf16 + size)
        found[0] = found[1] = 0;
    size_t length = 0;
    for (size_t i = 0; i + 1 < size && length + 1 < descriptionSize; i += 2) {
        if (utf16[i] == 0)
            break;
        description[length++] = static_cast<char>(utf16[i]);
    }
    description[length] = '\0';
}

}  // namespace grab2k
