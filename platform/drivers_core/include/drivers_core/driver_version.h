#pragma once

#include <cstdint>

namespace drivers {

struct DriverVersion {
    uint32_t major;
    uint32_t minor;
};

// 4.00 unless TARNWICK_DRIVER_VERSION holds "major.minor" (minor in hundredths: "3.06").
DriverVersion CurrentDriverVersion();

}  // namespace drivers
