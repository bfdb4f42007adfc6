#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/engine/capture_engine.h"
#include "core/settings/settings_pages.h"
#include "settingsui/env_pages.h"

namespace {

struct Box {
    int control;
    const char* text;
};

// In the order of the summary layout's characters 1 to 10.
const Box kColumnBoxes[core::SUMMARY_COLUMNS] = {
    {CEnvSummary::IDC_SRC_MAC, "Source MAC Address"},
    {CEnvSummary::IDC_DST_MAC, "Destination MAC Address"},
    {CEnvSummary::IDC_PACKET_SIZE, "Packet Size"},
    {CEnvSummary::IDC_FRAME_TYPE, "Frame Type"},
    {CEnvSummary::IDC_NETWORK_PROTOCOL, "Network Protocol"},
    {CEnvSummary::IDC_TRANSPORT_PROTOCOL, "Transport Protocol"},
    {CEnvSummary::IDC_SRC_NETWORK, "Source Network Address"},
    {CEnvSummary::IDC_DST_NETWORK, "Destination Network Address"},
    {CEnvSummary::IDC_SRC_SERVICE, "Source Service (Port/Socket)"},
    {CEnvSummary::IDC_DST_SERVICE, "Destination Service (Port/Socket)"},
};

// Time kinds 1 to 3.
const Box kTimeButtons[3] = {
    {CEnvSummary::IDC_DELTA_TIME, "Delta Time"},
    {CEnvSummary::IDC_ELAPSED_TIME, "Elapsed Time"},
    {CEnvSummary::IDC_ABSOLUTE_TIME, "Absolute Time"},
};

}  // namespace

CEnvSummary::CEnvSummary() : CEnvPage(kDialogId, "Summary window") {}

CEnvSummary::~CEnvSummary() = default;

void CEnvSummary::MakeControls() {
    auto* timeGroup = new QGroupBox("Time Information Settings", this);
    SetControlId(*timeGroup, IDC_TIME_GROUP);
    auto* timeLayout = new QVBoxLayout(timeGroup);
    auto* time = new QCheckBox("Time", this);
    SetControlId(*time, IDC_TIME);
    for (int kind = 1; kind <= 3; ++kind) {
        const Box& box = kTimeButtons[kind - 1];
        auto* button = new QRadioButton(box.text, timeGroup);
        SetControlId(*button, box.control);
        timeLayout->addWidget(button);
    }
    connect(time, &QCheckBox::toggled, this, [this] { UpdateTimeButtons(); });

    auto* columns = new QGroupBox("Columns", this);
    auto* grid = new QGridLayout(columns);
    for (size_t i = 0; i < core::SUMMARY_COLUMNS; ++i) {
        auto* check = new QCheckBox(kColumnBoxes[i].text, columns);
        SetControlId(*check, kColumnBoxes[i].control);
        grid->addWidget(check, static_cast<int>(i % 5), static_cast<int>(i / 5));
    }

    auto* layout = new QVBoxLayout(this);
    // Outside the group, which it enables.
    layout->addWidget(time);
    layout->addWidget(timeGroup);
    layout->addWidget(columns);
    layout->addStretch(1);
}

void CEnvSummary::OnInitDialog() {
    const core::SummaryBoxes boxes = core::SummaryBoxesOf(Settings().SysEnv);
    const core::CaptureEngine& engine = Engine();
    // Direct decoding lays its list out from these while it runs.
    locked_ = engine.DirectDecodeView() != nullptr && engine.CaptureState() != core::CAPTURE_IDLE;
    auto* time = Item<QCheckBox>(IDC_TIME);
    const QSignalBlocker quiet(time);
    time->setChecked(boxes.time);
    time->setEnabled(!locked_);
    for (int kind = 1; kind <= 3; ++kind)
        Item<QRadioButton>(kTimeButtons[kind - 1].control)->setChecked(boxes.timeKind == kind);
    for (size_t i = 0; i < core::SUMMARY_COLUMNS; ++i) {
        auto* check = Item<QCheckBox>(kColumnBoxes[i].control);
        check->setChecked(boxes.columns[i]);
        check->setEnabled(!locked_);
    }
    UpdateTimeButtons();
}

// The kinds mean something only with a time column; ticking it offers delta time first.
void CEnvSummary::UpdateTimeButtons() {
    const bool time = Item<QCheckBox>(IDC_TIME)->isChecked();
    bool anyChosen = false;
    for (const Box& box : kTimeButtons) {
        auto* button = Item<QRadioButton>(box.control);
        button->setEnabled(time && !locked_);
        anyChosen = anyChosen || button->isChecked();
    }
    if (time && !anyChosen)
        Item<QRadioButton>(IDC_DELTA_TIME)->setChecked(true);
    GetDlgItem(IDC_TIME_GROUP)->setEnabled(time && !locked_);
}

bool CEnvSummary::OnApply() {
    core::SummaryBoxes boxes;
    boxes.time = Item<QCheckBox>(IDC_TIME)->isChecked();
    for (int kind = 1; kind <= 3; ++kind)
        if (Item<QRadioButton>(kTimeButtons[kind - 1].control)->isChecked())
            boxes.timeKind = kind;
    for (size_t i = 0; i < core::SUMMARY_COLUMNS; ++i)
        boxes.columns[i] = Item<QCheckBox>(kColumnBoxes[i].control)->isChecked();
    core::StoreSummaryBoxes(boxes, Settings().SysEnv);
    return true;
}
