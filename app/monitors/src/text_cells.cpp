#include "monitors/text_cells.h"

#include <cstdio>

#include "netutil/numbers.h"

namespace monitors {

std::string WithCommas(uint64_t value) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    char grouped[32];
    std::snprintf(grouped, sizeof grouped, "%s", digits);
    AddComma(digits, grouped);
    return grouped;
}

std::string LeftIn(std::string_view text, size_t width) {
    std::string out(text);
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

std::string RightIn(std::string_view text, size_t width) {
    std::string out;
    if (text.size() < width)
        out.assign(width - text.size(), ' ');
    out.append(text);
    return out;
}

}  // namespace monitors
