#pragma once

#include <QRect>

class QPainter;
class QPalette;

namespace captureui {

// The small vertical slider with which the user drags a chart's full scale; its owner handles
// the mouse and sets the strip at each paint.
class CScaleSlider {
  public:
    void Draw(QPainter& painter, const QRect& strip, const QPalette& palette);

    int Position() const { return position_; }
    void SetPosition(int position) { position_ = position; }
    const QRect& Strip() const { return strip_; }
    bool Dragging() const { return dragging_; }
    void SetDragging(bool dragging) { dragging_ = dragging; }

  private:
    int position_ = 10;
    QRect strip_;
    bool dragging_ = false;
};

}  // namespace captureui
