#include "shell/about_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>

#include "core/engine/counters.h"
#include "core/shell/about_texts.h"
#include "shell/quendle_app.h"
#include "shell/shell_ids.h"
#include "shell/static_link.h"
#include "ui/code_page.h"
#include "ui/window_timers.h"

namespace shell {
namespace {

struct FieldLabel {
    CAboutDlg::Field field;
    const char* label;
    const char* initial;
};

// The template's rows, with what they show before the dialog fills them.
constexpr FieldLabel kFields[] = {
    {CAboutDlg::DriverVersion, "Device Driver Version", ""},
    {CAboutDlg::SubProgramVersion, "Sub-program Version", ""},
    {CAboutDlg::NetworkAdapter, "Network Adapter", ""},
    {CAboutDlg::MacAddress, "MAC Address", ""},
    {CAboutDlg::LinkSpeed, "Link Speed", ""},
    {CAboutDlg::WorkDirectory, "Work Directory", ""},
    {CAboutDlg::CapturingPackets, "Capturing Packets", ""},
    {CAboutDlg::CaptureBufferSize, "Capture Buffer Size", ""},
    {CAboutDlg::EventLogSize, "Event Log Size", ""},
    {CAboutDlg::HistoryStoringDays, "History Storing Days", ""},
    {CAboutDlg::CurrentUse, "[ Current ]", "100.00%"},
    {CAboutDlg::MaximumUse, "[ Maximum ]", "100.00%"},
};

}  // namespace

CAboutDlg::CAboutDlg(CQuendleApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setWindowTitle("About Tarnwick");
    auto* layout = new QVBoxLayout(this);
    auto* product = new QLabel("<b>Tarnwick</b> Version 1.0<br>LAN Analyzer");
    layout->addWidget(product);
    auto* form = new QFormLayout;
    for (const FieldLabel& f : kFields) {
        auto* value = new QLabel(f.initial);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fields_[f.field] = value;
        form->addRow(QString::fromLatin1(f.label), value);
    }
    layout->addLayout(form);
    links_[IDC_WEB_LINK] = new CStaticLink("Web page", TARNWICK_WEB_PAGE);
    links_[IDC_MAIL_LINK] = new CStaticLink("Mail to the maker", TARNWICK_MAIL_ADDRESS);
    for (const auto& [id, link] : links_)
        layout->addWidget(link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    OnInitDialog();
}

void CAboutDlg::SetField(Field field, const std::string& text) {
    fields_[field]->setText(ui::FromAnsi(text));
}

QString CAboutDlg::FieldText(Field field) const {
    return fields_.at(field)->text();
}

CStaticLink* CAboutDlg::Link(int id) const {
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second;
}

bool CAboutDlg::TimerRunning() const {
    return ui::HasTimer(const_cast<CAboutDlg*>(this), ABOUT_TIMER);
}

void CAboutDlg::OnInitDialog() {
    core::CaptureEngine& e = app_.m_Engine;
    SetField(DriverVersion, core::DriverVersionText(e.DriverMajor(), e.DriverMinor()));
    SetField(SubProgramVersion, app_.m_szSubProgram);
    const core::AdapterRecord* adapter = e.GetCurrentAdapter();
    if (!adapter)
        return;
    const SystemSettings s = e.CopySettings();
    SetField(NetworkAdapter, adapter->description);
    SetField(MacAddress, core::MacAddressText(adapter->mac));
    SetField(LinkSpeed, core::LinkSpeedText(adapter->linkSpeed));
    SetField(WorkDirectory, s.InstallDir);
    SetField(CapturingPackets, core::CountText(s.PacketNum));
    SetField(CaptureBufferSize, core::CountText(s.RcvBuf));
    SetField(EventLogSize, core::CountText(s.EventNum));
    SetField(HistoryStoringDays, core::CountText(s.HistoryNum));
    bufferSize_ = 0;
    if (e.CaptureLib().m_pfnDriverGetPara &&
        e.CaptureLib().m_pfnDriverGetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &bufferSize_) != 0)
        bufferSize_ = 0;
    if (bufferSize_ != 0)
        ShowUtilisation(false);
    ui::SetTimer(this, ABOUT_TIMER, 1000, [this] { OnTimer(); });
}

void CAboutDlg::ShowUtilisation(bool clamp) {
    const core::NetworkCounters counters = app_.m_Engine.SnapshotNetworkCounters();
    SetField(CurrentUse, core::UtilisationText(counters.bufferUsed, bufferSize_, clamp));
    SetField(MaximumUse, core::UtilisationText(counters.bufferPeak, bufferSize_, clamp));
}

void CAboutDlg::OnTimer() {
    if (bufferSize_ != 0)
        ShowUtilisation(true);
}

}  // namespace shell
