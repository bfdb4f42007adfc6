#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>

#include "core/tcpseq/tcpseq_launch.h"
#include "monitorsui/tcpseq_view.h"
#include "ui/doc_view.h"

class QMainWindow;
class QToolBar;

namespace shell {
class CQuendleApp;
}

namespace monitorsui {

constexpr win::UINT ID_TCPSEQ_EXPORT = 32787;
constexpr int TCPSEQ_TOOLBAR_ID = 156;
// Decoder list character widths of the frame's width on a wide client area.
constexpr int TCPSEQ_FRAME_CHARS = 114;
constexpr int TCPSEQ_WIDE_CLIENT = 1024;

// The frame's normal position in a client area of `client`: centred, 114 list characters wide,
// from 2.5% to 87.5% of the height on a client at least 1024 wide; else the whole area.
QRect TcpSeqFramePlacement(QSize client, int listCharWidth);

// One launch's ladder: it takes the application's hand-over and never changes afterwards.
class CTcpSeqDoc : public ui::CDocument {
  public:
    explicit CTcpSeqDoc(shell::CQuendleApp& app);

    // Takes the entries, hosts, packet count and path name of the launch and its frame; false
    // when no launch left any.
    bool OnNewDocument() override;

    bool loaded() const { return loaded_; }
    const core::TcpSeqHandOver& ladder() const { return ladder_; }
    uint64_t launchFrame() const { return launchFrame_; }
    uint32_t GetCount() const { return static_cast<uint32_t>(ladder_.entries.size()); }
    // Null past the end.
    const core::TcpSeqEntry* GetAt(uint32_t index) const;
    // IP1 and IP2 into 16-byte buffers; the address length (4 or 16).
    int GetAddresses(uint8_t* ip1, uint8_t* ip2) const;
    // 1 when a file was written.
    int OnExport();

  private:
    shell::CQuendleApp& app_;
    bool loaded_ = false;
    core::TcpSeqHandOver ladder_;
    uint64_t launchFrame_ = 0;
};

// The view: the ladder under the frame's toolbar, which may be docked on any side.
class CTcpSeqPane : public ui::CView {
  public:
    explicit CTcpSeqPane(shell::CQuendleApp& app);
    void OnInitialUpdate() override;
    CTcpSeqView& ladderView() const { return *ladder_; }
    QMainWindow& dockHost() const { return *dockHost_; }

  private:
    shell::CQuendleApp& app_;
    QMainWindow* dockHost_;
    CTcpSeqView* ladder_;
};

// The frame: toolbar 156 with Export and the placement, once the decoder list's font is known.
class CTcpSeqFrm : public ui::CChildFrame {
  public:
    explicit CTcpSeqFrm(shell::CQuendleApp& app);
    void OnCreate();
    QToolBar* toolBar() const { return toolBar_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    shell::CQuendleApp& app_;
    QToolBar* toolBar_ = nullptr;
    bool created_ = false;
};

// Template 141 "TcpSequencer" (any number of windows) and the decoder's launch.
void RegisterTcpSeqWindow(shell::CQuendleApp& app);

}  // namespace monitorsui
