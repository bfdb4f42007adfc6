#include "monitorsui/traffic_view.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <chrono>

#include "chartsui/traffic_graph.h"
#include "form_controls.h"
#include "ui/fonts.h"
#include "win/clock.h"

namespace monitorsui {

namespace {

struct HalfControls {
    const char* title;
    int graph;
    int current, maximum, average;
    int now, maxTime, period;
};

constexpr HalfControls kHalves[] = {
    {"Packets/Sec", IDC_TRAFFIC_PACKETS_GRAPH, IDC_TRAFFIC_CUR_PACKETS, IDC_TRAFFIC_MAX_PACKETS,
     IDC_TRAFFIC_AVG_PACKETS, IDC_TRAFFIC_PACKETS_NOW, IDC_TRAFFIC_PACKETS_MAX_TIME,
     IDC_TRAFFIC_PACKETS_PERIOD},
    {"Kbytes/Sec", IDC_TRAFFIC_KBYTES_GRAPH, IDC_TRAFFIC_CUR_KBYTES, IDC_TRAFFIC_MAX_KBYTES,
     IDC_TRAFFIC_AVG_KBYTES, IDC_TRAFFIC_KBYTES_NOW, IDC_TRAFFIC_KBYTES_MAX_TIME,
     IDC_TRAFFIC_KBYTES_PERIOD},
};

chartsui::CTrafficGraph* MakeHalf(QWidget& form, QVBoxLayout& column, const HalfControls& half) {
    auto* group = new QGroupBox(QString::fromLatin1(half.title), &form);
    auto* grid = new QGridLayout(group);
    auto* graph = new chartsui::CTrafficGraph(group);
    SetControlId(*graph, half.graph);
    graph->setMinimumSize(600, 190);
    grid->addWidget(graph, 0, 0, 1, 3);
    const char* titles[] = {"[ Current ]", "[ Maximum ]", "[ Average ]"};
    const int values[] = {half.current, half.maximum, half.average};
    const int times[] = {half.now, half.maxTime, half.period};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(titles[row]), group), row + 1, 0);
        QLabel* value = MakeText(*group, values[row], "0");
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(110);
        grid->addWidget(value, row + 1, 1);
        grid->addWidget(MakeText(*group, times[row], ""), row + 1, 2);
    }
    grid->setColumnStretch(2, 1);
    column.addWidget(group);
    return graph;
}

}  // namespace

TimeFields NowFields() {
    TimeFields now{};
    TimeCnv(std::chrono::system_clock::to_time_t(win::GetClock().now()), &now);
    return now;
}

CTrafficView::CTrafficView(core::CaptureEngine& engine, const TimeFields& programStart,
                           QWidget* parent)
    : QWidget(parent),
      engine_(engine),
      programStart_(programStart),
      snapshot_(std::make_unique<core::charts::TrafficSnapshot>()) {
    setFont(ui::MakeFont("MS Sans Serif", 8));
    auto* column = new QVBoxLayout(this);
    packets_ = MakeHalf(*this, *column, kHalves[0]);
    kbytes_ = MakeHalf(*this, *column, kHalves[1]);

    // The graphs draw the window's own copy, never the live rings.
    core::charts::TakeTrafficSnapshot(engine_, *snapshot_);
    packets_->SetRing(snapshot_->packetsRing, int(core::HISTORY_RING_SIZE), false);
    packets_->SetRingPos(snapshot_->packetsRingPos);
    packets_->SetLineColour(TRAFFIC_PACKETS_LINE_COLOUR);
    kbytes_->SetRing(snapshot_->bytesRing, int(core::HISTORY_RING_SIZE), true);
    kbytes_->SetRingPos(snapshot_->bytesRingPos);

    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    timer_.start();
}

CTrafficView::~CTrafficView() = default;

void CTrafficView::OnTimer() {
    core::charts::TakeTrafficSnapshot(engine_, *snapshot_);
    const TimeFields now = NowFields();
    packets_->SetRingPos(snapshot_->packetsRingPos);
    kbytes_->SetRingPos(snapshot_->bytesRingPos);
    packets_->SetCurrentTime(now);
    kbytes_->SetCurrentTime(now);
    packets_->repaint();
    kbytes_->repaint();

    const core::charts::TrafficTexts t =
        core::charts::MakeTrafficTexts(*snapshot_, now, programStart_);
    const std::pair<int, const std::string*> texts[] = {
        {IDC_TRAFFIC_CUR_PACKETS, &t.currentPackets},
        {IDC_TRAFFIC_MAX_PACKETS, &t.maxPackets},
        {IDC_TRAFFIC_AVG_PACKETS, &t.avgPackets},
        {IDC_TRAFFIC_PACKETS_NOW, &t.now},
        {IDC_TRAFFIC_PACKETS_MAX_TIME, &t.maxPacketsTime},
        {IDC_TRAFFIC_PACKETS_PERIOD, &t.period},
        {IDC_TRAFFIC_CUR_KBYTES, &t.currentKbytes},
        {IDC_TRAFFIC_MAX_KBYTES, &t.maxKbytes},
        {IDC_TRAFFIC_AVG_KBYTES, &t.avgKbytes},
        {IDC_TRAFFIC_KBYTES_NOW, &t.now},
        {IDC_TRAFFIC_KBYTES_MAX_TIME, &t.maxBytesTime},
        {IDC_TRAFFIC_KBYTES_PERIOD, &t.period},
    };
    for (const auto& [control, text] : texts)
        Label(control)->setText(QString::fromStdString(*text));
}

QLabel* CTrafficView::Label(int control) const {
    return FindControl<QLabel>(*this, control);
}

QString CTrafficView::Text(int control) const {
    const QLabel* label = Label(control);
    return label ? label->text() : QString();
}

chartsui::CTrafficGraph* CTrafficView::Graph(int control) const {
    return FindControl<chartsui::CTrafficGraph>(*this, control);
}

}  // namespace monitorsui
