#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>
#include <string_view>

#include "core/engine/capture_engine.h"
#include "core/settings/settings_pages.h"
#include "msgbox/msgbox.h"
#include "settingsui/env_pages.h"
#include "ui/code_page.h"
#include "ui/fonts.h"

namespace {

struct SpinRow {
    const char* label;
    int edit;
    int spin;
    int limit;
    int low;
    int high;
    std::string core::GeneralPageInput::*text;
};

const SpinRow kCaptureRows[] = {
    {"Capturing Packets", CEnvGeneral::IDC_PACKET_NUM, CEnvGeneral::IDC_PACKET_SPIN, 4, 1, 9999,
     &core::GeneralPageInput::packetNum},
    {"Pre-trigger Packets", CEnvGeneral::IDC_PRECAP, CEnvGeneral::IDC_PRECAP_SPIN, 2, 0, 25,
     &core::GeneralPageInput::preCapNum},
    {"Post-trigger Packets", CEnvGeneral::IDC_AFTCAP, CEnvGeneral::IDC_AFTCAP_SPIN, 2, 0, 25,
     &core::GeneralPageInput::aftCapNum},
    {"Capture Buffer Size", CEnvGeneral::IDC_RCVBUF, CEnvGeneral::IDC_RCVBUF_SPIN, 5, 1, 30000,
     &core::GeneralPageInput::rcvBuf},
    {"Event Log Size", CEnvGeneral::IDC_EVENT_NUM, CEnvGeneral::IDC_EVENT_SPIN, 4, 1, 9999,
     &core::GeneralPageInput::eventNum},
    {"History Storing Days", CEnvGeneral::IDC_HISTORY_NUM, CEnvGeneral::IDC_HISTORY_SPIN, 4, 1,
     9999, &core::GeneralPageInput::historyNum},
};

const SpinRow kHdRow = {"",   CEnvGeneral::IDC_HD_SIZE,         CEnvGeneral::IDC_HD_SPIN, 4, 1,
                        1024, &core::GeneralPageInput::hdMbytes};

std::string EditText(const QWidget* edit) {
    return static_cast<const QLineEdit*>(edit)->text().toStdString();
}

}  // namespace

CEnvGeneral::CEnvGeneral() : CEnvPage(kDialogId, "General") {}

CEnvGeneral::~CEnvGeneral() = default;

void CEnvGeneral::MakeControls() {
    auto* adapters = new QComboBox(this);
    SetControlId(*adapters, IDC_ADAPTER);
    adapters->setFont(ui::MakeFont("Courier New", 9));
    adapters->installEventFilter(this);

    auto* adapterGroup = new QGroupBox("Adapter", this);
    (new QVBoxLayout(adapterGroup))->addWidget(adapters);

    auto* captureGroup = new QGroupBox("Capture", this);
    auto* grid = new QGridLayout(captureGroup);
    for (const SpinRow& row : kCaptureRows) {
        const int line = grid->rowCount();
        auto* label = new QLabel(row.label, captureGroup);
        grid->addWidget(label, line, 0);
        grid->addWidget(MakeSpinEdit(row.edit, row.spin, row.limit, row.low, row.high), line, 1);
        // The field sits inside its pair with the arrows, apart from its label: assistive tools
        // get the label's text as its name.
        QWidget* edit = GetDlgItem(row.edit);
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
    }
    grid->setColumnStretch(2, 1);

    auto* hdGroup = new QGroupBox("HD Capture File Size", this);
    hdGroup_ = hdGroup;
    auto* hdLayout = new QGridLayout(hdGroup);
    hdLayout->addWidget(
        MakeSpinEdit(kHdRow.edit, kHdRow.spin, kHdRow.limit, kHdRow.low, kHdRow.high), 0, 0);
    hdLayout->addWidget(new QLabel("Mbytes", hdGroup), 0, 1);
    // Its group's title says what the field holds; "Mbytes" only its unit.
    GetDlgItem(IDC_HD_SIZE)->setAccessibleName(hdGroup->title() + " (Mbytes)");
    auto* cyclic = new QCheckBox("Use disk spaces to cyclic", hdGroup);
    SetControlId(*cyclic, IDC_HD_CYCLIC);
    hdLayout->addWidget(cyclic, 1, 0, 1, 3);
    hdLayout->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(adapterGroup);
    layout->addWidget(captureGroup);
    layout->addWidget(hdGroup);
    layout->addStretch(1);
}

void CEnvGeneral::OnInitDialog() {
    const core::GeneralPageInput texts = core::GeneralPageTexts(Settings());
    core::CaptureEngine& engine = Engine();
    auto* adapters = Item<QComboBox>(IDC_ADAPTER);
    for (const auto& adapter : engine.Adapters())
        adapters->addItem(ui::FromAnsi(std::string_view(
            adapter->description, strnlen(adapter->description, sizeof adapter->description))));
    // The index straight, not GetCurrentAdapter: an empty list must not raise the fatal flag
    // when the sheet opens because no adapter could be opened.
    if (engine.AdapterIndex() >= 0 && engine.AdapterIndex() < adapters->count())
        adapters->setCurrentIndex(engine.AdapterIndex());
    for (const SpinRow& row : kCaptureRows)
        Item<QLineEdit>(row.edit)->setText(QString::fromStdString(texts.*row.text));
    Item<QLineEdit>(kHdRow.edit)->setText(QString::fromStdString(texts.hdMbytes));
    Item<QCheckBox>(IDC_HD_CYCLIC)->setChecked(texts.hdCyclic);
    // The slice size and the file form cannot change under an armed HD capture.
    hdGroup_->setEnabled(!engine.HdWriter().IsHdCapture());
}

bool CEnvGeneral::eventFilter(QObject* watched, QEvent* event) {
    // Not when the focus goes with the window (the sheet closing: OK has checked the page).
    if (event->type() == QEvent::FocusOut && watched == GetDlgItem(IDC_ADAPTER) &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        CheckHdSize();
    return CEnvPage::eventFilter(watched, event);
}

void CEnvGeneral::CheckHdSize() {
    auto* edit = Item<QLineEdit>(IDC_HD_SIZE);
    std::vector<core::FileMessage> shown;
    const uint32_t typed = core::EditNumber(edit->text().toStdString());
    const uint32_t kept = core::LimitHdMbytes(typed, shown);
    for (core::FileMessage message : shown)
        core::ShowFileMessage(message);
    if (kept != typed)
        edit->setText(QString::number(kept));
}

bool CEnvGeneral::OnApply() {
    core::GeneralPageInput input;
    core::CaptureEngine& engine = Engine();
    const int selected = Item<QComboBox>(IDC_ADAPTER)->currentIndex();
    if (selected >= 0 && static_cast<size_t>(selected) < engine.Adapters().size())
        input.adapterName = engine.Adapters()[static_cast<size_t>(selected)]->name;
    for (const SpinRow& row : kCaptureRows)
        input.*row.text = EditText(GetDlgItem(row.edit));
    input.hdMbytes = EditText(GetDlgItem(IDC_HD_SIZE));
    input.hdCyclic = Item<QCheckBox>(IDC_HD_CYCLIC)->isChecked();
    const bool adapterChanged =
        input.adapterName && std::strcmp(input.adapterName, Settings().Adapter) != 0;
    for (core::FileMessage message : core::ApplyGeneralPage(input, Settings()))
        core::ShowFileMessage(message);
    // An adapter that cannot be captured on is said when it is chosen, as start-up says it; the
    // choice stands, for a start that has what it lacks.
    if (adapterChanged && !engine.CanCaptureOn(input.adapterName))
        FaitalError(10);
    return true;
}
