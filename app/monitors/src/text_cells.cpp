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

namespace monitors {

double Share(uint64_t value, uint64_t base) {
    if (base == 0)
        return 0.0;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(value) * 100000u / base;
    return static_cast<double>(scaled) * 0.001;
}

std::string ShareText(uint64_t value, uint64_t base) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f%%", Share(value, base));
    return text;
}

std::string ViewTimeText(const TimeFields& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", unsigned(t.month),
                  unsigned(t.day), unsigned(t.year), unsigned(t.hour), unsigned(t.minute),
                  unsigned(t.second));
    return text;
}

std::string ExportTimeText(const TimeFields& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", unsigned(t.year),
                  unsigned(t.month), unsigned(t.day), unsigned(t.hour), unsigned(t.minute),
                  unsigned(t.second));
    return text;
}

}  // namespace monitors
