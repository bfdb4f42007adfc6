#include "monitorsui/history_view.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "chartsui/history_graph.h"
#include "eventui/date_dialog.h"
#include "form_controls.h"
#include "history_icons.h"
#include "monitorsui/history_report_dlg.h"
#include "monitorsui/traffic_view.h"
#include "ui/fonts.h"
#include "ui/window_handle.h"

namespace monitorsui {

using namespace core::charts;

namespace {

QPushButton* MakeButton(QWidget& parent, int control, const char* text) {
    auto* button = new QPushButton(QString::fromLatin1(text), &parent);
    SetControlId(*button, control);
    return button;
}

QPushButton* MakeIconButton(QWidget& parent, int control, int icon) {
    auto* button = new QPushButton(&parent);
    SetControlId(*button, control);
    button->setIcon(HistoryIcon(icon));
    button->setFixedSize(32, 26);
    return button;
}

}  // namespace

CHistoryView::CHistoryView(core::CaptureEngine& engine, QWidget* parent)
    : QWidget(parent),
      engine_(engine),
      rules_(NowFields()),
      today_(std::make_unique<core::CTrafficHistory>()) {
    setFont(ui::MakeFont("MS Sans Serif", 8));
    today_->ClearDay();
    CopyTodayHistory(engine_, *today_);
    shown_ = today_.get();
    BuildControls();

    graph_->SetOwner(ui::HandleOf(this));
    graph_->SetHistory(shown_);
    ui::OnMessage(this, chartsui::WM_HISTORY_SELECT,
                  [this](ui::WPARAM w, ui::LPARAM) { OnHistorySelect(static_cast<int>(w)); });
    ui::OnMessage(this, chartsui::WM_HISTORY_POINT,
                  [this](ui::WPARAM w, ui::LPARAM) { OnHistoryPoint(static_cast<int>(w)); });
    ShowUnit();
    ShowDate();
    ComputeDayStats();
    ShowMaxAverage();
    ResetPointText();

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    timer_.start();
}

CHistoryView::~CHistoryView() = default;

void CHistoryView::BuildControls() {
    auto* top = new QGridLayout(this);
    top->addWidget(MakeText(*this, IDC_HISTORY_DATE, "Date    00/00/0000"), 0, 0);
    top->addWidget(MakeText(*this, IDC_HISTORY_UNIT, "Time Unit [Hour]"), 0, 1);

    group_ = new QGroupBox(QStringLiteral("Packets/Sec"), this);
    SetControlId(*group_, IDC_HISTORY_GROUP);
    auto* chart = new QVBoxLayout(group_);
    graph_ = new chartsui::CHistoryGraph(group_);
    SetControlId(*graph_, IDC_HISTORY_GRAPH);
    graph_->setMinimumSize(640, 230);
    chart->addWidget(graph_);
    scroll_ = new QScrollBar(Qt::Horizontal, group_);
    SetControlId(*scroll_, IDC_HISTORY_SCROLL);
    scroll_->hide();
    chart->addWidget(scroll_);
    for (int control : {IDC_HISTORY_POINT, IDC_HISTORY_MAX, IDC_HISTORY_AVERAGE})
        chart->addWidget(MakeText(*group_, control, ""));
    top->addWidget(group_, 1, 0, 1, 2);
    connect(scroll_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        const int code = ScrollCodeOfAction(action);
        if (code >= 0)
            OnHScroll(code, scroll_->sliderPosition());
    });

    auto* side = new QVBoxLayout();
    top->addLayout(side, 0, 2, 2, 1);
    const std::pair<int, const char*> buttons[] = {{IDC_HISTORY_CURRENT, "&Current"},
                                                   {IDC_HISTORY_DATE_SPECIFIED, "&Date Specified"},
                                                   {IDC_HISTORY_REPORT, "&Report"}};
    for (const auto& [control, text] : buttons)
        side->addWidget(MakeButton(*this, control, text));
    connect(FindControl<QPushButton>(*this, IDC_HISTORY_CURRENT), &QPushButton::clicked, this,
            [this] { OnCurrent(); });
    connect(FindControl<QPushButton>(*this, IDC_HISTORY_DATE_SPECIFIED), &QPushButton::clicked,
            this, [this] { OnDateSpecified(); });
    connect(FindControl<QPushButton>(*this, IDC_HISTORY_REPORT), &QPushButton::clicked, this,
            [this] { OnReport(); });

