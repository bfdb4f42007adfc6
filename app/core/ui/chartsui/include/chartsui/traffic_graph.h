#pragma once

#include <QWidget>
#include <cstdint>

#include "chartsui/axis_labels.h"
#include "chartsui/scale_slider.h"
#include "core/charts/graph_layout.h"
#include "netutil/time_fields.h"

namespace chartsui {

class CTrafficGrid {
  public:
    void Draw(QPainter& painter, const core::charts::ChartRect& plot, int seconds,
              int divisions) const;
    uint32_t colour = 0xC6C6C6;
};

class CTrafficLine {
  public:
    void Draw(QPainter& painter, const core::charts::ChartRect& plot, uint32_t ringPos) const;
    uint32_t colour = 0x00FF00;
    const uint32_t* ring = nullptr;
    int length = 0;
    double fullScale = 1000;
    bool kilobytes = false;
};

class CTrafficPlot {
  public:
    void Draw(QPainter& painter, const core::charts::ChartRect& plot, int seconds, int divisions,
              uint32_t ringPos) const;
    uint32_t groundColour = 0x808040;
    CTrafficGrid grid;
    CTrafficLine line;
};

class CTrafficTimeAxis {
  public:
    void Draw(QPainter& painter, const core::charts::ChartRect& plot,
              const core::charts::ChartRect& area, const TimeFields& now) const;
};

// The moving line graph of the latest 420 per-second samples of a ring.
class CTrafficGraph : public QWidget {
  public:
    explicit CTrafficGraph(QWidget* parent = nullptr);

    // The ring stays the owner's; it must outlive the graph or be replaced first.
    void SetRing(const uint32_t* ring, int length, bool kilobytes);
    void SetLineColour(uint32_t colour) { plot_.line.colour = colour; }
    void SetRingPos(uint32_t ringPos) { ringPos_ = ringPos; }
    void SetCurrentTime(const TimeFields& now) { now_ = now; }

    core::charts::GraphLayout Layout() const;
    int FullScale() const { return labels_.fullScale; }
    int Divisions() const { return divisions_; }
    int SliderPosition() const { return slider_.position; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    CAxisLabels labels_;
    CTrafficPlot plot_;
    CScaleSlider slider_;
    CTrafficTimeAxis timeAxis_;
    int divisions_ = 5;
    uint32_t ringPos_ = 0;
    TimeFields now_{};
};

}  // namespace chartsui
