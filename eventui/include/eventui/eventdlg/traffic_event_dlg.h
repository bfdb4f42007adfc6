#pragma once

#include <array>
#include <memory>

#include "eventrules/eventdlg/condition_rules.h"
#include "eventui/eventdlg/condition_dialog.h"
#include "tw/export.h"

namespace tw::eventdlg {

struct RowControls;

// "Traffic Events": the seven per-second and seven cumulative conditions.
class TW_API CTrafficEventDlg : public CConditionDlg {
  public:
    static constexpr std::array<CounterRowIds, EVENT_RATE_ITEMS> kRateRows{{
        {1063, 1068, 1069, 1135, 1146},
        {1064, 1070, 1071, 1136, 1147},
        {1099, 1100, 1101, 1140, 1151},
        {1102, 1103, 1104, 1141, 1152},
        {1065, 1072, 1073, 1137, 1148},
        {1066, 1074, 1075, 1138, 1149},
        {1067, 1076, 1077, 1139, 1150},
    }};
    static constexpr std::array<BaseRowIds, EVENT_COUNT_ITEMS> kCountRows{{
        {1078, 1079, 1080, 1142},
        {1081, 1082, 1083, 1143},
        {1093, 1094, 1095, 1154},
        {1096, 1097, 1098, 1155},
        {1084, 1085, 1086, 1144},
        {1087, 1088, 1089, 1145},
        {1090, 1091, 1092, 1153},
    }};

    CTrafficEventDlg(const TrafficEventItems& items, QWidget* owner = nullptr);
    ~CTrafficEventDlg() override;

    // The dialog's copy: what OK wrote, or what it opened with.
    const TrafficEventItems& Items() const { return items_; }
    TrafficRows Rows() const;

  protected:
    bool ApplyRows() override;
    void ClearCopy() override;
    void ShowCopy() override;

  private:
    TrafficEventItems items_;
    std::unique_ptr<std::array<RowControls, EVENT_RATE_ITEMS>> rateRows_;
    std::unique_ptr<std::array<RowControls, EVENT_COUNT_ITEMS>> countRows_;
};

}  // namespace tw::eventdlg
