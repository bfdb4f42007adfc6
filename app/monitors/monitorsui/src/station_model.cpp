#include "station_model.h"

#include <algorithm>

#include "monitor_icons.h"

namespace monitorsui {
namespace {

bool IsCounterColumn(int column) {
    return column >= 7;
}

}  // namespace

int StationTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StationTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : monitors::STATION_COLUMNS;
}

QVariant StationTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
        return {};
    if (role == Qt::DisplayRole) {
        const core::StationRecord& record = rows_[index.row()].record;
        return QString::fromStdString(monitors::StationCell(record, totals_, index.column()));
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment(IsCounterColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    if (role == Qt::DecorationRole && index.column() == 0)
        return StationIcon();
    return {};
}

QVariant StationTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= monitors::STATION_COLUMNS)
        return {};
    if (role == Qt::DisplayRole)
        return QString(monitors::StationColumnTitle(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment(IsCounterColumn(section) ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    return {};
}

void StationTableModel::Append(std::vector<core::StationCopy> stations) {
    std::erase_if(stations, [this](const core::StationCopy& s) {
        return s.id <= highestId_ || rowOfId_.contains(s.id);
    });
    if (stations.empty())
        return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(stations.size()) - 1);
    for (core::StationCopy& s : stations) {
        rowOfId_[s.id] = rows_.size();
        highestId_ = std::max(highestId_, s.id);
        rows_.push_back(std::move(s));
    }
    endInsertRows();
    totals_ = monitors::SumStations(rows_);
}

void StationTableModel::Update(const std::vector<core::StationCopy>& stations) {
    for (const core::StationCopy& s : stations)
        if (auto found = rowOfId_.find(s.id); found != rowOfId_.end())
            rows_[found->second].record = s.record;
    totals_ = monitors::SumStations(rows_);
    if (!rows_.empty())
        emit dataChanged(index(0, 1),
                         index(static_cast<int>(rows_.size()) - 1, monitors::STATION_COLUMNS - 1));
}

void StationTableModel::Sort(int column, int direction) {
    emit layoutAboutToBeChanged();
    std::stable_sort(rows_.begin(), rows_.end(),
                     [column, direction](const core::StationCopy& a, const core::StationCopy& b) {
                         return monitors::CompareStations(a.record, b.record, column, direction) <
                                0;
                     });
    Reindex();
    emit layoutChanged();
}

void StationTableModel::Clear() {
    beginResetModel();
    rows_.clear();
    rowOfId_.clear();
    totals_ = {};
    endResetModel();
}

void StationTableModel::Reindex() {
    rowOfId_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        rowOfId_[rows_[i].id] = i;
}

}  // namespace monitorsui
