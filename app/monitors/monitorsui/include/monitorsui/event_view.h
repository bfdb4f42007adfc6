#pragma once

#include <QTableView>
#include <memory>

#include "core/engine/capture_engine.h"

namespace monitorsui {

class EventTableModel;

// The Event Log list: one row per record of the engine's event log, keyed by its id, written
// once when the record is added.
class CEventView : public QTableView {
  public:
    explicit CEventView(core::CaptureEngine& engine, QWidget* parent = nullptr);
    ~CEventView() override;

    // WM_EVENT_LOG: appends the records the view lacks and drops the rows the log no longer
    // holds, so a message about a dropped or cleared record shows nothing.
    void OnEventLog();
    // Command 32837: the event configuration edited on a copy, armed and stored after OK.
    void OnSetEventSettings();
    // Command 32838.
    void OnClearEventLogs();
    int RowCount() const;

  private:
    core::CaptureEngine& engine_;
    std::unique_ptr<EventTableModel> model_;
};

}  // namespace monitorsui
