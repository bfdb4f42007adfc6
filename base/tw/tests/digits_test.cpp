#include "tw/digits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using tw::DigitRules;
using tw::DigitsNumber;

constexpr DigitRules kPort{.max = 65535, .maxLength = 5};
constexpr DigitRules kCount{.max = 999999, .maxLength = 9};
constexpr DigitRules kSetting{.overflow = DigitRules::Overflow::Clamp, .empty = 0};
constexpr DigitRules kAnyLength{.max = 65535};

TEST(DigitsNumber, EachFieldsRulesForEmptyTextLengthAndOverflow) {
    const struct {
        std::string_view text;
        const DigitRules& rules;
        std::optional<uint32_t> value;
    } cases[] = {
        {"", kPort, std::nullopt},
        {"", kSetting, 0u},
        {"80", kPort, 80u},
        {"65535", kPort, 65535u},
        {"65536", kPort, std::nullopt},
        {"000080", kPort, std::nullopt},
        {"000080", kAnyLength, 80u},
        {"8a", kPort, std::nullopt},
        {"-1", kSetting, std::nullopt},
        {" 1", kSetting, std::nullopt},
        {"999999", kCount, 999999u},
        {"1000000", kCount, std::nullopt},
        {"4294967295", kSetting, 4294967295u},
        {"4294967296", kSetting, 4294967295u},
        {"99999999999999999999999", kSetting, 4294967295u},
        {"99999999999999999999999", kAnyLength, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitsNumber(c.text, c.rules), c.value) << c.text;
    static_assert(DigitsNumber("42", kPort) == 42u);
}

}  // namespace
