#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/engine/network_counters.h"
#include "monitors/app_port_order.h"

namespace core {
class CaptureEngine;
}

namespace monitors {

// What the application page and the export read: the counters and the port sums of the first
// `summed` records.
struct NetworkSnapshot {
    core::NetworkCounters counters{};
    std::array<uint64_t, core::APP_PORT_ENTRIES> portCounts{};
    int summed = 0;

    std::span<const uint64_t> summedCounts() const {
        return std::span(portCounts).first(static_cast<size_t>(summed));
    }
};

// The port sums a slice of ports a hold of the global lock, the counters in the last hold, so
// that no sum is newer than they; the texts are made after it is left.
NetworkSnapshot TakeNetworkSnapshot(const core::CaptureEngine& engine, const InUseAppPorts& ports,
                                    int summed);

}  // namespace monitors
