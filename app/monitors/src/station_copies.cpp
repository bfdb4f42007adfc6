#include "monitors/station_copies.h"

#include "core/text_file.h"
#include "monitors/station_rows.h"

namespace monitors {

std::vector<core::StationCopy> CopyStations(const core::CaptureEngine& engine,
                                            core::StationId firstId, size_t limit) {
    return engine.SnapshotStations(firstId, limit);
}

int WriteStationExport(const core::CaptureEngine& engine, const std::string& path) {
    const size_t count = engine.ReadStationExtent().count;
    const std::vector<core::StationCopy> stations = CopyStations(engine, 0, count);
    return core::SaveTextFile(path, StationExportText(stations, core::LayoutOfPath(path)));
}

}  // namespace monitors
