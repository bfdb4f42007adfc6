#pragma once

#include <cstdint>
#include <string>

namespace core {

// "%I64u" of the value with a comma before every group of three digits.
std::string CommaText(uint64_t value);

}  // namespace core
