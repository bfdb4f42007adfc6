#include "sendui/send_view.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <array>

#include "core/send/correct_frame.h"
#include "core/send/frame_take.h"
#include "core/send/hand_over_packet.h"
#include "core/send/send_start.h"
#include "eventui/sendpack/snd_pack_dlg.h"
#include "filterui/controls/digit_edit.h"
#include "filterui/controls/packet_edit.h"
#include "msgbox/msgbox.h"
#include "netutil/attribute_mask.h"
#include "ui/dialog_item.h"
#include "ui/fonts.h"
#include "ui/property_sheet.h"
#include "ui/window_handle.h"

namespace sendui {

namespace {

constexpr int kPacketMode = 1;
constexpr int kNoMemory = 101;
constexpr int kEditorRows = 16;
constexpr int kIntervalLimit = 5;
constexpr int kCountLimit = 9;
constexpr int kCountWidthChars = 14;

void SetControlId(QWidget& widget, int control) {
    widget.setObjectName(QString::number(control));
}

template <typename Widget, typename... Args>
Widget* Make(QWidget* parent, int control, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    SetControlId(*widget, control);
    return widget;
}

QLabel* MakeCount(QWidget* parent, int control) {
    auto* label = Make<QLabel>(parent, control, "0");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * kCountWidthChars);
    return label;
}

CDigitEdit* MakeNumberEdit(QWidget* parent, int control, int limit) {
    auto* edit = Make<CDigitEdit>(parent, control);
    edit->setMaxLength(limit);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(limit + 3, '0')));
    return edit;
}

}  // namespace

CSendView::CSendView(core::CaptureEngine& engine, QWidget* parent)
    : QWidget(parent), engine_(engine), sender_(engine, ui::HandleOf(this)) {
    setFont(ui::MakeFont("MS Sans Serif", 8));
    BuildForm();
    countTimer_.setInterval(kCountTimerMs);
    connect(&countTimer_, &QTimer::timeout, this, [this] { ShowCounts(); });
    ui::OnMessage(this, core::WM_SEND_DONE, [this](ui::WPARAM, ui::LPARAM) { OnSendDone(); });
    ui::OnMessage(this, tw::controls::WM_PACKETEDIT_SCROLL,
                  [this](ui::WPARAM top, ui::LPARAM) { scroll_->setValue(static_cast<int>(top)); });
}

CSendView::~CSendView() {
    AskBeforeGoing();
}

void CSendView::AskBeforeGoing() {
    StopSending();
    if (endingSession_ || saveAsked_)
        return;
    saveAsked_ = true;
    editor_->ConfirmSave();
}

QWidget* CSendView::GetDlgItem(int control) const {
    return ui::DlgItem(*this, control);
}

void CSendView::BuildForm() {
    auto* editorBox = new QGroupBox("Packet Editor", this);
    editor_ = Make<CPacketEdit>(editorBox, IDC_PACKET_EDIT);
    editor_->setFixedSize(editor_->SizeForRows(kEditorRows));
    scroll_ = Make<QScrollBar>(editorBox, IDC_EDIT_SCROLL, Qt::Vertical);
    connect(scroll_, &QScrollBar::actionTriggered, this,
            [this](int action) { OnEditorScroll(action); });
    auto* editorRow = new QHBoxLayout(editorBox);
    editorRow->setSpacing(0);
    editorRow->addWidget(editor_);
    editorRow->addWidget(scroll_);

    auto* intervalLabel = new QLabel("Interval (msec)", this);
    interval_ = MakeNumberEdit(this, IDC_INTERVAL, kIntervalLimit);

    auto* frequency = new QGroupBox("Frequency", this);
    infinite_ = Make<QRadioButton>(frequency, IDC_INFINITE, "Infinite");
    counter_ = Make<QRadioButton>(frequency, IDC_COUNTER, "Counter");
    count_ = MakeNumberEdit(frequency, IDC_COUNT, kCountLimit);
    connect(infinite_, &QRadioButton::clicked, this, [this] { OnCountMode(false); });
    connect(counter_, &QRadioButton::clicked, this, [this] { OnCountMode(true); });
    auto* frequencyGrid = new QGridLayout(frequency);
    frequencyGrid->addWidget(infinite_, 0, 0);
    frequencyGrid->addWidget(counter_, 1, 0);
    frequencyGrid->addWidget(count_, 1, 1);

    start_ = Make<QPushButton>(this, IDC_START, "Start");
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });

    auto* counts = new QGroupBox(this);
    succeeded_ = MakeCount(counts, IDC_SUCCEEDED);
    failed_ = MakeCount(counts, IDC_FAILED);
    auto* countGrid = new QGridLayout(counts);
    countGrid->addWidget(new QLabel("Successful", counts), 0, 0);
    countGrid->addWidget(succeeded_, 0, 1);
    countGrid->addWidget(new QLabel("Failed", counts), 1, 0);
    countGrid->addWidget(failed_, 1, 1);

    struct ButtonSpec {
        int control;
        const char* text;
        void (CSendView::*handler)();
    };
    static constexpr std::array<ButtonSpec, 6> kButtons = {{
        {IDC_CLEAR, "&Clear", &CSendView::OnClear},
        {IDC_OPEN, "&Open", &CSendView::OnOpen},
        {IDC_SAVE, "&Save", &CSendView::OnSave},
        {IDC_WIZARD, "&Wizard", &CSendView::OnWizard},
        {IDC_CORRECT, "&Correct", &CSendView::OnCorrect},
        {IDC_DECODER, "&Decoder", &CSendView::OnDecoder},
    }};
    auto* buttons = new QGridLayout;
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonSpec& spec = kButtons[i];
        auto* button = Make<QPushButton>(this, spec.control, spec.text);
        connect(button, &QPushButton::clicked, this,
                [this, handler = spec.handler] { (this->*handler)(); });
        buttons->addWidget(button, static_cast<int>(i / 3), static_cast<int>(i % 3));
    }

    auto* side = new QVBoxLayout;
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(interval_);
    side->addLayout(intervalRow);
    side->addWidget(frequency);
    side->addWidget(start_);
    side->addWidget(counts);
    side->addStretch(1);
    side->addLayout(buttons);

    auto* form = new QHBoxLayout(this);
    form->addWidget(editorBox);
    form->addLayout(side);
    form->setSizeConstraint(QLayout::SetFixedSize);
}

