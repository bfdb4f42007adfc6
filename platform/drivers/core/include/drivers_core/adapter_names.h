#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/family.h"

// How each family names adapter `index` of the machine, and the reverse.
namespace drivers {

std::string ClassInstanceName(size_t index);   // "0000": Windows 95 network class key
std::string Nt4ServiceName(size_t index);      // "SimNet1"
std::string ProtocolDeviceName(size_t index);  // "snare2000_{...}": snare2000 adapter device

std::optional<size_t> FindAdapterIndex(Family family, std::string_view name, size_t count);

}  // namespace drivers
