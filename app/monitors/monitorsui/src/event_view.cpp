#include "monitorsui/event_view.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <deque>
#include <memory>

#include "eventui/event_dialog.h"
#include "monitor_icons.h"
#include "monitors/event_rows.h"
#include "ui/fit_text.h"
#include "ui/window_handle.h"

namespace monitorsui {
namespace {

constexpr const char* kTitles[] = {"Type", "Time Occurred", "Description", "Number of Events"};
constexpr int kWidths[] = {70, 130, 198, 50};
constexpr int kColumns = 4;

struct EventRow {
    core::EventLogId id;
    int image;
    QString texts[kColumns];
};

}  // namespace

class EventTableModel : public QAbstractTableModel {
  public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const EventRow& row = rows_[index.row()];
        if (role == Qt::DisplayRole)
            return row.texts[index.column()];
        if (role == Qt::DecorationRole && index.column() == 0)
            return EventKindIcon(row.image);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < kColumns)
            return QString(kTitles[section]);
        return {};
    }

    void Append(const std::vector<std::pair<core::EventLogId, core::EventLogRecord>>& records) {
        if (records.empty())
            return;
        const int first = rowCount();
        beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
        for (const auto& [id, record] : records) {
            const monitors::EventRowTexts texts = monitors::EventRow(record);
            rows_.push_back(
                {id,
                 monitors::EventKindImage(record.kind),
                 {QString::fromStdString(texts.type), QString::fromStdString(texts.time),
                  QString::fromStdString(texts.description), QString::fromStdString(texts.count)}});
            lastId_ = id;
        }
        endInsertRows();
    }
    // Rows of records older than the log's first are gone from the log.
    void DropBefore(core::EventLogId firstId) {
        size_t drop = 0;
        while (drop < rows_.size() && rows_[drop].id < firstId)
            ++drop;
        if (drop == 0)
            return;
        beginRemoveRows({}, 0, static_cast<int>(drop) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(drop));
        endRemoveRows();
    }
    void Clear() {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }
    core::EventLogId LastId() const { return lastId_; }

  private:
    std::deque<EventRow> rows_;
    core::EventLogId lastId_ = 0;
};

CEventView::CEventView(core::CaptureEngine& engine, QWidget* parent)
    : QTableView(parent), engine_(engine), model_(std::make_unique<EventTableModel>()) {
    setModel(model_.get());
    ui::UseListHeader(*this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    for (int column = 0; column < kColumns; ++column)
        setColumnWidth(column, kWidths[column]);
    horizontalHeader()->setStretchLastSection(false);
    ui::OnMessage(this, core::WM_EVENT_LOG, [this](ui::WPARAM, ui::LPARAM) { OnEventLog(); });
    // Registered before the fill, so no record falls between the two.
    {
        win::CriticalSectionLock lock(engine_.GlobalLock());
        engine_.SetEventView(ui::HandleOf(this));
    }
    OnEventLog();
}

CEventView::~CEventView() {
    win::CriticalSectionLock lock(engine_.GlobalLock());
    engine_.SetEventView(nullptr);
}

void CEventView::OnEventLog() {
    model_->Append(engine_.Log().RecordsAfter(model_->LastId()));
    model_->DropBefore(engine_.Log().FirstId());
}

void CEventView::OnSetEventSettings() {
    EventInfo copy = engine_.CopyEventInfo(core::EVENT_CONFIG);
    if (!SetEvnetDlg("Event Configuration", &copy))
        return;
    // Armed on the counters in place: a copy of the whole block would hold the lock for its
    // megabyte of port tables.
    {
        win::CriticalSectionLock lock(engine_.GlobalLock());
        SumEvtCheck(&copy, &engine_.Stats());
    }
    engine_.StoreEventInfo(core::EVENT_CONFIG, copy);
}

void CEventView::OnClearEventLogs() {
    engine_.Log().Clear();
    model_->Clear();
}

int CEventView::RowCount() const {
    return model_->rowCount();
}

}  // namespace monitorsui
