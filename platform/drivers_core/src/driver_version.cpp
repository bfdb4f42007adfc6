#include "drivers_core/driver_version.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace drivers {

namespace {

bool ParseNumber(std::string_view text, uint32_t* value) {
    if (text.empty() || text.size() > 4)
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

DriverVersion CurrentDriverVersion() {
    constexpr DriverVersion kDefault{4, 0};
    const char* setting = std::getenv("TARNWICK_DRIVER_VERSION");
    if (!setting)
        return kDefault;
    std::string_view text(setting);
    const auto dot = text.find('.');
    DriverVersion version{};
    if (dot == std::string_view::npos || !ParseNumber(text.substr(0, dot), &version.major) ||
        !ParseNumber(text.substr(dot + 1), &version.minor) || version.minor > 99)
        return kDefault;
    return version;
}

}  // namespace drivers
