#include "shell/quendle_app.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>

#include "shell/command_icons.h"
#include "shell/main_frame.h"
#include "shell/shell_ids.h"
#include "shell/splash_wnd.h"
#include "shell/system_settings_entry.h"
#include "ui/code_page.h"
#include "ui/window_handle.h"
#include "win/ui.h"

namespace shell {
namespace {

CQuendleApp* g_app = nullptr;

struct TemplateResource {
    win::UINT id;
    const char* resource;
};

// The nine window types in their order of registration.
constexpr TemplateResource kTemplates[] = {
    {129,
     "\nTarnwick\nTarnwick\nTarnwick Files (*.tnw)\n.tnw\nTarnwick.Document\nTarnwick.Document"},
    {130, "\nCapture"},
    {131, "\nNetwork\n\n\n\n\n"},
    {132, "\nTraffic"},
    {133, "\nHistory"},
    {134, "\nStation"},
    {139, "\nEvent"},
    {140, "\nSend"},
    {141, "\nTcpSequencer"},
};

struct PanelCommandEntry {
    win::UINT command;
    QPointer<ui::CChildFrame> CQuendleApp::*frame;
    const char* name;
    win::UINT templateId;
};

const PanelCommandEntry kPanelCommands[] = {
    {ID_CAPTURE_PANEL, &CQuendleApp::m_pCaptureFrame, "Capture", 130},
    {ID_TRANSMISSION_PANEL, &CQuendleApp::m_pSendFrame, "Send", 140},
    {ID_TRAFFIC_INFORMATION, &CQuendleApp::m_pTrafficFrame, "Traffic", 132},
    {ID_NETWORK_INFORMATION, &CQuendleApp::m_pNetworkFrame, "Network", 131},
    {ID_STATION_INFORMATION, &CQuendleApp::m_pStationFrame, "Station", 134},
    {ID_EVENT_LOG, &CQuendleApp::m_pEventFrame, "Event", 139},
    {ID_TRAFFIC_HISTORY, &CQuendleApp::m_pHistoryFrame, "History", 133},
};

constexpr win::UINT kDecoderTemplate = 129;

ui::CChildFrame* FrameOf(const ui::CDocument* document) {
    if (document->Views().empty())
        return nullptr;
    return qobject_cast<ui::CChildFrame*>(document->Views().front()->parentWidget());
}

}  // namespace

CQuendleApp* GetApp() {
    return g_app;
}

CQuendleApp::CQuendleApp(core::MessagePoster* poster) : core::QuendleCore(poster) {
    g_app = this;
    m_pStartupWindows = this;
    RegisterCommands();
}

CQuendleApp::~CQuendleApp() {
    frame_.reset();
    if (m_pRecentFileList && ui::GetRecentFileList() == m_pRecentFileList.get())
        ui::SetRecentFileList(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

int CQuendleApp::InitInstance(const core::CommandLineInfo& commandLine) {
    if (!core::QuendleCore::InitInstance(commandLine))
        return win::FALSE;
    CSplashWnd::EnableSplashScreen(m_bSplashEnabled);
    m_pRecentFileList = std::make_unique<ui::CRecentFileList>("Ostrel", "Tarnwick", 4);
    m_pRecentFileList->ReadList();
    ui::SetRecentFileList(m_pRecentFileList.get());
    RegisterTemplates();
    frame_ = std::make_unique<CMainFrame>(*this);
    if (!frame_->OnCreate()) {
        frame_.reset();
        return win::FALSE;
    }
    m_pMainFrame = frame_.get();
    if (!commandLine.fileName.empty() &&
        !OpenDocumentFile(QFile::decodeName(commandLine.fileName.c_str())))
        return win::FALSE;
    frame_->ShowPlaced();
    return win::TRUE;
}

int CQuendleApp::ExitInstance() {
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    if (frame_)
        frame_->StopTimers();
    const int result = core::QuendleCore::ExitInstance();
    m_pMainFrame = nullptr;
    frame_.reset();
    return result;
}

void CQuendleApp::RegisterTemplates() {
    templates_.clear();
    for (const TemplateResource& t : kTemplates) {
        auto given = factories_.find(t.id);
        templates_.push_back(std::make_unique<ui::CDocTemplate>(
            t.id, t.resource,
            given == factories_.end() ? ui::CDocTemplate::Factories{} : given->second));
        templates_.back()->SetIcon(WindowIcon(t.id));
    }
}

ui::CDocTemplate* CQuendleApp::FindTemplate(win::UINT id) const {
    for (const auto& t : templates_) {
        if (t->GetResourceId() == id)
            return t.get();
    }
    return nullptr;
}

void CQuendleApp::SetTemplateFactories(win::UINT id, ui::CDocTemplate::Factories factories) {
    factories_[id] = factories;
    if (ui::CDocTemplate* t = FindTemplate(id))
        t->SetFactories(std::move(factories));
}

QPointer<ui::CChildFrame>* CQuendleApp::PanelMemberOf(const ui::CDocTemplate* docTemplate) {
    for (const PanelCommandEntry& entry : kPanelCommands) {
        if (entry.templateId == docTemplate->GetResourceId())
            return &(this->*entry.frame);
    }
    return nullptr;
}

int CQuendleApp::OpenPanel(const QString& name) {
    QMdiArea* area = m_pMainFrame ? m_pMainFrame->MdiArea() : nullptr;
    for (const auto& t : templates_) {
        if (t->GetDocString(ui::CDocTemplate::docName) != name)
            continue;
        ui::CDocument* document = t->OpenDocumentFile(area, QString());
        if (!document)
            return 0;
        ui::CChildFrame* frame = FrameOf(document);
        if (QPointer<ui::CChildFrame>* member = PanelMemberOf(t.get()); member && frame)
            *member = frame;
        if (t->GetResourceId() == kDecoderTemplate && frame)
            m_DecoderFrames.emplace_back(frame);
        return 1;
    }
    return 0;
}

void CQuendleApp::ShowPanelFrame(ui::CChildFrame* frame) {
    if (!frame)
        return;
    frame->raise();
    frame->showNormal();
    if (QMdiArea* area = frame->mdiArea())
        area->setActiveSubWindow(frame);
}

void CQuendleApp::OpenTcpSequencer() {
    OpenPanel("TcpSequencer");
}

int CQuendleApp::LaunchTcpSequencer(std::span<const core::PacketEntry* const> packets,
                                    const std::string& pathName, win::HWND decoderFrame) {
    if (!tcpSeqLaunch_)
        return 0;
    QWidget* owner = qobject_cast<QWidget*>(ui::ObjectOf(decoderFrame));
    std::optional<core::TcpSeqHandOver> handOver =
        tcpSeqLaunch_(packets, pathName, owner ? owner : m_pMainFrame);
    if (!handOver)
        return 0;
    m_pTcpSeqHandOver = std::make_unique<core::TcpSeqHandOver>(std::move(*handOver));
    m_hTcpSeqLaunchFrame = decoderFrame;
    OpenTcpSequencer();
    // A window that did not open leaves nothing for the next one.
    const bool opened = !m_pTcpSeqHandOver;
    m_pTcpSeqHandOver.reset();
    m_hTcpSeqLaunchFrame = nullptr;
    return opened ? 1 : 0;
}

std::vector<uint64_t> CQuendleApp::DecoderFrameHandles() const {
    std::vector<uint64_t> handles;
    for (const QPointer<ui::CChildFrame>& frame : m_DecoderFrames) {
        if (frame)
            handles.push_back(reinterpret_cast<uintptr_t>(ui::HandleOf(frame.data())));
    }
    return handles;
}

void CQuendleApp::DirectDecodingChanged(bool running) {
    if (m_pCaptureFrame && directDecodingPanelLink_)
        directDecodingPanelLink_(*m_pCaptureFrame, running);
}

void CQuendleApp::RequestPacketSelection(const core::PendingPacketSelection& request) {
    auto* frame = qobject_cast<ui::CChildFrame*>(
        ui::ObjectOf(reinterpret_cast<win::HWND>(static_cast<uintptr_t>(request.frame))));
    if (!frame)
        return;
    m_PendingPacketSelection = request;
    ShowPanelFrame(frame);
}

void CQuendleApp::PanelCommand(win::UINT id, QPointer<ui::CChildFrame> CQuendleApp::*frame,
                               const char* name) {
    Commands().On(id, [this, frame, name] {
        if (this->*frame)
            ShowPanelFrame(this->*frame);
        else
            OpenPanel(name);
    });
}

void CQuendleApp::RegisterCommands() {
    for (const PanelCommandEntry& entry : kPanelCommands) {
        PanelCommand(entry.command, entry.frame, entry.name);
        const win::UINT templateId = entry.templateId;
        Commands().OnUpdate(entry.command, [this, templateId](ui::CmdUI& cmd) {
            const ui::CDocTemplate* t = FindTemplate(templateId);
            cmd.Enable(t && t->HasFactories());
        });
    }
    Commands().On(ID_DECODER, [this] { OpenPanel("Tarnwick"); });
    Commands().OnUpdate(ID_DECODER, [this](ui::CmdUI& cmd) {
        const ui::CDocTemplate* t = FindTemplate(kDecoderTemplate);
        cmd.Enable(t && t->HasFactories());
    });
    Commands().On(ui::ID_FILE_NEW, [this] { OpenPanel("Tarnwick"); });
    Commands().On(ui::ID_FILE_OPEN, [this] { OnFileOpen(); });
    for (int i = 0; i < 4; ++i)
        Commands().On(ui::ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); });
    Commands().On(ID_APP_EXIT, [this] {
        if (m_pMainFrame)
            m_pMainFrame->close();
    });
}

ui::CDocTemplate* CQuendleApp::TemplateForFile(const QString& path) const {
    ui::CDocTemplate* foreign = nullptr;
    for (const auto& t : templates_) {
        if (!t->HasFactories() || t->Filter().isEmpty())
            continue;
        if (t->MatchesFile(path))
            return t.get();
        if (!foreign)
            foreign = t.get();
    }
    // A file of no known type goes to the first kind that has files: its own checks say why
    // it cannot be shown.
    return foreign;
}

bool CQuendleApp::OpenDocumentFile(const QString& path) {
    QMdiArea* area = m_pMainFrame ? m_pMainFrame->MdiArea() : nullptr;
    ui::CDocTemplate* t = TemplateForFile(path);
    // The document's path joins the recent files as the template names it.
    return t && t->OpenDocumentFile(area, path);
}

void CQuendleApp::OnFileOpen() {
    QString filter;
    for (const auto& t : templates_)
        filter += t->Filter();
    win::FileDialogRequest request;
    request.filter = ui::ToAnsi(filter + "All Files (*.*)|*.*||");
    request.kind = win::FileKind::Captures;
    if (win::ChooseFile(request))
        OpenDocumentFile(QFile::decodeName(request.fileName.c_str()));
}

void CQuendleApp::OnOpenRecentFile(int index) {
    if (!m_pRecentFileList || index >= m_pRecentFileList->Files().size())
        return;
    const QString path = m_pRecentFileList->Files()[index];
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
}

int CQuendleApp::ShowSystemSettings(SystemSettings& settings) {
    return shell::ShowSystemSettings(m_pMainFrame, "System Settings", settings, m_Engine);
}

}  // namespace shell
