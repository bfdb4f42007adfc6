#include "monitorsui/station_view.h"

#include <QHeaderView>
#include <QTimer>

#include "monitors/station_copies.h"
#include "netutil/pump.h"
#include "station_model.h"
#include "ui/fit_text.h"
#include "ui/fonts.h"
#include "ui/window_handle.h"
#include "wait_cursor.h"
#include "win/ui.h"

namespace monitorsui {
namespace {

constexpr int kColumnWidths[monitors::STATION_COLUMNS] = {120, 110, 160, 130, 130, 130, 130,
                                                          100, 100, 100, 100, 100, 100};

}  // namespace

CStationView::CStationView(core::CaptureEngine& engine, QWidget* parent)
    : QTableView(parent), engine_(engine), model_(std::make_unique<StationTableModel>()) {
    setModel(model_.get());
    ui::UseListHeader(*this);
    setFont(ui::MakeFont("Courier New", 9));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    for (int column = 0; column < monitors::STATION_COLUMNS; ++column)
        setColumnWidth(column, kColumnWidths[column]);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnColumnClick(column); });

    ui::OnMessage(this, WM_STATION_REFRESH, [this](ui::WPARAM, ui::LPARAM) { RefreshAll(); });
    ui::OnMessage(this, core::WM_STATION_ADD, [this](ui::WPARAM, ui::LPARAM) { OnStationAdd(); });
    // Registered before the fill: a station added meanwhile is announced and then found shown
    // (ignored), or not yet shown and picked up; never twice, never missed.
    engine_.SetStationView(ui::HandleOf(this));
    PickUpNewStations();
    model_->Sort(0, monitors::RunSortDirections().direction[0]);
}

CStationView::~CStationView() {
    engine_.SetStationView(nullptr);
}

void CStationView::RefreshAll() {
    if (model_->rowCount() == 0 && engine_.ReadStationExtent().count == 0)
        return;
    monitors::RefreshStationCopies(engine_, copies_);
    model_->Update(copies_);
}

void CStationView::OnColumnClick(int column) {
    if (column < 0 || column >= monitors::STATION_COLUMNS)
        return;
    int& direction = monitors::RunSortDirections().direction[column];
    direction = direction ? 0 : 1;
    model_->Sort(column, direction);
}

void CStationView::OnReset() {
    model_->Clear();
    engine_.ClearStationList();
}

int CStationView::RowCount() const {
    return model_->rowCount();
}

void CStationView::OnStationAdd() {
    // Taken before the pick-up: a station added after it is announced again or picked up here.
    engine_.TakeStationNotice();
    // A burst of new stations costs one pick-up, not one per message.
    if (pickUpScheduled_)
        return;
    pickUpScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        pickUpScheduled_ = false;
        PickUpNewStations();
        RefreshAll();
    });
}

void CStationView::PickUpNewStations() {
    model_->Append(monitors::CopyStations(engine_, model_->HighestId() + 1));
}

int ExportStations(core::CaptureEngine& engine) {
    win::FileDialogRequest request = core::TextLayoutsSaveRequest();
    if (!win::ChooseFile(request))
        return 0;
    DspDelay();
    WaitCursor wait;
    return monitors::WriteStationExport(engine, request.fileName);
}

QString StationsPaneText(const core::CaptureEngine& engine) {
    return QString("Stations %1").arg(engine.ReadStationExtent().count);
}

}  // namespace monitorsui
