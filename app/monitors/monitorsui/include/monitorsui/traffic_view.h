#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "core/charts/traffic_info.h"
#include "core/engine/capture_engine.h"

class QLabel;

namespace chartsui {
class CTrafficGraph;
}

namespace monitorsui {

// The controls of the Traffic Information form.
enum TrafficViewControl : int {
    IDC_TRAFFIC_PACKETS_GRAPH = 1010,
    IDC_TRAFFIC_KBYTES_GRAPH = 1012,
    IDC_TRAFFIC_CUR_PACKETS = 1014,
    IDC_TRAFFIC_CUR_KBYTES = 1015,
    IDC_TRAFFIC_MAX_PACKETS = 1016,
    IDC_TRAFFIC_MAX_KBYTES = 1017,
    IDC_TRAFFIC_AVG_PACKETS = 1018,
    IDC_TRAFFIC_AVG_KBYTES = 1019,
    IDC_TRAFFIC_PACKETS_NOW = 1022,
    IDC_TRAFFIC_PACKETS_MAX_TIME = 1025,
    IDC_TRAFFIC_PACKETS_PERIOD = 1026,
    IDC_TRAFFIC_KBYTES_NOW = 1027,
    IDC_TRAFFIC_KBYTES_MAX_TIME = 1028,
    IDC_TRAFFIC_KBYTES_PERIOD = 1029,
};
inline constexpr int TRAFFIC_TIMER = 1026;
inline constexpr uint32_t TRAFFIC_PACKETS_LINE_COLOUR = 0xFFC400;

// The Traffic Information form: two graphs of the last seven minutes over a copy of today's
// rings taken each second, with the current, maximum and average rates.
class CTrafficView : public QWidget {
  public:
    CTrafficView(core::CaptureEngine& engine, const TimeFields& programStart,
                 QWidget* parent = nullptr);
    ~CTrafficView() override;

    // The one-second tick: a fresh copy, both graphs repainted, the texts.
    void OnTimer();
    QString Text(int control) const;
    chartsui::CTrafficGraph* Graph(int control) const;
    const QTimer& Timer() const { return timer_; }

  private:
    QLabel* Label(int control) const;

    core::CaptureEngine& engine_;
    TimeFields programStart_;
    std::unique_ptr<core::charts::TrafficSnapshot> snapshot_;
    chartsui::CTrafficGraph* packets_ = nullptr;
    chartsui::CTrafficGraph* kbytes_ = nullptr;
    QTimer timer_;
};

// Local time now, from the program's clock.
TimeFields NowFields();

}  // namespace monitorsui
