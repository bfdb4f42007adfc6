#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "drivers/family.h"

// How each family names the adapter of an instance number, and the reverse. An adapter keeps its
// instance for as long as the machine knows it, as Windows keeps a network card's class key.
namespace drivers {

std::string ClassInstanceName(size_t instance);   // "0000": Windows 95 network class key
std::string Nt4ServiceName(size_t instance);      // "SimNet1"
std::string ProtocolDeviceName(size_t instance);  // "snare2000_{...}": snare2000 adapter device
std::string InstanceAdapterName(Family family, size_t instance);

// The position in `instances` of the adapter that the family names `name` (case does not count).
std::optional<size_t> FindAdapterIndex(Family family, std::string_view name,
                                       std::span<const size_t> instances);

}  // namespace drivers
