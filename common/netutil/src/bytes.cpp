#include "netutil/bytes.h"

#include <cstring>

namespace {

int AllBytesAre(const uint8_t* bytes, int len, uint8_t value) {
    for (int i = 0; i < len; ++i) {
        if (bytes[i] != value)
            return 0;
    }
    return 1;
}

}  // namespace

int cmpip(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, 4) == 0;
}

int cmpip6(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, 16) == 0;
}

int CheckZero(const uint8_t* bytes, int len) {
    return AllBytesAre(bytes, len, 0x00);
}

int CheckAll255(const uint8_t* bytes, int len) {
    return AllBytesAre(bytes, len, 0xFF);
}
