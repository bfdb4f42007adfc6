#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace monitors {

// "%llu" with a comma before every group of three digits.
std::string WithCommas(uint64_t value);
// Padded with blanks to `width`; a wider text is left whole, as the exports write it.
std::string LeftIn(std::string_view text, size_t width);
std::string RightIn(std::string_view text, size_t width);

}  // namespace monitors
