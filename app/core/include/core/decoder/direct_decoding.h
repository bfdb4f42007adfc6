#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "netutil/filter_settings.h"
#include "win/types.h"

namespace core {

class CaptureEngine;
class DecoderDocument;
class SummaryTextStore;

// What one step did, for the window to show.
struct DirectDecodeStep {
    bool took = false;         // a packet became a new row
    bool firstRow = false;     // it was the run's first row: update all views
    bool scrollToRow = false;  // scroll the new row (or the last row) into view
    bool stopped = false;      // the run reached PacketNum rows and stopped
};

// Direct decoding, the list view's side: one window at a time shows what the engine captures,
// through the memory capture buffer, under its own filter. Every change of the engine's shared
// state is made under the global lock.
class DirectDecoding {
  public:
    // The window's question whether to save its changes; false refuses the start.
    using SaveQuestion = std::function<bool()>;

    // 1 when the run started. Nothing while another view runs it, or when the question is
    // refused.
    int Start(CaptureEngine& engine, DecoderDocument& document, SummaryTextStore& rows,
              win::HWND listView, const SaveQuestion& askToSave);
    // One WM_DIRECT_DECODE: at most one packet becomes a row.
    DirectDecodeStep Step(CaptureEngine& engine, DecoderDocument& document, SummaryTextStore& rows,
                          win::HWND listView);
    // 1 when this view's run was stopped: the engine is idle and its filter restored.
    int Stop(CaptureEngine& engine, win::HWND listView);
    // The window's filter changed while it runs: the capture filter follows at once.
    static void FilterChanged(CaptureEngine& engine, const DecoderDocument& document,
                              win::HWND listView);

    uint32_t RowCount() const { return rowCount_; }

  private:
    std::unique_ptr<FilterSettings> savedFilter_;
    uint32_t rowCount_ = 0;
    int lastAutoScroll_ = 1;
};

}  // namespace core
