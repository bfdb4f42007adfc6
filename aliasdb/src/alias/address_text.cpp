#include "alias/address_text.h"

#include <array>
#include <cstring>

#include "aliasdb/alias_store.h"

namespace tw::alias {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<unsigned> ParseDecimal(std::string_view digits, std::size_t maxDigits) {
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

std::optional<std::uint8_t> ParseDottedPart(std::string_view part) {
    while (!part.empty() && IsBlank(part.front()))
        part.remove_prefix(1);
    auto value = ParseDecimal(part, 3);
    if (!value || *value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// The decimal text of each byte value and its length, for the dotted form.
struct ByteDigits {
    std::array<std::array<char, 3>, 256> digits{};
    std::array<std::uint8_t, 256> length{};
    constexpr ByteDigits() {
        for (unsigned value = 0; value < 256; ++value) {
            const unsigned count = value >= 100 ? 3 : value >= 10 ? 2 : 1;
            length[value] = static_cast<std::uint8_t>(count);
            unsigned rest = value;
            for (unsigned i = count; i-- > 0; rest /= 10)
                digits[value][i] = static_cast<char>('0' + rest % 10);
        }
    }
};
constexpr ByteDigits kByteDigits;

}  // namespace

std::size_t FormatDottedQuad(const unsigned char* bytes, char (&text)[16]) {
    char* end = text;
    for (int i = 0; i < 4; ++i) {
        // Three digits are always written; the next part or the terminator covers the spare ones.
        std::memcpy(end, kByteDigits.digits[bytes[i]].data(), 3);
        end += kByteDigits.length[bytes[i]];
        *end++ = '.';
    }
    *--end = '\0';
    return static_cast<std::size_t>(end - text);
}

// Five digits in one word, first digit in the lowest byte, each worked out on its own so that
// none waits for another; then the leading zeros are shifted out.
std::size_t FormatPortNumber(unsigned short port, char (&text)[8]) {
    const unsigned p = port;
    const std::size_t count = 1 + (p >= 10) + (p >= 100) + (p >= 1000) + (p >= 10000);
    std::uint64_t digits =
        std::uint64_t{'0' + p / 10000} | std::uint64_t{'0' + p / 1000 % 10} << 8 |
        std::uint64_t{'0' + p / 100 % 10} << 16 | std::uint64_t{'0' + p / 10 % 10} << 24 |
        std::uint64_t{'0' + p % 10} << 32;
    digits >>= 8 * (5 - count);
    std::memcpy(text, &digits, sizeof digits);
    return count;
}

std::optional<std::uint32_t> DottedQuadNumber(std::string_view text) {
    const auto parts = ParseDottedText(text);
    if (!parts || parts->count != 4)
        return std::nullopt;
    char canonical[16];
    if (std::string_view(canonical, FormatDottedQuad(parts->bytes.data(), canonical)) != text)
        return std::nullopt;
    const auto& b = parts->bytes;
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::optional<std::uint32_t> PortNumberOf(std::string_view text) {
    const auto port = PortTextToNumber(text);
    if (!port)
        return std::nullopt;
    char canonical[8];
    if (std::string_view(canonical, FormatPortNumber(*port, canonical)) != text)
        return std::nullopt;
    return *port;
}

std::string_view BoundedText(const char* text) {
    return text ? std::string_view(text, strnlen(text, kMaxKeyText)) : std::string_view();
}

std::optional<DottedParts> ParseDottedText(std::string_view text) {
    DottedParts parts;
    std::size_t position = 0;
    while (parts.count < parts.bytes.size()) {
        const bool last = parts.count + 1 == parts.bytes.size();
        const std::size_t end = last ? std::string_view::npos : text.find('.', position);
        const std::size_t length =
            end == std::string_view::npos ? text.size() - position : end - position;
        auto value = ParseDottedPart(text.substr(position, length));
        if (!value)
            return std::nullopt;
        parts.bytes[parts.count++] = *value;
        if (end == std::string_view::npos)
            break;
        position = end + 1;
    }
    return parts;
}

std::optional<std::array<std::uint8_t, 6>> MacTextToBytes(std::string_view text) {
    if (text.size() != 12)
        return std::nullopt;
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexValue(text[2 * i]), low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

std::optional<std::uint16_t> PortTextToNumber(std::string_view text) {
    auto value = ParseDecimal(text, 5);
    if (!value || *value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

}  // namespace tw::alias
