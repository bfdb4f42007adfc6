#include "monitorsui/network_window.h"

#include <algorithm>

#include "monitors/network_export.h"
#include "monitors/network_pages.h"
#include "monitors/network_window.h"
#include "monitorsui/network_pages_ui.h"
#include "netutil/pump.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/shell_ids.h"
#include "wait_cursor.h"
#include "win/ui.h"
#include "window_menus.h"

namespace monitorsui {
namespace {

// File menu of the window: Open, Export, the recent files and Exit.
QMenu* NetworkFileMenu(shell::CMainFrame& frame) {
    return OwnMenu(frame, "NetworkFileMenu", "&File",
                   {{ui::ID_FILE_OPEN, nullptr},
                    {0, ""},
                    {monitors::ID_NETWORK_EXPORT, "&Export", monitors::EXPORT_PROMPT},
                    {0, ""},
                    {RECENT_FILES, nullptr},
                    {0, ""},
                    {shell::ID_APP_EXIT, nullptr}});
}

std::vector<QMenu*> NetworkMenus(QWidget* owner) {
    return MonitorMenus(owner, NetworkFileMenu);
}

}  // namespace

CNetworkDoc::CNetworkDoc(shell::CQuendleApp& app)
    : app_(app), ports_(monitors::SortedInUseAppPorts(app.m_Engine.AppPorts())) {
    Commands().On(monitors::ID_NETWORK_EXPORT, [this] { OnExport(); });
}

bool CNetworkDoc::OnNewDocument() {
    if (!ui::CDocument::OnNewDocument())
        return false;
    SetTitle(monitors::NETWORK_TITLE);
    return true;
}

int CNetworkDoc::OnExport() {
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = monitors::NETWORK_EXPORT_DEFAULT_EXTENSION;
    request.fileName = monitors::NETWORK_EXPORT_FILE_NAME;
    request.filter = monitors::NETWORK_EXPORT_FILTER;
    request.kind = win::FileKind::Exports;
    if (!win::ChooseFile(request))
        return 0;
    DspDelay();
    WaitCursor wait;
    return monitors::ExportNetworkInformation(app_.m_Engine, ports_, request.fileName);
}

CNetworkFrm::CNetworkFrm(shell::CQuendleApp& app) : app_(app) {
    app_.m_pNetworkFrame = this;
    // A direct decoding owns the capture until the capture is idle again.
    Commands().OnUpdate(shell::ID_CAPTURE_PANEL, [this](ui::CmdUI& cmd) {
        const core::CaptureEngine& engine = app_.m_Engine;
        cmd.Enable(engine.DirectDecodeView() == nullptr ||
                   engine.CaptureState() == core::CAPTURE_IDLE);
    });
}

CNetworkFrm::~CNetworkFrm() {
    if (app_.m_pNetworkFrame == this)
        app_.m_pNetworkFrame = nullptr;
}

CNetPropertySheet::CNetPropertySheet(QWidget* parent) : ui::PropertySheet(QString(), parent) {
    SetChildMode();
}

CNetworkView::CNetworkView(shell::CQuendleApp& app) : sheet_(new CNetPropertySheet(this)) {
    const core::CaptureEngine& engine = app.m_Engine;
    sheet_->AddPage(new CNetRcvStat(engine));
    sheet_->AddPage(new CNetPackLen(engine));
    sheet_->AddPage(new CNetAddrType(engine));
    sheet_->AddPage(new CNetFrameType(engine));
    sheet_->AddPage(new CNetNetPack(engine));
    sheet_->AddPage(new CNetIpPack(engine));
    sheet_->AddPage(new CNetIpxPack(engine));
    sheet_->AddPage(new CNetAplPack(engine));
    sheet_->move(0, 0);
    sheet_->show();
    // The form, grown where the sheet needs more: its largest page under all rows of its tabs.
    const QSize form =
        DialogUnitsToPixels(monitors::NETWORK_VIEW_WIDTH_DLU, monitors::NETWORK_VIEW_HEIGHT_DLU);
    const int width = std::max(form.width(), sheet_->minimumSizeHint().width());
    setFixedSize(width, std::max(form.height(), sheet_->heightForWidth(width)));
    sheet_->resize(size());
}

ui::PropertyPage* CNetworkView::page(int index) const {
    return sheet_->GetPage(index);
}

void RegisterNetworkWindow(shell::CQuendleApp& app) {
    ui::CDocTemplate::Factories factories;
    factories.document = [&app] { return new CNetworkDoc(app); };
    factories.frame = [&app] { return new CNetworkFrm(app); };
    factories.view = [&app] { return new CNetworkView(app); };
    factories.menus = [](QWidget* owner) { return NetworkMenus(owner); };
    app.SetTemplateFactories(monitors::NETWORK_TEMPLATE_ID, std::move(factories));
}

}  // namespace monitorsui
