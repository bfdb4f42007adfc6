#pragma once

#include <QAbstractTableModel>
#include <unordered_map>
#include <vector>

#include "core/engine/stations.h"
#include "monitors/station_rows.h"

namespace monitorsui {

// Rows of station copies; formats only the cells the view asks for.
class StationTableModel : public QAbstractTableModel {
  public:
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // New stations go to the end, in list order; ids already shown are ignored.
    void Append(std::vector<core::StationCopy> stations);
    // Replaces the record of every shown station by its fresh copy; the totals follow.
    void Update(const std::vector<core::StationCopy>& stations);
    void Sort(int column, int direction);
    void Clear();
    core::StationId HighestId() const { return highestId_; }

  private:
    void Reindex();

    std::vector<core::StationCopy> rows_;
    std::unordered_map<core::StationId, size_t> rowOfId_;
    monitors::StationExportTotals totals_;
    core::StationId highestId_ = 0;
};

}  // namespace monitorsui
