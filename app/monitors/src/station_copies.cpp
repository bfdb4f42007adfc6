#include "monitors/station_copies.h"

#include <algorithm>
#include <iterator>

#include "core/text_file.h"
#include "monitors/station_rows.h"

namespace monitors {
namespace {

constexpr size_t kChunk = 4096;

}  // namespace

std::vector<core::StationCopy> CopyStations(const core::CaptureEngine& engine,
                                            core::StationId firstId, size_t limit) {
    std::vector<core::StationCopy> all;
    while (all.size() < limit) {
        std::vector<core::StationCopy> chunk =
            engine.SnapshotStations(firstId, std::min(kChunk, limit - all.size()));
        if (chunk.empty())
            break;
        firstId = chunk.back().id + 1;
        all.insert(all.end(), std::make_move_iterator(chunk.begin()),
                   std::make_move_iterator(chunk.end()));
    }
    return all;
}

int WriteStationExport(const core::CaptureEngine& engine, const std::string& path) {
    const size_t count = engine.ReadStationExtent().count;
    const std::vector<core::StationCopy> stations = CopyStations(engine, 0, count);
    return core::SaveTextFile(path, StationExportText(stations, core::LayoutOfPath(path)));
}

}  // namespace monitors
