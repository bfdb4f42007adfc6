#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/capture_engine.h"

namespace monitors {

// Copies of the stations from `firstId` on, at most `limit`, in list order. They are taken in
// slices so that no hold of the global lock grows with the list.
std::vector<core::StationCopy> CopyStations(const core::CaptureEngine& engine,
                                            core::StationId firstId, size_t limit = SIZE_MAX);
// The same of every station into `copies`, whose storage is kept from one call to the next: a
// window that refreshes them every few seconds neither allocates nor frees them each time.
void RefreshStationCopies(const core::CaptureEngine& engine,
                          std::vector<core::StationCopy>& copies);
// The export of the first n stations (n read once) to `path`, laid out by its extension,
// through a temporary file; 1 when written, else 0 after the error box.
int WriteStationExport(const core::CaptureEngine& engine, const std::string& path);

}  // namespace monitors
