#include "core/shell/about_texts.h"

#include <cstdio>

#include "netutil/numbers.h"

namespace core {

std::string DriverVersionText(uint32_t major, uint32_t minor) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u", major, minor);
    return text;
}

std::string MacAddressText(const uint8_t mac[6]) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return text;
}

std::string LinkSpeedText(uint32_t linkSpeed) {
    if (linkSpeed == VALUE_NOT_KEPT)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%u Mbps", linkSpeed / 10000);
    return text;
}

std::string CountText(uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", value);
    char grouped[24] = {};
    AddComma(digits, grouped);
    return grouped[0] ? grouped : digits;
}

std::string UtilisationText(uint64_t used, uint32_t size, bool clamp) {
    if (used == VALUE_NOT_KEPT || size == 0)
        return {};
    const double percent = static_cast<double>(used * 100000 / size) * 0.001;
    if (clamp && percent > 100.0)
        return "100.00%";
    char text[48];
    std::snprintf(text, sizeof text, "%.2f%%", percent);
    return text;
}

}  // namespace core