    auto* modes = new QGroupBox(QStringLiteral("Switch Graph"), this);
    auto* modeColumn = new QVBoxLayout(modes);
    auto* modeButtons = new QButtonGroup(modes);
    const std::pair<int, const char*> radios[] = {{IDC_HISTORY_PACKETS, "Packets/Sec"},
                                                  {IDC_HISTORY_KBYTES, "Kbytes/Sec"}};
    for (const auto& [control, text] : radios) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), modes);
        SetControlId(*radio, control);
        modeButtons->addButton(radio,
                               control == IDC_HISTORY_PACKETS ? HISTORY_PACKETS : HISTORY_KBYTES);
        modeColumn->addWidget(radio);
    }
    modeButtons->button(HISTORY_PACKETS)->setChecked(true);
    connect(modeButtons, &QButtonGroup::idClicked, this, [this](int mode) { OnMode(mode); });
    side->addWidget(modes);

    auto* units = new QGroupBox(QStringLiteral("Change Time Unit"), this);
    auto* unitRow = new QHBoxLayout(units);
    QPushButton* back = MakeIconButton(*units, IDC_HISTORY_UNIT_BACK, 138);
    QPushButton* forward = MakeIconButton(*units, IDC_HISTORY_UNIT_FORWARD, 135);
    unitRow->addWidget(back);
    unitRow->addWidget(forward);
    connect(back, &QPushButton::clicked, this, [this] { OnUnitBack(); });
    connect(forward, &QPushButton::clicked, this, [this] { OnUnitForward(); });
    side->addWidget(units);

    auto* search = new QGroupBox(QStringLiteral("Search"), this);
    auto* searchRow = new QHBoxLayout(search);
    // The edit and its spin are one control here; the spin's arrows step the edit's number.
    searchValue_ = new QSpinBox(search);
    SetControlId(*searchValue_, IDC_HISTORY_SEARCH_VALUE);
    searchValue_->setRange(0, 9999);
    searchValue_->setValue(int(HISTORY_SEARCH_FIRST));
    searchValue_->findChild<QLineEdit*>()->setMaxLength(4);
    searchRow->addWidget(searchValue_);
    QPushButton* first = MakeIconButton(*search, IDC_HISTORY_SEARCH_FIRST, 136);
    QPushButton* next = MakeIconButton(*search, IDC_HISTORY_SEARCH_NEXT, 137);
    searchRow->addWidget(first);
    searchRow->addWidget(next);
    connect(first, &QPushButton::clicked, this, [this] { OnSearchFirst(); });
    connect(next, &QPushButton::clicked, this, [this] { OnSearchNext(); });
    side->addWidget(search);
    side->addStretch(1);
}

QString CHistoryView::Text(int control) const {
    if (const QLabel* label = FindControl<QLabel>(*this, control))
        return label->text();
    if (control == IDC_HISTORY_GROUP)
        return group_->title();
    if (control == IDC_HISTORY_SEARCH_VALUE)
        return searchValue_->text();
    return QString();
}

void CHistoryView::ShowUnit() {
    scroll_->setVisible(rules_.ScrollVisible());
    if (rules_.ScrollVisible()) {
        const QSignalBlocker quiet(scroll_);
        scroll_->setRange(0, rules_.ScrollMax());
        scroll_->setSliderPosition(rules_.ScrollPosition());
    }
    FindControl<QLabel>(*this, IDC_HISTORY_UNIT)
        ->setText(QString::fromStdString(rules_.UnitText()));
    RefillGraph();
}

void CHistoryView::RefillGraph() {
    graph_->FillBars(rules_.State());
    graph_->Redraw();
}

void CHistoryView::ShowDate() {
    TimeFields date{};
    if (ShowsToday())
        date = NowFields();
    else
        shown_->GetDate(date);
    FindControl<QLabel>(*this, IDC_HISTORY_DATE)->setText(QString::fromStdString(DateLine(date)));
}

