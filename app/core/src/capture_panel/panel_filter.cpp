#include "core/capture_panel/capture_panel.h"

namespace core::capture_panel {

void CapturePanel::OnFilterChanged() {
    DecodedFilter decoded{};
    FilDecode(&decoded, filter_.get());
    if (CheckFiltering(&decoded) == 1) {
        filterSet_ = true;
        display_.lamp.SetIndicator(LAMP_FILTER, true);
    } else {
        ClearPanelFilter();
    }
    engine_.SetCaptureFilter(*filter_);
}

void CapturePanel::ClearPanelFilter() {
    ResetFilter(filter_.get());
    engine_.SetCaptureFilter(*filter_);
    filterSet_ = false;
    display_.lamp.SetIndicator(LAMP_FILTER, false);
}

void CapturePanel::OnSetFilter() {
    if (dialogs_.EditFilter("Filter Settings", filter_.get()) == 1)
        OnFilterChanged();
}

void CapturePanel::OnOpenFilter() {
    if (ReadFilter(filter_.get()) == 1)
        OnFilterChanged();
}

void CapturePanel::OnSaveFilter() {
    WriteFilter(filter_.get());
}

}  // namespace core::capture_panel
