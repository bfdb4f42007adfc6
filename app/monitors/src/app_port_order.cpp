#include "monitors/app_port_order.h"

#include <cstring>
#include <utility>

namespace monitors {

InUseAppPorts SortedInUseAppPorts(const core::AppPortTable& table) {
    InUseAppPorts out;
    for (const core::AppPortEntry& entry : table)
        if (entry.inUse == 1)
            out.m_AppPorts[out.m_nAppPorts++] = entry;
    for (int i = 0; i + 1 < out.m_nAppPorts; ++i)
        for (int j = out.m_nAppPorts - 1; j > i; --j)
            if (out.m_AppPorts[j].portLow < out.m_AppPorts[j - 1].portLow)
                std::swap(out.m_AppPorts[j], out.m_AppPorts[j - 1]);
    return out;
}

std::string AppPortName(const core::AppPortEntry& record) {
    const void* end = std::memchr(record.name, '\0', sizeof record.name);
    const size_t length =
        end ? static_cast<size_t>(static_cast<const char*>(end) - record.name) : sizeof record.name;
    return std::string(record.name, length);
}

int ClosingAppPortRow(const InUseAppPorts& ports) {
    for (int row = 0; row < ports.m_nAppPorts; ++row)
        if (ports.m_AppPorts[row].tcp == 0 && ports.m_AppPorts[row].udp == 0)
            return row;
    return ports.m_nAppPorts;
}

}  // namespace monitors
