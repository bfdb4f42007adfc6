#pragma once

#include <QWidget>
#include <cstdint>

#include "chartsui/axis_labels.h"
#include "chartsui/scale_slider.h"
#include "core/charts/history_bars.h"
#include "win/types.h"

namespace chartsui {

inline constexpr win::UINT WM_HISTORY_SELECT = 0x700;
inline constexpr win::UINT WM_HISTORY_POINT = 0x701;

class CBarPlot {
  public:
    void Draw(QPainter& painter, const core::charts::ChartRect& plot) const;
    void DrawGrid(QPainter& painter, const core::charts::ChartRect& plot) const;
    int HitTest(const core::charts::ChartRect& plot, QPoint at) const;

    uint32_t groundColour = 0xE6FFFF;
    uint32_t gridColour = 0x0000FF;
    uint32_t outlineColour = 0xE6FFFF;
    uint32_t fullScale = 1000;
    core::charts::HistoryBars bars;
};

class CHistoryTimeAxis {
  public:
    void Draw(QPainter& painter, const core::charts::ChartRect& plot,
              const core::charts::ChartRect& area, int barCount) const;
    core::charts::HistoryViewState state;
};

// The drill-down bar graph of one day: hours, minutes or seconds. A click on a bar posts
// WM_HISTORY_SELECT and the bar under the pointer WM_HISTORY_POINT, with the bar's index.
class CHistoryGraph : public QWidget {
  public:
    explicit CHistoryGraph(QWidget* parent = nullptr);

    // The store stays the owner's.
    void SetHistory(const core::CTrafficHistory* store) { store_ = store; }
    const core::CTrafficHistory* History() const { return store_; }
    void SetOwner(win::HWND owner) { owner_ = owner; }
    void FillBars(const core::charts::HistoryViewState& state);
    void SetState(const core::charts::HistoryViewState& state) { timeAxis_.state = state; }
    // Clears the control to its background and repaints it at once.
    void Redraw();

    core::charts::GraphLayout Layout() const;
    const core::charts::HistoryBars& Bars() const { return plot_.bars; }
    uint32_t FullScale() const { return plot_.fullScale; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    CBarPlot plot_;
    CAxisLabels labels_;
    CScaleSlider slider_;
    CHistoryTimeAxis timeAxis_;
    const core::CTrafficHistory* store_ = nullptr;
    win::HWND owner_ = nullptr;
};

}  // namespace chartsui
