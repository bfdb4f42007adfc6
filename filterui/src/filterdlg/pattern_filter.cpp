#include "filterui/filterdlg/pattern_filter.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "filterui/controls/packet_edit.h"
#include "filterui/filterdlg/icons.h"
#include "ui/dialog_item.h"
#include "ui/window_handle.h"

namespace tw::filterdlg {
namespace {

constexpr int kOnOffIconSize = 24;

}  // namespace

CPatternFilter::CPatternFilter(FilterSettings& working)
    : CFilterPage(157, QStringLiteral("Pattern Match")), working_(working) {}

CPatternFilter::~CPatternFilter() = default;

CPacketEdit* CPatternFilter::Editor() const {
    return ui::DlgItem<CPacketEdit>(*this, kEditor);
}

QScrollBar* CPatternFilter::ScrollBar() const {
    return ui::DlgItem<QScrollBar>(*this, kScrollBar);
}

QPushButton* CPatternFilter::Button(int control) const {
    return ui::DlgItem<QPushButton>(*this, control);
}

void CPatternFilter::MakeControls() {
    auto* group = new QGroupBox(QStringLiteral("Packet Editor"), this);
    auto* editor = new CPacketEdit(group);
    ui::SetControlId(*editor, kEditor);
    // Sized before Init, which measures the visible rows from the client area.
    editor->setFixedSize(editor->SizeForRows(kEditorRows));
    auto* scroll = new QScrollBar(Qt::Vertical, group);
    ui::SetControlId(*scroll, kScrollBar);
    scroll->setFixedHeight(editor->height());

    auto* buttons = new QHBoxLayout;
    const std::pair<int, const char*> named[] = {
        {kClearButton, "&Clear"}, {kOpenButton, "&Open"}, {kSaveButton, "&Save"}};
    for (const auto& [control, label] : named) {
        auto* button = new QPushButton(QString::fromLatin1(label), group);
        ui::SetControlId(*button, control);
        buttons->addWidget(button);
    }
    auto* onOff = new QPushButton(group);
    ui::SetControlId(*onOff, kOnOffButton);
    onOff->setIconSize(QSize(kOnOffIconSize, kOnOffIconSize));
    buttons->addStretch(1);
    buttons->addWidget(onOff);

    // The scroll bar stands against the editor however wide the page is.
    auto* editorRow = new QHBoxLayout;
    editorRow->setSpacing(0);
    editorRow->addWidget(editor);
    editorRow->addWidget(scroll);
    editorRow->addStretch(1);
    auto* rows = new QVBoxLayout(group);
    rows->addLayout(editorRow);
    rows->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    ui::OnMessage(this, tw::controls::WM_PACKETEDIT_SCROLL, [scroll](ui::WPARAM row, ui::LPARAM) {
        const QSignalBlocker quiet(scroll);
        scroll->setValue(static_cast<int>(row));
    });
    ui::OnMessage(this, tw::controls::WM_PACKETEDIT_CHANGE,
                  [this](ui::WPARAM, ui::LPARAM) { SetModified(); });
    editor->Init(this, tw::controls::kPatternMode);
    scroll->setRange(0, editor->GetScrollMax());
    scroll->setSingleStep(1);
    scroll->setPageStep(editor->model().visibleRows());
    scroll->setValue(0);
    connect(scroll, &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollAction(action); });
    connect(scroll, &QScrollBar::sliderReleased, this,
            [this, scroll] { Editor()->ScrollTo(scroll->value()); });
    connect(Button(kClearButton), &QPushButton::clicked, this, [this] { ClickClear(); });
    connect(Button(kOpenButton), &QPushButton::clicked, this, [this] { ClickOpen(); });
    connect(Button(kSaveButton), &QPushButton::clicked, this, [this] { ClickSave(); });
    connect(onOff, &QPushButton::clicked, this, [this] { ClickOnOff(); });
}

void CPatternFilter::OnInitDialog() {
    part_ = ReadPatternPart(working_);
    ShowState();
    Editor()->SetData(part_.data, &part_.mask);
}

void CPatternFilter::ScrollAction(int action) {
    CPacketEdit* editor = Editor();
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            editor->ScrollUp();
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            editor->ScrollDown();
            break;
        case QAbstractSlider::SliderPageStepSub:
            editor->PageUp();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            editor->PageDown();
            break;
        case QAbstractSlider::SliderMove:
        case QAbstractSlider::SliderToMinimum:
        case QAbstractSlider::SliderToMaximum:
            editor->ScrollTo(ScrollBar()->sliderPosition());
            break;
        default:
            break;
    }
}

// The button's icon, and "&Clear" and "&Open" only while the pattern is off.
void CPatternFilter::ShowState() {
    ShowIcon(*Button(kOnOffButton), part_.on ? kIconOn : kIconOff);
    Button(kClearButton)->setEnabled(!part_.on);
    Button(kOpenButton)->setEnabled(!part_.on);
}

void CPatternFilter::ClickClear() {
    Editor()->ClearAll();
    if (part_.on)
        SetModified();
    part_.on = 0;
    ShowState();
}

void CPatternFilter::ClickOpen() {
    if (Editor()->OpenFile() == 1 && part_.on)
        SetModified();
}

void CPatternFilter::ClickSave() {
    Editor()->Save();
}

void CPatternFilter::ClickOnOff() {
    if (part_.on) {
        part_.on = 0;
    } else if (CheckPatternContent(Editor()->model()) == PatternCheck::Ok) {
        part_.on = 1;
    } else {
        return;
    }
    ShowState();
    SetModified();
}

bool CPatternFilter::OnApply() {
    // A key typed just before OK has its change message still queued.
    QCoreApplication::sendPostedEvents(this, ui::PostedMessage::eventType());
    if (!IsModified())
        return true;
    // The editor stays editable while the pattern is on, so what is in force is checked again.
    if (part_.on && CheckPatternContent(Editor()->model()) != PatternCheck::Ok)
        return false;
    Editor()->GetData(part_.data, &part_.mask);
    WritePatternPart(part_, working_);
    return true;
}

}  // namespace tw::filterdlg
