#pragma once

#include <cstddef>
#include <string>

#include "tw/export.h"

namespace drivers {

// The Windows families whose drivers the stand-in plays.
enum class Family {
    Windows95,    // Snare95: adapters named by their network class key ("0000")
    WindowsNT4,   // SnareNT: "\Device\SimNet1"
    Windows2000,  // snare2000: "\Device\snare2000_{...}"
};

// The adapter name that the family's registry enumeration finds for adapter `index`.
TW_API std::string AdapterName(Family family, size_t index);

}  // namespace drivers
