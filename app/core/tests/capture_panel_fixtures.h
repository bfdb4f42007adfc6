#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/capture_panel/capture_panel.h"

// The main frame and the settings dialogs as the capture panel's tests stand them in.
namespace panel_testing {

class RecordingHost : public core::capture_panel::PanelHost {
  public:
    void SendToMainFrame(uint32_t command) override { sent.push_back(command); }
    std::vector<uint32_t> sent;
};

// Answers OK with the edit the test chose, Cancel without one.
class ScriptedDialogs : public core::capture_panel::PanelDialogs {
  public:
    int EditEventInfo(const char* caption, EventInfo* info) override {
        captions.push_back(caption);
        if (!editEvent)
            return 0;
        editEvent(*info);
        return 1;
    }
    int EditFilter(const char* caption, FilterSettings* filter) override {
        captions.push_back(caption);
        if (!editFilter)
            return 0;
        editFilter(*filter);
        return 1;
    }
    std::function<void(EventInfo&)> editEvent;
    std::function<void(FilterSettings&)> editFilter;
    std::vector<std::string> captions;
};

inline void RateCondition(EventInfo& info) {
    info.rateItems[0].enabled = 1;
    info.rateItems[0].threshold = 99999;
}

}  // namespace panel_testing
