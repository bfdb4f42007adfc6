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

std::string ClassInstanceName(size_t index) {
    char name[16];
    std::snprintf(name, sizeof(name), "%04zu", index);
    return name;
}

std::string Nt4ServiceName(size_t index) {
    return "SimNet" + std::to_string(index + 1);
}

std::string ProtocolDeviceName(size_t index) {
    char name[64];
    std::snprintf(name, sizeof(name), "snare2000_{5457534D-0000-0000-0000-%012zX}", index + 1);
    return name;
}

std::string AdapterName(Family family, size_t index) {
    switch (family) {
        case Family::Windows95:
            return ClassInstanceName(index);
        case Family::WindowsNT4:
            return "\\Device\\" + Nt4ServiceName(index);
        case Family::Windows2000:
            return "\\Device\\" + ProtocolDeviceName(index);
    }
    return {};
}

std::optional<size_t> FindAdapterIndex(Family family, std::string_view name, size_t count) {
    for (size_t index = 0; index < count; ++index)
        if (EqualNoCase(AdapterName(family, index), name))
            return index;
    return std::nullopt;
}

}  // namespace drivers
