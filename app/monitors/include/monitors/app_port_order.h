#pragma once

#include <array>
#include <span>
#include <string>

#include "core/settings/app_ports.h"

namespace monitors {

// The in-use records of the application-port table, by ascending first port, as the Network
// Information window took them when it opened.
struct InUseAppPorts {
    std::array<core::AppPortEntry, core::APP_PORT_ENTRIES> m_AppPorts{};
    int m_nAppPorts = 0;

    std::span<const core::AppPortEntry> records() const {
        return std::span(m_AppPorts).first(static_cast<size_t>(m_nAppPorts));
    }
};

// Records with inUse 1, in table order, then an exchange sort on portLow (equal ports keep
// their order); the closing "Others" record sorts last.
InUseAppPorts SortedInUseAppPorts(const core::AppPortTable& table);

// The name up to its NUL, at most its 20 bytes.
std::string AppPortName(const core::AppPortEntry& record);

// The row of the first record with both flags 0, where the application page ends its walk;
// m_nAppPorts when there is none.
int ClosingAppPortRow(const InUseAppPorts& ports);

}  // namespace monitors
