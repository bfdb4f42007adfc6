#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "tw/export.h"

// The packet generator's boxes hold numbers as decimal or hexadecimal text.
namespace eventui::sendpack {

// Warning shown when a page refuses what was typed ("Invalid data.").
inline constexpr int kInvalidDataWarning = 1102;

// The value of a box: blanks around the digits are allowed, anything else but digits of the
// base (empty text, other characters, more than 32 bits) gives no value.
TW_API std::optional<uint32_t> ParseNumberText(std::string_view text, bool hex);

// "%0.<width>X" of a value.
TW_API std::string HexText(uint32_t value, int width);

// The random numbers of the sequence, acknowledgment and identification boxes.
class TW_API PackRandom {
  public:
    explicit PackRandom(uint32_t seed) : engine_(seed) {}
    // Seeded with the current time.
    static PackRandom FromClock();
    uint16_t Next();

  private:
    std::mt19937 engine_;
};

}  // namespace eventui::sendpack
