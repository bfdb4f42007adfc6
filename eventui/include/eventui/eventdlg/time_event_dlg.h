#pragma once

#include <array>
#include <memory>

#include "eventrules/eventdlg/condition_rules.h"
#include "eventui/eventdlg/condition_dialog.h"
#include "tw/export.h"

class QCheckBox;
class QDateEdit;
class QTimeEdit;

namespace tw::eventdlg {

struct RowControls;

// "Time Events": the date condition and the two interval conditions.
class TW_API CTimeEventDlg : public CConditionDlg {
  public:
    // Control ids.
    enum Control : int {
        kDateEnable = 1134,
        kDatePicker = 1137,
        kTimePicker = 1138,
    };
    static constexpr std::array<CounterRowIds, EVENT_INTERVAL_ITEMS> kIntervalRows{{
        {1132, 1139, 1140, 1141, 1142},
        {1133, 1143, 1144, 1145, 1146},
    }};

    CTimeEventDlg(const EventTimeItems& items, QWidget* owner = nullptr);
    ~CTimeEventDlg() override;

    const EventTimeItems& Items() const { return items_; }
    TimeRows Rows() const;

    QCheckBox* dateEnable() const { return dateEnable_; }
    QDateEdit* datePicker() const { return datePicker_; }
    QTimeEdit* timePicker() const { return timePicker_; }

  protected:
    bool ApplyRows() override;
    void ClearCopy() override;
    void ShowCopy() override;

  private:
    EventTimeItems items_;
    std::unique_ptr<std::array<RowControls, EVENT_INTERVAL_ITEMS>> rows_;
    QCheckBox* dateEnable_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QTimeEdit* timePicker_ = nullptr;
};

}  // namespace tw::eventdlg
