#include "drivers_core/adapter_names.h"

#include <cstdio>

namespace drivers {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string ClassInstanceName(size_t instance) {
    char name[16];
    std::snprintf(name, sizeof(name), "%04zu", instance);
    return name;
}

std::string Nt4ServiceName(size_t instance) {
    return "SimNet" + std::to_string(instance + 1);
}

std::string ProtocolDeviceName(size_t instance) {
    char name[64];
    std::snprintf(name, sizeof(name), "snare2000_{5457534D-0000-0000-0000-%012zX}", instance + 1);
    return name;
}

std::string InstanceAdapterName(Family family, size_t instance) {
    switch (family) {
        case Family::Windows95:
            return ClassInstanceName(instance);
        case Family::WindowsNT4:
            return "\\Device\\" + Nt4ServiceName(instance);
        case Family::Windows2000:
            return "\\Device\\" + ProtocolDeviceName(instance);
    }
    return {};
}

std::optional<size_t> FindAdapterIndex(Family family, std::string_view name,
                                       std::span<const size_t> instances) {
    for (size_t index = 0; index < instances.size(); ++index)
        if (EqualNoCase(InstanceAdapterName(family, instances[index]), name))
            return index;
    return std::nullopt;
}

}  // namespace drivers
