#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "netutil/time_fields.h"

namespace monitors {

// "%llu" with a comma before every group of three digits.
std::string WithCommas(uint64_t value);
// Padded with blanks to `width`; a wider text is left whole, as the exports write it.
std::string LeftIn(std::string_view text, size_t width);
std::string RightIn(std::string_view text, size_t width);

// ⌊value × 100000 / base⌋ × 0.001 percent. The product is taken in 128 bits and the quotient
// stays unsigned, so a value above its base (IPv6 TCP against the IPv4 base) reads above 100,
// never negative; 0 when the base is 0.
double Share(uint64_t value, uint64_t base);
// "%.2f%%" of Share.
std::string ShareText(uint64_t value, uint64_t base);

// Month first as the windows show a time, year first as the exports write it.
std::string ViewTimeText(const TimeFields& t);
std::string ExportTimeText(const TimeFields& t);

}  // namespace monitors
