#pragma once

#include <QFont>
#include <QWidget>

#include "core/capture_panel/panel_controls.h"

namespace captureui {

// The capture state and the four indicator lamps, on black.
class CStatusLamp : public QWidget {
  public:
    explicit CStatusLamp(QWidget* parent = nullptr);

    // Takes the panel's lamp and repaints the items it marked.
    void Show(const core::capture_panel::StatusLampModel& model);
    const core::capture_panel::StatusLampModel& Model() const { return model_; }

    // Where the lamp of the state item (row 1, left) and of an indicator lie.
    QRect StateLampRect() const;
    QRect IndicatorLampRect(core::capture_panel::LampIndicator which) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect ItemRow(int row, int half) const;
    QRect LampRect(const QRect& row) const;
    void DrawItem(QPainter& painter, const QRect& row, const core::capture_panel::LampItem& item);

    QFont font_;
    core::capture_panel::StatusLampModel model_;
};

}  // namespace captureui
