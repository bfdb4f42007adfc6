#include "monitors/network_snapshot.h"

#include <algorithm>

#include "core/engine/capture_engine.h"

namespace monitors {

NetworkSnapshot TakeNetworkSnapshot(const core::CaptureEngine& engine, const InUseAppPorts& ports,
                                    int summed) {
    NetworkSnapshot snapshot;
    snapshot.summed = std::clamp(summed, 0, ports.m_nAppPorts);
    const auto counts = std::span(snapshot.portCounts).first(static_cast<size_t>(snapshot.summed));
    snapshot.counters =
        engine.SnapshotNetworkCounters(ports.records().first(counts.size()), counts);
    return snapshot;
}

}  // namespace monitors
