#include "captureui/capture_view.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "captureui/clock_panel.h"
#include "captureui/level_meter.h"
#include "captureui/status_lamp.h"
#include "eventui/event_dialog.h"
#include "filterui/filter_dialog.h"
#include "ui/dialog_item.h"
#include "ui/window_handle.h"

namespace captureui {

using namespace core::capture_panel;

namespace {

struct MeterPlace {
    int control;
    const char* title;
};
// In the order of the panel's counts.
constexpr MeterPlace kMeters[4] = {
    {IDC_RECEIVED_PACKETS_METER, "Received Packets/Sec"},
    {IDC_CAPTURED_PACKETS_METER, "Captured Packets/Sec"},
    {IDC_RECEIVED_KBYTES_METER, "Received Kbytes/Sec"},
    {IDC_CAPTURED_KBYTES_METER, "Captured Kbytes/Sec"},
};
constexpr int kCountControls[4] = {IDC_RECEIVED_PACKETS, IDC_CAPTURED_PACKETS, IDC_RECEIVED_KBYTES,
                                   IDC_CAPTURED_KBYTES};

constexpr win::UINT kPostedMessages[] = {core::WM_START_TRIGGER, core::WM_STOP_TRIGGER,
                                         core::WM_POST_TRIGGER, core::WM_COMMAND};

template <typename Widget>
Widget* Numbered(Widget* widget, int control) {
    widget->setObjectName(QString::number(control));
    return widget;
}

QGroupBox* Boxed(const char* title, QWidget* content) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

void SetTextIfChanged(QAbstractButton& button, const std::string& text) {
    const QString wanted = QString::fromStdString(text);
    if (button.text() != wanted)
        button.setText(wanted);
}

}  // namespace

int CPanelDialogs::EditEventInfo(const char* caption, EventInfo* info) {
    return SetEvnetDlg(caption, info);
}

int CPanelDialogs::EditFilter(const char* caption, FilterSettings* filter) {
    return FilterDlg(caption, filter);
}

CCaptureView::CCaptureView(core::CaptureEngine& engine, PanelHost& host, QWidget* parent,
                           PanelDialogs* dialogs)
    : QWidget(parent), engine_(engine) {
    if (!dialogs) {
        ownDialogs_ = std::make_unique<CPanelDialogs>();
        dialogs = ownDialogs_.get();
    }
    BuildForm();
    panel_ = std::make_unique<CapturePanel>(engine_, host, *dialogs, ui::HandleOf(this));
    RouteMessages();
    timer_.setInterval(static_cast<int>(PANEL_TIMER_MS));
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    timer_.start();
    Refresh();
}

CCaptureView::~CCaptureView() {
    timer_.stop();
    panel_.reset();
}

void CCaptureView::BuildForm() {
    lamp_ = Numbered(new CStatusLamp, IDC_STATUS_LAMP);
    lamp_->setMinimumSize(300, 84);
    clock_ = Numbered(new CClockPanel, IDC_CLOCK_PANEL);
    clock_->setMinimumSize(380, 84);
    auto* top = new QHBoxLayout;
    top->addWidget(Boxed("Status", lamp_));
    top->addWidget(Boxed("Time", clock_), 1);

    start_ = Numbered(new QPushButton(" &Start Capture"), IDC_START_CAPTURE);
    cancel_ = Numbered(new QPushButton("&Cancel"), IDC_CANCEL_CAPTURE);
    connect(start_, &QPushButton::clicked, this, [this] { OnCommand(core::IDC_START_CAPTURE); });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { OnCommand(core::capture_panel::IDC_CANCEL_CAPTURE); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);

    auto* countsBox = new QGroupBox("Capture");
    auto* grid = new QGridLayout(countsBox);
    grid->addWidget(new QLabel("Received"), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel("Captured"), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel("Packets"), 1, 0);
    grid->addWidget(new QLabel("Kbytes"), 2, 0);
    for (int i = 0; i < 4; ++i) {
        counts_[i] = Numbered(new QLabel("0"), kCountControls[i]);
        counts_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        counts_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        counts_[i]->setMinimumWidth(140);
        grid->addWidget(counts_[i], 1 + i / 2, 1 + i % 2);
    }
    auto* middle = new QHBoxLayout;
    middle->addLayout(buttons);
    middle->addWidget(countsBox, 1);

    auto* bottom = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        meters_[i] = Numbered(new CLevelMeter, kMeters[i].control);
        meters_[i]->setMinimumSize(140, 190);
        bottom->addWidget(Boxed(kMeters[i].title, meters_[i]));
    }

    auto* form = new QVBoxLayout(this);
    form->addLayout(top);
    form->addLayout(middle);
    form->addLayout(bottom, 1);
}

void CCaptureView::RouteMessages() {
    for (win::UINT message : kPostedMessages) {
        ui::OnMessage(this, message, [this, message](ui::WPARAM wParam, ui::LPARAM lParam) {
            if (panel_->OnMessage(message, wParam, lParam))
                Refresh();
            else if (message == core::WM_COMMAND)  // any other command posted to the view
                OnCommand(static_cast<uint32_t>(wParam));
        });
    }
}

bool CCaptureView::OnCommand(uint32_t id) {
    const bool handled = panel_->OnCommand(id);
    if (handled)
        Refresh();
    return handled;
}

void CCaptureView::EnableStart(bool enabled) {
    panel_->EnableStart(enabled);
    Refresh();
}

void CCaptureView::StopCapture() {
    panel_->StopCapture();
    Refresh();
}

void CCaptureView::OnTimer() {
    panel_->OnTimer();
    Refresh();
}

void CCaptureView::Refresh() {
    PanelDisplay& display = panel_->Display();
    SetTextIfChanged(*start_, display.startText);
    start_->setEnabled(display.startEnabled);
    cancel_->setEnabled(display.cancelEnabled);
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::fromStdString(display.counts[i]);
        if (counts_[i]->text() != text)
            counts_[i]->setText(text);
        meters_[i]->SetValue(display.meters[i]);
    }
    lamp_->Show(display.lamp);
    display.lamp.repaint = 0;
    clock_->Show(display.clockRunning, display.startTime);
    if (afterRefresh_)
        afterRefresh_();
}

QWidget* CCaptureView::GetDlgItem(int control) const {
    return ui::DlgItem(*this, control);
}

}  // namespace captureui
