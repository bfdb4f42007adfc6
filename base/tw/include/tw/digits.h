#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tw {

// How a field of decimal digits becomes a number; each field gives its own rules.
struct DigitRules {
    enum class Overflow { Refuse, Clamp };

    std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
    // A longer text is refused whatever its value (leading zeros count).
    std::size_t maxLength = std::numeric_limits<std::size_t>::max();
    // A value above max: refused, or taken as max.
    Overflow overflow = Overflow::Refuse;
    // What an empty text gives; none refuses it.
    std::optional<std::uint32_t> empty = std::nullopt;
};

// The value of a text of decimal digits only; none for any other character or a refused text.
constexpr std::optional<std::uint32_t> DigitsNumber(std::string_view text,
                                                    const DigitRules& rules) {
    if (text.empty())
        return rules.empty;
    if (text.size() > rules.maxLength)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Held just above max, so that a long text cannot wrap.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > rules.max)
            value = std::uint64_t{rules.max} + 1;
    }
    if (value > rules.max) {
        if (rules.overflow == DigitRules::Overflow::Refuse)
            return std::nullopt;
        return rules.max;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace tw
