#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>

#include "core/capture_panel/panel_controls.h"

namespace captureui {

// The current time, and the start and elapsed time of the running capture, on black.
class CClockPanel : public QWidget {
  public:
    explicit CClockPanel(QWidget* parent = nullptr);

    // `startTime` in seconds since 1970; the current time is read at each paint.
    void Show(bool running, int64_t startTime);
    bool Running() const { return running_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void DrawTimeRow(QPainter& painter, const QRect& row,
                     const core::capture_panel::ClockRow& texts);
    void DrawText(QPainter& painter, const QRect& row, int column, uint32_t colour,
                  const QString& text);

    QFont font_;
    bool running_ = false;
    int64_t startTime_ = 0;
};

}  // namespace captureui
