#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tw/export.h"

// The rules of CIpAddressCtrl: four fields of up to three decimal digits, each 0..255 once it
// has been left; a field may be blank.
namespace tw::controls {

class TW_API IpAddrFields {
  public:
    static constexpr int kFields = 4;

    // The field's text as typed: non-digits are dropped and at most three digits kept.
    void SetText(int field, std::string_view text);
    const std::string& text(int field) const { return texts_[Index(field)]; }
    // Leaving a field: a value above 255 becomes 255, leading zeros go.
    void Commit(int field);

    // Every field blank.
    bool IsBlank() const;
    // The four values (a blank field gives 0); returns how many fields are not blank.
    int GetAddress(std::uint8_t out[4]) const;
    void SetAddress(const std::uint8_t in[4]);
    void Clear();

  private:
    static std::size_t Index(int field);
    static unsigned ValueOf(const std::string& text);

    std::array<std::string, kFields> texts_;
};

}  // namespace tw::controls
