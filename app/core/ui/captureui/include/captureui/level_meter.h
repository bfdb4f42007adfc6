#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "chartsui/axis_labels.h"
#include "chartsui/scale_slider.h"
#include "core/capture_panel/panel_controls.h"

namespace captureui {

// A segmented bar of a per-second rate with its value and a full scale the user drags with the
// slider beside it. The meter takes its own mouse: a drag that starts on the strip keeps coming
// here wherever the pointer goes.
class CLevelMeter : public QWidget {
  public:
    explicit CLevelMeter(QWidget* parent = nullptr);

    void SetValue(uint32_t value);
    uint32_t Value() const { return value_; }
    const QString& ValueText() const { return valueText_; }
    uint32_t FullScale() const { return fullScale_; }
    int Divisions() const { return labels_.divisions; }
    int SliderPosition() const { return slider_.position; }
    core::capture_panel::MeterLayout Layout() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void DrawBar(QPainter& painter, const QRect& bar);
    void DrawValueBox(QPainter& painter, const QRect& box);
    bool OverStrip(const QPoint& point) const;

    QFont font_;
    uint32_t value_ = 0;
    uint32_t percent_ = 0;
    uint32_t fullScale_ = core::capture_panel::METER_FIRST_FULL_SCALE;
    QString valueText_ = "0";
    chartsui::CScaleSlider slider_;
    chartsui::CAxisLabels labels_;
};

}  // namespace captureui