void CSendView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!initialised_)
        FirstPaint();
}

void CSendView::FirstPaint() {
    initialised_ = true;
    editor_->Init(this, kPacketMode);
    scroll_->setRange(0, editor_->GetScrollMax());
    scroll_->setValue(0);
    succeeded_->setText(QString::fromStdString(core::SendCountText(0)));
    failed_->setText(QString::fromStdString(core::SendCountText(0)));
    interval_->setText("1");
    count_->setText("1");
    counter_->setChecked(true);
    OnCountMode(true);
}

void CSendView::closeEvent(QCloseEvent* event) {
    StopSending();
    QWidget::closeEvent(event);
}

void CSendView::OnEditorScroll(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            editor_->ScrollUp();
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            editor_->ScrollDown();
            break;
        case QAbstractSlider::SliderPageStepSub:
            editor_->PageUp();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            editor_->PageDown();
            break;
        case QAbstractSlider::SliderMove:
            editor_->ScrollTo(scroll_->sliderPosition());
            break;
        default:
            break;
    }
}

void CSendView::OnCountMode(bool counter) {
    count_->setEnabled(counter);
}

void CSendView::OnClear() {
    editor_->ClearAll();
}

void CSendView::OnOpen() {
    editor_->OpenFile();
}

void CSendView::OnSave() {
    editor_->Save();
}

void CSendView::OnWizard() {
    editor_->ConfirmSave();
    const core::AdapterRecord* adapter = engine_.GetCurrentAdapter();
    if (!adapter)
        return;
    std::array<uint8_t, core::SEND_FRAME_BYTES> frame{};
    int length = 0;
    if (SndPackDlg(frame.data(), &length, adapter->mac) != ui::ID_WIZFINISH || length < 1 ||
        length > static_cast<int>(core::SEND_FRAME_BYTES))
        return;
    AttributeMask mask;
    ClearAttribute(&mask);
    for (int i = 0; i < length; ++i)
        SetAttribute(&mask, static_cast<unsigned>(i));
    editor_->ClearAll();
    editor_->SetData(frame.data(), &mask);
}

void CSendView::OnCorrect() {
    auto frame = core::TakeEditorFrame(*editor_);
    if (frame && core::CorrectFrame(frame->data.data(), frame->length))
        editor_->SetData(frame->data.data(), &frame->mask);
}

void CSendView::OnDecoder() {
    auto frame = core::TakeEditorFrame(*editor_);
    if (!frame)
        return;
    std::unique_ptr<core::PacketEntry> packet =
        core::MakeHandOverPacket(frame->data.data(), frame->length);
    if (!packet) {
        ErrMessage(kNoMemory);
        return;
    }
    if (decoderHook_)
        decoderHook_(std::move(packet));
}

void CSendView::OnStart() {
    if (sending_) {
        sender_.Stop();
        return;
    }
    auto plan = core::PrepareSend(*editor_, interval_->text().toStdString(), counter_->isChecked(),
                                  count_->text().toStdString());
    if (!plan || !sender_.Start(std::move(*plan)))
        return;
    sending_ = true;
    start_->setText("Stop");
    ShowCounts();
    countTimer_.start();
}

void CSendView::ShowCounts() {
    succeeded_->setText(QString::fromStdString(core::SendCountText(sender_.Succeeded())));
    failed_->setText(QString::fromStdString(core::SendCountText(sender_.Failed())));
}

void CSendView::OnSendDone() {
    if (!sending_)
        return;
    sending_ = false;
    countTimer_.stop();
    ShowCounts();
    start_->setText("Start");
    core::ReportSendDone(sender_.Failed());
}

void CSendView::StopSending() {
    sender_.Join();
    if (sending_) {
        sending_ = false;
        countTimer_.stop();
        ShowCounts();
        start_->setText("Start");
    }
}

}  // namespace sendui
