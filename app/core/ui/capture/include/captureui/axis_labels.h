#pragma once

#include <QFont>
#include <QRect>

class QPainter;
class QPalette;

namespace captureui {

// The value labels beside a chart, from the minimum at the bottom to the full scale at the top.
class CAxisLabels {
  public:
    CAxisLabels();
    // `rect`'s top and bottom are the chart's.
    void Draw(QPainter& painter, const QRect& rect, const QPalette& palette) const;

    int FullScale() const { return fullScale_; }
    void SetFullScale(int fullScale) { fullScale_ = fullScale; }
    int Divisions() const { return divisions_; }
    void SetDivisions(int divisions) { divisions_ = divisions; }
    void SetMinimum(int minimum) { minimum_ = minimum; }

  private:
    QFont font_;
    int fullScale_ = 1000;
    int minimum_ = 0;
    int divisions_ = 5;
};

}  // namespace captureui
