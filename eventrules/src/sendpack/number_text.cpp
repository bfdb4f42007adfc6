#include "eventrules/sendpack/number_text.h"

#include <cstdio>

#include "win/time.h"

namespace eventui::sendpack {
namespace {

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (!hex)
        return -1;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::optional<uint32_t> ParseNumberText(std::string_view text, bool hex) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    const uint64_t base = hex ? 16 : 10;
    uint64_t value = 0;
    for (char c : text) {
        const int digit = DigitValue(c, hex);
        if (digit < 0)
            return std::nullopt;
        value = value * base + static_cast<uint64_t>(digit);
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

std::string HexText(uint32_t value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", width, value);
    return text;
}

PackRandom PackRandom::FromClock() {
    return PackRandom(static_cast<uint32_t>(win::CurrentTime()));
}

uint16_t PackRandom::Next() {
    return static_cast<uint16_t>(engine_() & 0xFFFF);
}

}  // namespace eventui::sendpack
