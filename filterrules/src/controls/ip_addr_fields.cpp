#include "filterrules/controls/ip_addr_fields.h"

#include <algorithm>
#include <cctype>

namespace tw::controls {

std::size_t IpAddrFields::Index(int field) {
    return static_cast<std::size_t>(std::clamp(field, 0, kFields - 1));
}

unsigned IpAddrFields::ValueOf(const std::string& text) {
    unsigned value = 0;
    for (char c : text)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return std::min(value, 255u);
}

void IpAddrFields::SetText(int field, std::string_view text) {
    std::string& digits = texts_[Index(field)];
    digits.clear();
    for (char c : text) {
        if (digits.size() < 3 && std::isdigit(static_cast<unsigned char>(c)))
            digits.push_back(c);
    }
}

void IpAddrFields::Commit(int field) {
    std::string& digits = texts_[Index(field)];
    if (!digits.empty())
        digits = std::to_string(ValueOf(digits));
}

bool IpAddrFields::IsBlank() const {
    return std::all_of(texts_.begin(), texts_.end(), [](const auto& t) { return t.empty(); });
}

int IpAddrFields::GetAddress(std::uint8_t out[4]) const {
    int filled = 0;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        out[i] = static_cast<std::uint8_t>(ValueOf(texts_[i]));
        filled += texts_[i].empty() ? 0 : 1;
    }
    return filled;
}

void IpAddrFields::SetAddress(const std::uint8_t in[4]) {
    for (std::size_t i = 0; i < texts_.size(); ++i)
        texts_[i] = std::to_string(in[i]);
}

void IpAddrFields::Clear() {
    for (std::string& text : texts_)
        text.clear();
}

}  // namespace tw::controls
