#pragma once

#include <cstdint>
#include <string>

// The texts of the About box's configuration fields.
namespace core {

// What the driver reports for a value it does not keep.
constexpr uint32_t VALUE_NOT_KEPT = 0xFFFFFFFF;

std::string DriverVersionText(uint32_t major, uint32_t minor);
std::string MacAddressText(const uint8_t mac[6]);
// "%u Mbps" of units of 100 bit/s; empty for a speed the driver does not know.
std::string LinkSpeedText(uint32_t linkSpeed);
// "%u" with thousands separators.
std::string CountText(uint32_t value);
// The use of the receive buffer as "%.2f%%" of `size` (not 0); above 100 shown as "100.00%"
// when `clamp`; empty for a use the driver does not keep.
std::string UtilisationText(uint64_t used, uint32_t size, bool clamp);

}  // namespace core
