#include "netutil/numbers.h"

#include "text_scan.h"

namespace {

constexpr int kGroupDigits = 3;
constexpr int kMinimumForComma = 4;

template <typename T>
T ToKilobytes(T bytes) {
    return bytes / 1024 + (bytes % 1024 > 512 ? 1 : 0);
}

}  // namespace

void AddComma(const char* digits, char* out) {
    if (!digits || !out)
        return;
    const int length = netutil_text::BoundedLength(digits);
    if (length < kMinimumForComma)
        return;
    int o = 0;
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % kGroupDigits == 0)
            out[o++] = ',';
        out[o++] = digits[i];
    }
    out[o] = '\0';
}

uint32_t ByteToKbyte(uint32_t bytes) {
    return ToKilobytes(bytes);
}

uint64_t ByteToKbyteL(uint64_t bytes) {
    return ToKilobytes(bytes);
}
