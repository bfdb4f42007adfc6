#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tw::alias {

// Texts handed to the exports are looked at up to this many characters, like the string
// routines of the utility library.
inline constexpr std::size_t kMaxKeyText = 1024;

std::string_view BoundedText(const char* text);

// Up to four dotted-decimal parts: the first three end at '.', the last runs to the end of the
// text. Each part is optional blanks and 1 to 3 digits of at most 255; anything else fails.
struct DottedParts {
    std::array<std::uint8_t, 4> bytes{};
    std::size_t count = 0;
};
std::optional<DottedParts> ParseDottedText(std::string_view text);

// "%u.%u.%u.%u" of the four bytes, NUL-terminated; gives its length.
std::size_t FormatDottedQuad(const unsigned char* bytes, char (&text)[16]);
// "%u" of a port number, NUL-terminated; gives its length.
std::size_t FormatPortNumber(unsigned short port, char (&text)[8]);

// The address (first byte highest) whose FormatDottedQuad text is exactly `text`.
std::optional<std::uint32_t> DottedQuadNumber(std::string_view text);
// The port whose FormatPortNumber text is exactly `text`.
std::optional<std::uint32_t> PortNumberOf(std::string_view text);

}  // namespace tw::alias
