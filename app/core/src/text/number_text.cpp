#include "core/number_text.h"

#include <cstdio>
#include <cstring>

#include "netutil/numbers.h"

namespace core {

std::string CommaText(uint64_t value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    if (std::strlen(digits) < 4)
        return digits;
    char out[32];
    AddComma(digits, out);
    return out;
}

}  // namespace core
