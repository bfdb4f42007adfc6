#include "monitorsui/tcpseq_window.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "monitor_icons.h"
#include "monitors/network_window.h"
#include "monitorsui/tcpseq_launch_command.h"
#include "shell/capture_panel_command.h"
#include "shell/main_frame.h"
#include "shell/placement_keeper.h"
#include "shell/quendle_app.h"
#include "shell/shell_ids.h"
#include "ui/code_page.h"
#include "ui/window_handle.h"
#include "window_menus.h"

namespace monitorsui {
namespace {

constexpr win::UINT kTcpSeqTemplate = 141;

}  // namespace

QRect TcpSeqFramePlacement(QSize client, int listCharWidth) {
    const int W = client.width(), H = client.height();
    if (W < TCPSEQ_WIDE_CLIENT)
        return QRect(QPoint(0, 0), client);
    const int w = TCPSEQ_FRAME_CHARS * listCharWidth;
    const int left = (W - w) / 2;
    const int top = static_cast<int>(0.075 * H) - static_cast<int>(0.05 * H);
    const int bottom =
        static_cast<int>(0.075 * H) + static_cast<int>(0.85 * H) - static_cast<int>(0.05 * H);
    return QRect(QPoint(left, top), QPoint(left + w, bottom) - QPoint(1, 1));
}

CTcpSeqDoc::CTcpSeqDoc(shell::CQuendleApp& app) : app_(app) {
    Commands().On(ID_TCPSEQ_EXPORT, [this] { OnExport(); });
}

bool CTcpSeqDoc::OnNewDocument() {
    if (!ui::CDocument::OnNewDocument() || !app_.m_pTcpSeqHandOver)
        return false;
    ladder_ = std::move(*app_.m_pTcpSeqHandOver);
    app_.m_pTcpSeqHandOver.reset();
    launchFrame_ = reinterpret_cast<uintptr_t>(app_.m_hTcpSeqLaunchFrame);
    loaded_ = true;
    return true;
}

const core::TcpSeqEntry* CTcpSeqDoc::GetAt(uint32_t index) const {
    return index < ladder_.entries.size() ? &ladder_.entries[index] : nullptr;
}

int CTcpSeqDoc::GetAddresses(uint8_t* ip1, uint8_t* ip2) const {
    const int length = ladder_.version == 6 ? 16 : 4;
    std::memcpy(ip1, ladder_.ip1, length);
    std::memcpy(ip2, ladder_.ip2, length);
    return length;
}

int CTcpSeqDoc::OnExport() {
    return ExportTcpSeqLadder(ladder_, ui::ToAnsi(GetTitle()));
}

CTcpSeqPane::CTcpSeqPane(shell::CQuendleApp& app)
    : app_(app), dockHost_(new QMainWindow(this)), ladder_(new CTcpSeqView) {
    dockHost_->setWindowFlags(Qt::Widget);
    dockHost_->setCentralWidget(ladder_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dockHost_);
}

void CTcpSeqPane::OnInitialUpdate() {
    auto* document = dynamic_cast<CTcpSeqDoc*>(GetDocument());
    if (!document || !document->loaded())
        return;
    ladder_->SetLadder(&document->ladder(), document->launchFrame());
    ladder_->SetOpenDecoderFramesHook([this] { return app_.DecoderFrameHandles(); });
    ladder_->SetSelectPacketHook([this](const core::PendingPacketSelection& request) {
        app_.RequestPacketSelection(request);
    });
}

CTcpSeqFrm::CTcpSeqFrm(shell::CQuendleApp& app) : app_(app) {
    shell::AddCapturePanelUpdate(Commands());
}

void CTcpSeqFrm::showEvent(QShowEvent* event) {
    ui::CChildFrame::showEvent(event);
    if (!created_) {
        created_ = true;
        OnCreate();
    }
}

void CTcpSeqFrm::OnCreate() {
    auto* pane = dynamic_cast<CTcpSeqPane*>(GetActiveView());
    if (!pane || app_.m_nListCharWidth <= 0)
        return;
    toolBar_ = new QToolBar(&pane->dockHost());
    toolBar_->setObjectName(QString::number(TCPSEQ_TOOLBAR_ID));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->setMovable(true);
    QAction* exportAction = toolBar_->addAction(ExportIcon(), "&Export");
    exportAction->setToolTip("Export");
    exportAction->setStatusTip(monitors::EXPORT_PROMPT);
    exportAction->setData(ID_TCPSEQ_EXPORT);
    connect(exportAction, &QAction::triggered, this, [this] {
        if (ui::CDocument* document = GetActiveDocument())
            document->Commands().Execute(ID_TCPSEQ_EXPORT);
    });
    pane->dockHost().addToolBar(Qt::TopToolBarArea, toolBar_);
    shell::KeepPlacement(*this, [charWidth = app_.m_nListCharWidth](QSize client) {
        return TcpSeqFramePlacement(client, charWidth);
    });
}

namespace {

// The window's only command is Export, in its File menu and on its toolbar.
QMenu* TcpSeqFileMenu(shell::CMainFrame& frame) {
    return OwnMenu(frame, "TcpSeqFileMenu", "&File",
                   {{ID_TCPSEQ_EXPORT, "&Export", monitors::EXPORT_PROMPT},
                    {0, ""},
                    {shell::ID_APP_EXIT, nullptr}});
}

}  // namespace

void RegisterTcpSeqWindow(shell::CQuendleApp& app) {
    ui::CDocTemplate::Factories factories;
    factories.document = [&app] { return new CTcpSeqDoc(app); };
    factories.frame = [&app] { return new CTcpSeqFrm(app); };
    factories.view = [&app] { return new CTcpSeqPane(app); };
    factories.menus = [](QWidget* owner) { return MonitorMenus(owner, TcpSeqFileMenu); };
    app.SetTemplateFactories(kTcpSeqTemplate, std::move(factories));
    app.SetTcpSeqLaunch(
        [](std::span<const core::PacketEntry* const> packets, const std::string& pathName,
           QWidget* owner) { return LaunchTcpSequencer(packets, pathName, owner); });
}

}  // namespace monitorsui
