#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "core/charts/history_view.h"
#include "core/engine/capture_engine.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QScrollBar;
class QSpinBox;

namespace chartsui {
class CHistoryGraph;
}

namespace monitorsui {

// The controls of the Traffic History form.
enum HistoryViewControl : int {
    IDC_HISTORY_GRAPH = 1010,
    IDC_HISTORY_SEARCH_FIRST = 1019,
    IDC_HISTORY_SCROLL = 1032,
    IDC_HISTORY_PACKETS = 1036,
    IDC_HISTORY_KBYTES = 1037,
    IDC_HISTORY_UNIT_BACK = 1039,
    IDC_HISTORY_REPORT = 1040,
    IDC_HISTORY_UNIT_FORWARD = 1042,
    IDC_HISTORY_SEARCH_NEXT = 1044,
    IDC_HISTORY_SEARCH_VALUE = 1045,
    IDC_HISTORY_SEARCH_SPIN = 1046,
    IDC_HISTORY_DATE_SPECIFIED = 1047,
    IDC_HISTORY_CURRENT = 1048,
    IDC_HISTORY_DATE = 1104,
    IDC_HISTORY_UNIT = 1105,
    IDC_HISTORY_GROUP = 1106,
    IDC_HISTORY_POINT = 1107,
    IDC_HISTORY_MAX = 1108,
    IDC_HISTORY_AVERAGE = 1109,
};
inline constexpr int HISTORY_TIMER = 1035;

// The Traffic History form: one day of traffic as hour, minute or second bars. Today's day
// arrays are copied into the window's own store each second; a loaded day log lives in a second
// store of the window.
class CHistoryView : public QWidget {
  public:
    explicit CHistoryView(core::CaptureEngine& engine, QWidget* parent = nullptr);
    ~CHistoryView() override;

    void OnUnitForward();
    void OnUnitBack();
    void OnMode(int mode);
    void OnHScroll(int code, int thumb);
    void OnHistorySelect(int index);
    void OnHistoryPoint(int index);
    void OnCurrent();
    // Date Specified: the date dialog, then ShowDayLog of the chosen name.
    void OnDateSpecified();
    // Loads the day log into a fresh store and shows it; a failed load changes nothing.
    bool ShowDayLog(const char* name);
    void OnReport();
    void OnSearchFirst();
    void OnSearchNext();
    void OnTimer();

    QString Text(int control) const;
    bool ShowsToday() const { return shown_ == today_.get(); }
    const core::CTrafficHistory& Displayed() const { return *shown_; }
    const core::charts::HistoryView& Rules() const { return rules_; }
    chartsui::CHistoryGraph* Graph() const { return graph_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    const QTimer& Timer() const { return timer_; }

  private:
    void BuildControls();
    void Show(core::CTrafficHistory* store);
    void ShowUnit();
    void RefillGraph();
    void ShowDate();
    void ComputeDayStats();
    void ShowMaxAverage();
    void ResetPointText();
    void Search(bool first);

    core::CaptureEngine& engine_;
    core::charts::HistoryView rules_;
    std::unique_ptr<core::CTrafficHistory> today_;
    std::unique_ptr<core::CTrafficHistory> loaded_;
    core::CTrafficHistory* shown_ = nullptr;
    core::charts::DayStatistics stats_;
    chartsui::CHistoryGraph* graph_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QGroupBox* group_ = nullptr;
    QSpinBox* searchValue_ = nullptr;
    QTimer timer_;
};

}  // namespace monitorsui
