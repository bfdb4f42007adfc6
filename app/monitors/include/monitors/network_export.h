#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/engine/network_counters.h"
#include "core/text_file.h"
#include "monitors/app_port_order.h"
#include "netutil/time_fields.h"

namespace core {
class CaptureEngine;
}

namespace monitors {

// How many records the export sums: every one but the last, whose line is "Other".
int ExportSummedRows(const InUseAppPorts& ports);

// The export's lines, each ending in CR LF, the last the "Other" line. `portCounts` holds the
// sums of the first ExportSummedRows records.
std::string NetworkExportText(const core::NetworkCounters& counters, const InUseAppPorts& ports,
                              std::span<const uint64_t> portCounts, const TimeFields& now,
                              uint64_t runSeconds, core::TextLayout layout);

// Takes the counters and the port sums from the engine in one short hold of its lock, then
// writes the file in the layout of its extension through a temporary file (SaveTextFile shows
// what fails). 1 on success, else 0.
int ExportNetworkInformation(const core::CaptureEngine& engine, const InUseAppPorts& ports,
                             const std::string& path);

}  // namespace monitors
