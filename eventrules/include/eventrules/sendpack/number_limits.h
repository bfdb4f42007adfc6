#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "eventrules/sendpack/number_text.h"

// How the pages read a box against its field: a value too large for the field is refused, or
// one outside a range is pulled back into it.
namespace eventui::sendpack {

inline std::optional<uint32_t> AtMost(std::string_view text, bool hex, uint32_t limit) {
    const auto value = ParseNumberText(text, hex);
    if (!value || *value > limit)
        return std::nullopt;
    return value;
}

inline std::optional<uint32_t> Clamped(std::string_view text, uint32_t low, uint32_t high) {
    const auto value = ParseNumberText(text, false);
    if (!value)
        return std::nullopt;
    return std::clamp(*value, low, high);
}

}  // namespace eventui::sendpack
