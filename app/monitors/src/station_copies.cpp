#include "monitors/station_copies.h"

#include <algorithm>
#include <span>

#include "core/text_file.h"
#include "monitors/station_rows.h"

namespace monitors {

std::vector<core::StationCopy> CopyStations(const core::CaptureEngine& engine,
                                            core::StationId firstId, size_t limit) {
    return engine.SnapshotStations(firstId, limit);
}

void RefreshStationCopies(const core::CaptureEngine& engine,
                          std::vector<core::StationCopy>& copies) {
    copies.resize(engine.ReadStationExtent().count);
    size_t filled = 0;
    core::StationId next = 0;
    while (filled < copies.size()) {
        const size_t wanted = std::min(core::STATION_SLICE, copies.size() - filled);
        const size_t copied =
            engine.CopyStationSlice(next, std::span(copies).subspan(filled, wanted));
        filled += copied;
        if (copied < wanted)
            break;
        next = copies[filled - 1].id + 1;
    }
    copies.resize(filled);
}

int WriteStationExport(const core::CaptureEngine& engine, const std::string& path) {
    const size_t count = engine.ReadStationExtent().count;
    const std::vector<core::StationCopy> stations = CopyStations(engine, 0, count);
    return core::SaveTextFile(path, StationExportText(stations, core::LayoutOfPath(path)));
}

}  // namespace monitors
