#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/startup/app_core.h"
#include "core/tcpseq/pending_selection.h"
#include "core/tcpseq/tcpseq_launch.h"
#include "ui/commands.h"
#include "ui/doc_view.h"
#include "ui/recent_files.h"

namespace shell {

class CMainFrame;

// The one application object: the capture core and, around it, the window types, the panel
// windows and the commands that open them.
class CQuendleApp : public core::QuendleCore,
                    public ui::CommandTarget,
                    public core::StartupWindows {
  public:
    explicit CQuendleApp(core::MessagePoster* poster = nullptr);
    ~CQuendleApp() override;

    // The whole start-up; FALSE ends the program, after which ExitInstance still runs.
    int InitInstance(const core::CommandLineInfo& commandLine);
    int ExitInstance();

    // The first template whose document name is `name`: a new document with its frame and view.
    int OpenPanel(const QString& name);
    void ShowPanelFrame(ui::CChildFrame* frame);
    // A new TCP Sequencer window over the launch result in m_pTcpSeqHandOver, which it takes.
    void OpenTcpSequencer();

    // The launch of a decoder window's TCP Sequencer command, given by that window type.
    using TcpSeqLaunch = std::function<std::optional<core::TcpSeqHandOver>(
        std::span<const core::PacketEntry* const> packets, const std::string& pathName,
        QWidget* owner)>;
    void SetTcpSeqLaunch(TcpSeqLaunch launch) { tcpSeqLaunch_ = std::move(launch); }
    // Command 32778 of the decoder frame `decoderFrame` over the packets of its page: the
    // launch, then a new TCP Sequencer window. 1 when a window opened.
    int LaunchTcpSequencer(std::span<const core::PacketEntry* const> packets,
                           const std::string& pathName, win::HWND decoderFrame);
    // The capture panel's side of direct decoding, given by that window type: at a start its
    // Start button is disabled; at the stop its displays are reset and Start is enabled.
    using DirectDecodingPanelLink = std::function<void(ui::CChildFrame& panel, bool running)>;
    void SetDirectDecodingPanelLink(DirectDecodingPanelLink link) {
        directDecodingPanelLink_ = std::move(link);
    }
    // A direct decoding started or stopped: the open capture panel follows.
    void DirectDecodingChanged(bool running);
    // The decoder frames open now, by handle.
    std::vector<uint64_t> DecoderFrameHandles() const;
    // Keeps the request for the decoder views and raises its frame restored.
    void RequestPacketSelection(const core::PendingPacketSelection& request);

    const std::vector<std::unique_ptr<ui::CDocTemplate>>& Templates() const { return templates_; }
    ui::CDocTemplate* FindTemplate(win::UINT id) const;
    // The windows of a kind are built elsewhere: they give their template its factories here,
    // before or after the templates are registered.
    void SetTemplateFactories(win::UINT id, ui::CDocTemplate::Factories factories);
    // Opens a capture file in the window type that reads it; false when none does or it fails.
    bool OpenDocumentFile(const QString& path);

    int ShowSystemSettings(SystemSettings& settings) override;

    CMainFrame* m_pMainFrame = nullptr;
    QPointer<ui::CChildFrame> m_pCaptureFrame, m_pNetworkFrame, m_pTrafficFrame, m_pHistoryFrame,
        m_pSendFrame, m_pStationFrame, m_pEventFrame;
    std::vector<QPointer<ui::CChildFrame>> m_DecoderFrames;
    QPointer<ui::CChildFrame> m_pLastDecoderFrame;
    // The Transmission Panel's packet for the next decoder document (NEW_DOC_HAND_OVER).
    std::unique_ptr<core::PacketEntry> m_pHandOverPacket;
    // The launch result the next TCP Sequencer document takes, and its decoder frame.
    std::unique_ptr<core::TcpSeqHandOver> m_pTcpSeqHandOver;
    win::HWND m_hTcpSeqLaunchFrame = nullptr;
    // A packet the decoder view of the named frame selects when it next gets the focus.
    std::optional<core::PendingPacketSelection> m_PendingPacketSelection;
    // The decoder list font's average character width and height, kept by the first decoder
    // list; 0 until then.
    int m_nListCharWidth = 0;
    int m_nListCharHeight = 0;
    int m_nCharCode = 0;
    int m_nPrintContents = 0;
    std::unique_ptr<ui::CRecentFileList> m_pRecentFileList;

  private:
    void RegisterTemplates();
    void RegisterCommands();
    void PanelCommand(win::UINT id, QPointer<ui::CChildFrame> CQuendleApp::*frame,
                      const char* name);
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    QPointer<ui::CChildFrame>* PanelMemberOf(const ui::CDocTemplate* docTemplate);
    // The kind whose extension the file has, else the first kind that has files.
    ui::CDocTemplate* TemplateForFile(const QString& path) const;

    std::vector<std::unique_ptr<ui::CDocTemplate>> templates_;
    std::map<win::UINT, ui::CDocTemplate::Factories> factories_;
    std::unique_ptr<CMainFrame> frame_;
    TcpSeqLaunch tcpSeqLaunch_;
    DirectDecodingPanelLink directDecodingPanelLink_;
};

// The application object of the running program.
CQuendleApp* GetApp();

}  // namespace shell
