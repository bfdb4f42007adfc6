#pragma once

#include <QTableView>
#include <memory>
#include <vector>

#include "core/engine/capture_engine.h"

namespace monitorsui {

class StationTableModel;

inline constexpr win::UINT WM_STATION_REFRESH = 0x900;

// The Station Information list: one row per station, keyed by its id and holding a copy of its
// record, so that nothing here reads a record the capture thread writes or Reset frees.
class CStationView : public QTableView {
  public:
    explicit CStationView(core::CaptureEngine& engine, QWidget* parent = nullptr);
    ~CStationView() override;

    // Takes fresh copies of every station and repaints the rows (WM_STATION_REFRESH).
    void RefreshAll();
    // Flips the column's direction and sorts the rows by their records.
    void OnColumnClick(int column);
    // Command 32790: empties the list and the engine's station list.
    void OnReset();
    int RowCount() const;

  private:
    void OnStationAdd();
    void PickUpNewStations();

    core::CaptureEngine& engine_;
    std::unique_ptr<StationTableModel> model_;
    bool pickUpScheduled_ = false;
    std::vector<core::StationCopy> copies_;  // each refresh's, its storage kept
};

// Command 32787 of the station document: the save dialog, then the export of the first n
// stations as the chosen extension lays them out. 1 when a file was written.
int ExportStations(core::CaptureEngine& engine);
// The status pane's text, "Stations %u".
QString StationsPaneText(const core::CaptureEngine& engine);

}  // namespace monitorsui