void CHistoryView::ComputeDayStats() {
    stats_ = core::charts::ComputeDayStats(*shown_);
}

void CHistoryView::ShowMaxAverage() {
    FindControl<QLabel>(*this, IDC_HISTORY_MAX)
        ->setText(QString::fromStdString(rules_.MaxText(stats_)));
    FindControl<QLabel>(*this, IDC_HISTORY_AVERAGE)
        ->setText(QString::fromStdString(rules_.AverageText(stats_)));
}

void CHistoryView::ResetPointText() {
    FindControl<QLabel>(*this, IDC_HISTORY_POINT)
        ->setText(QString::fromStdString(core::charts::ResetPointText()));
}

void CHistoryView::OnUnitForward() {
    rules_.UnitForward();
    ShowUnit();
    ResetPointText();
}

void CHistoryView::OnUnitBack() {
    rules_.UnitBack();
    ShowUnit();
    ResetPointText();
}

void CHistoryView::OnMode(int mode) {
    rules_.SetMode(mode);
    FindControl<QRadioButton>(*this,
                              mode == HISTORY_KBYTES ? IDC_HISTORY_KBYTES : IDC_HISTORY_PACKETS)
        ->setChecked(true);
    group_->setTitle(QString::fromLatin1(rules_.GroupTitle()));
    RefillGraph();
    ComputeDayStats();
    ShowMaxAverage();
    ResetPointText();
}

void CHistoryView::OnHScroll(int code, int thumb) {
    rules_.Scroll(code, thumb);
    scroll_->setSliderPosition(rules_.ScrollPosition());
    RefillGraph();
}

void CHistoryView::OnHistorySelect(int index) {
    const int unit = rules_.State().unit;
    rules_.Select(index);
    if (rules_.State().unit != unit)
        ShowUnit();
}

void CHistoryView::OnHistoryPoint(int index) {
    FindControl<QLabel>(*this, IDC_HISTORY_POINT)
        ->setText(QString::fromStdString(rules_.PointText(index, *shown_)));
}

void CHistoryView::Show(core::CTrafficHistory* store) {
    shown_ = store;
    graph_->SetHistory(shown_);
    ComputeDayStats();
    ShowMaxAverage();
    ResetPointText();
    rules_.ShowHours();
    ShowUnit();
    ShowDate();
}

void CHistoryView::OnCurrent() {
    if (!ShowsToday()) {
        CopyTodayHistory(engine_, *today_);
        Show(today_.get());
    }
    rules_.ShowCurrent(NowFields());
    ShowUnit();
}

void CHistoryView::OnDateSpecified() {
    char name[32] = {};
    DateSelDlg(engine_.CopySettings().InstallDir.c_str(), name);
    if (name[0])
        ShowDayLog(name);
}

bool CHistoryView::ShowDayLog(const char* name) {
    std::unique_ptr<core::CTrafficHistory> store =
        LoadDayLog(name, engine_.CopySettings().InstallDir);
    if (!store)
        return false;
    loaded_ = std::move(store);
    Show(loaded_.get());
    return true;
}

void CHistoryView::OnReport() {
    CHistoryReportDlg report(*shown_, this);
    report.exec();
}

void CHistoryView::Search(bool first) {
    const std::optional<int> found =
        rules_.Search(searchValue_->text().toStdString(), first, *shown_);
    if (!found)
        return;
    ShowUnit();
    ui::PostMessage(ui::HandleOf(this), chartsui::WM_HISTORY_POINT, static_cast<ui::WPARAM>(*found),
                    0);
}

void CHistoryView::OnSearchFirst() {
    Search(true);
}

void CHistoryView::OnSearchNext() {
    Search(false);
}

void CHistoryView::OnTimer() {
    const TimeFields now = NowFields();
    if (!ShowsToday()) {
        rules_.NoteTick(now);
        return;
    }
    CopyTodayHistory(engine_, *today_);
    ShowDate();
    if (rules_.Tick(now)) {
        ResetPointText();
        ShowUnit();
    } else {
        RefillGraph();
    }
    ComputeDayStats();
    ShowMaxAverage();
}

}  // namespace monitorsui
