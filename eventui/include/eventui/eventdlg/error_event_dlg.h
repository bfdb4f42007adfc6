#pragma once

#include <array>
#include <memory>

#include "eventrules/eventdlg/condition_rules.h"
#include "eventui/eventdlg/condition_dialog.h"
#include "tw/export.h"

namespace tw::eventdlg {

struct RowControls;

// "Error Events": the six receive-error conditions, in the item order of the record.
class TW_API CErrorEventDlg : public CConditionDlg {
  public:
    static constexpr std::array<BaseRowIds, EVENT_ERROR_ITEMS> kRows{{
        {1058, 1078, 1079, 2001},
        {1059, 1080, 1081, 2002},
        {1060, 1082, 1083, 2003},
        {1061, 1084, 1085, 2004},
        {1062, 1086, 1087, 2005},
        {1063, 1088, 1089, 2006},
    }};

    CErrorEventDlg(const ErrorEventItems& items, QWidget* owner = nullptr);
    ~CErrorEventDlg() override;

    const ErrorEventItems& Items() const { return items_; }
    ErrorRows Rows() const;

  protected:
    bool ApplyRows() override;
    void ClearCopy() override;
    void ShowCopy() override;

  private:
    ErrorEventItems items_;
    std::unique_ptr<std::array<RowControls, EVENT_ERROR_ITEMS>> rows_;
};

}  // namespace tw::eventdlg
