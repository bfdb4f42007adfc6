#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "eventui/event_info.h"
#include "tw/export.h"
#include "ui/dialog_item.h"

namespace tw::eventdlg {

class CEventLamp;

// "Event Settings" under the caller's caption: a working copy of a whole record, one lamp per
// kind of condition, and the buttons that edit each part. The caller takes the copy only after
// OK; the condition dialogs change the copy only when they end with OK.
class TW_API CEventSetDlg : public QDialog {
  public:
    enum Lamp { kTrafficLamp, kErrorLamp, kFilterLamp, kTimeLamp, kLampCount };
    static constexpr std::array<int, kLampCount> kLampIds{1131, 1132, 1133, 1134};

    // Control ids.
    enum Control : int {
        kOkButton = 1,
        kCancelButton = 2,
        kResetButton = 1038,
        kTrafficButton = 1039,
        kErrorButton = 1040,
        kFilterButton = 1051,
        kClearFilterButton = 1049,
        kOpenFilterButton = 1044,
        kSaveFilterButton = 1045,
        kTimeButton = 1047,
    };

    CEventSetDlg(const QString& caption, const EventInfo& info, QWidget* owner = nullptr);
    ~CEventSetDlg() override;

    const EventInfo& Working() const { return *working_; }
    CEventLamp* LampOf(Lamp lamp) const { return lamps_[lamp]; }

    // What the buttons do.
    void OnTrafficEvents();
    void OnErrorEvents();
    void OnTimeEvents();
    void OnFilterSettings();
    void OnClearFilter();
    void OnOpenFilter();
    void OnSaveFilter();
    void OnReset();

  private:
    void MakeGroups();
    void SetLamps();
    void UpdateFilterLamp();

    std::unique_ptr<EventInfo> working_;
    std::array<CEventLamp*, kLampCount> lamps_{};
};

}  // namespace tw::eventdlg
