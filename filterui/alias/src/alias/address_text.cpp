#include "alias/address_text.h"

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

}  // namespace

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
