#include "core/send/frame_take.h"

namespace core {

uint32_t DefinedLength(const AttributeMask& mask) {
    uint32_t n = 0;
    while (n < SEND_FRAME_BYTES && CheckAttribute(&mask, n))
        ++n;
    return n;
}

}  // namespace core
