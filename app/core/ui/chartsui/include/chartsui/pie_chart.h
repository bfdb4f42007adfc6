#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/charts/pie_chart.h"

class QAbstractItemModel;

namespace chartsui {

// The pie of a distribution page. Its slices stay until SetValues succeeds again.
class CPieChart : public QWidget {
  public:
    explicit CPieChart(QWidget* parent = nullptr);

    // Writes the count (column 1) and share (column 2) of each row of `list` and sorts the
    // slices; nothing changes when there are no values or they add up to 0. False then.
    bool SetValues(QAbstractItemModel* list, const uint64_t* values, int n);
    void SetSlices(const std::vector<core::charts::PieSlice>& slices);
    const std::vector<core::charts::PieSlice>& Slices() const { return slices_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    uint32_t groundColour_ = 0xFFFFFF;
    std::vector<core::charts::PieSlice> slices_;
};

}  // namespace chartsui
