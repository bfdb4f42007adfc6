#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/engine/stations.h"
#include "core/text_file.h"

namespace monitors {

inline constexpr int STATION_COLUMNS = 13;

// The six counters summed over the stations a window shows or exports; a station's share of
// a column is taken against its sum.
struct StationExportTotals {
    uint64_t framesSent = 0;
    uint64_t framesReceived = 0;
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    uint64_t broadcastsSent = 0;
    uint64_t multicastsSent = 0;
};

// One direction per column, 0 descending, 1 ascending; kept for the whole run.
struct StationSortDirections {
    std::array<int, STATION_COLUMNS> direction{};
};
StationSortDirections& RunSortDirections();

// The title of a column, in the list and in the export's first line.
const char* StationColumnTitle(int column);

StationExportTotals SumStations(std::span<const core::StationCopy> stations);

std::string StationName(const core::StationRecord& record);
// The text of column 1 to 12 as the list shows it; column 0 is StationName.
std::string StationCell(const core::StationRecord& record, const StationExportTotals& totals,
                        int column);
// −1 when `a` comes first in the column's direction, 1 when `b` does, 0 when equal.
int CompareStations(const core::StationRecord& a, const core::StationRecord& b, int column,
                    int direction);

// The export: title line and one line per station, each ending in CR LF.
std::string StationExportTitle(core::TextLayout layout);
std::string StationExportLine(const core::StationRecord& record, const StationExportTotals& totals,
                              core::TextLayout layout);
std::string StationExportText(std::span<const core::StationCopy> stations, core::TextLayout layout);

}  // namespace monitors
