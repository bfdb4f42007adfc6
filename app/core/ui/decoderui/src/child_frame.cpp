#include "decoderui/child_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "core/decoder/decoder_commands.h"
#include "core/decoder/frame_placement.h"
#include "core/tcpseq/pending_selection.h"
#include "decoder_menus.h"
#include "decoderui/decoder_views.h"
#include "decoderui/quendle_doc.h"
#include "decoderui/view_hints.h"
#include "shell/capture_panel_command.h"
#include "shell/main_frame.h"
#include "shell/placement_keeper.h"
#include "shell/quendle_app.h"
#include "ui/idle_updates.h"
#include "ui/window_handle.h"
#include "ui/window_timers.h"

namespace decoderui {
namespace {

constexpr int kSplitterRows = 3;
constexpr win::UINT kDirectDecodeTimer = 1038;
constexpr win::UINT kDirectDecodePeriodMs = 1;
// A tick never makes up for more than this many periods: a stalled thread does not flood.
constexpr qint64 kMostStepsATick = 10;
constexpr win::UINT kPrintAnalysis = 32827;
constexpr win::UINT kPrintDump = 32826;

}  // namespace

CChildFrame::CChildFrame(shell::CQuendleApp& app)
    : app_(app), router_([this] { return CommandChain(); }) {
    setObjectName("DecoderFrame");
    app_.m_DecoderFrames.emplace_back(this);
    window_ = new QMainWindow;
    window_->setObjectName("DecoderClient");
    splitter_ = new QSplitter(Qt::Vertical, window_);
    splitter_->setChildrenCollapsible(false);
    window_->setCentralWidget(splitter_);
    BuildStatusBar();
    BuildToolBar();
    shell::KeepPlacement(*this, [](QSize client) {
        const core::FrameRect r = core::DecoderFramePlacement(client.width(), client.height());
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    });
    if (app_.m_Engine.DirectDecodeView())
        RunDirectDecodeTimer();
    // Print contents: one setting for every decoder window.
    for (const auto& entry : {std::pair{kPrintAnalysis, 0}, std::pair{kPrintDump, 1}}) {
        const int contents = entry.second;
        Commands().On(entry.first, [this, contents] { app_.m_nPrintContents = contents; });
        Commands().OnUpdate(entry.first, [this, contents](ui::CmdUI& cmd) {
            cmd.SetCheck(app_.m_nPrintContents == contents);
        });
    }
    shell::AddCapturePanelUpdate(Commands());
    // Close as the close box does, the save question included.
    Commands().On(ui::ID_FILE_CLOSE, [this] { close(); });
    // The frame whose pane takes the focus is the last decoder frame.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now))
            return;
        app_.m_pLastDecoderFrame = this;
        TakePendingSelection();
    });
    ui::OnIdle(this, [this] { UpdatePanes(); });
}

// Every decoder frame drives the direct-decoding view, whichever window runs it.
// A tick that comes late (the thread was painting, or the machine busy) posts one step for each
// period it covers, so that the window takes a packet a millisecond as its timer means.
void CChildFrame::RunDirectDecodeTimer() {
    directDecodeTicks_.start();
    directDecodeSteps_ = 0;
    ui::SetTimer(this, kDirectDecodeTimer, kDirectDecodePeriodMs, [this] {
        win::HWND view = app_.m_Engine.DirectDecodeView();
        if (!view) {
            ui::KillTimer(this, kDirectDecodeTimer);
            return;
        }
        const qint64 periods = directDecodeTicks_.elapsed() / kDirectDecodePeriodMs;
        const qint64 steps = std::clamp<qint64>(periods - directDecodeSteps_, 0, kMostStepsATick);
        // What a long stall left behind is not made up.
        directDecodeSteps_ = std::max(directDecodeSteps_, periods - kMostStepsATick) + steps;
        for (qint64 i = 0; i < steps; ++i)
            ui::PostMessage(view, WM_DIRECT_DECODE, 0, 0);
    });
}

// A TCP Sequencer double-click asked this frame to show a packet: it is shown when a pane of
// the frame gets the focus and the document still holds what the ladder was made from.
void CChildFrame::TakePendingSelection() {
    if (!app_.m_PendingPacketSelection || !list_ || !list_->Doc())
        return;
    const core::PendingPacketSelection request = *app_.m_PendingPacketSelection;
    const core::DecoderDocument& data = list_->Doc()->Data();
    const std::string path = QFile::encodeName(list_->Doc()->GetPathName()).toStdString();
    if (!core::SelectionApplies(request, reinterpret_cast<uintptr_t>(ui::HandleOf(this)),
                                data.PacketCount(), path))
        return;
    app_.m_PendingPacketSelection.reset();
    list_->SelectRow(static_cast<int>(request.packetIndex));
}

CChildFrame::~CChildFrame() {
    ui::KillTimer(this, kDirectDecodeTimer);
    // Closing the direct-decoding window stops the run while the document is still there.
    if (list_)
        list_->OnStopDirectDecoding();
    // The tree and dump leave the document first, so that the framework finds it view-less.
    for (ui::CView* pane : {static_cast<ui::CView*>(tree_), static_cast<ui::CView*>(hex_)}) {
        if (pane)
            pane->SetDocument(nullptr);
    }
    auto& frames = app_.m_DecoderFrames;
    frames.erase(std::remove_if(
                     frames.begin(), frames.end(),
                     [this](const QPointer<ui::CChildFrame>& f) { return !f || f.data() == this; }),
                 frames.end());
    if (app_.m_pLastDecoderFrame.data() == this)
        app_.m_pLastDecoderFrame = nullptr;
    if (window_ && !window_->parent())
        delete window_;
}

void CChildFrame::BuildStatusBar() {
    QStatusBar* bar = window_->statusBar();
    bar->showMessage("Ready");
    const int ids[] = {core::ID_PANE_CAPTURE, core::ID_PANE_FILTER, core::ID_PANE_PACKETS,
                       core::ID_PANE_MARKS};
    for (int i = 0; i < 4; ++i) {
        panes_[i] = new QLabel(bar);
        panes_[i]->setObjectName(QString("Pane%1").arg(ids[i]));
        panes_[i]->setFrameShape(QFrame::Panel);
        panes_[i]->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(panes_[i]);
    }
}

// This frame's panes, its document and itself, then what every window shares.
std::vector<const ui::CommandMap*> CChildFrame::CommandChain() const {
    std::vector<const ui::CommandMap*> chain = OwnCommandChain();
    if (app_.m_pMainFrame)
        chain.push_back(&app_.m_pMainFrame->Commands());
    chain.push_back(&app_.Commands());
    return chain;
}

void CChildFrame::BuildToolBar() {
    toolBar_ = new QToolBar("Decoder", window_);
    toolBar_->setObjectName("ToolBar135");
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(true);
    for (win::UINT id : kDecoderToolBar) {
        if (id == kToolSeparator) {
            toolBar_->addSeparator();
            continue;
        }
        const QString text = QString::fromLatin1(CommandText(id)).remove('&');
        QAction* action = router_.MakeAction(id, text, toolBar_);
        action->setCheckable(IsCheckable(id));
        action->setIcon(DecoderCommandIcon(id));
        action->setToolTip(text.section("...", 0, 0));
        action->setStatusTip(action->toolTip());
        toolBar_->addAction(action);
    }
    window_->addToolBar(Qt::TopToolBarArea, toolBar_);
    // A click on the bar of a window behind runs its command and brings the window forward.
    connect(toolBar_, &QToolBar::actionTriggered, this, [this] {
        if (QMdiArea* area = mdiArea(); area && area->activeSubWindow() != this)
            area->setActiveSubWindow(this);
    });
    ui::OnIdle(this, [this] {
        if (isVisible())
            router_.UpdateActions(toolBar_->actions());
    });
}

void CChildFrame::BuildClient(CQuendleView* list) {
    if (list_)
        return;
    list_ = list;
    CQuendleDoc* doc = list->Doc();
    setWidget(nullptr);
    tree_ = new CAnalyzeView;
    hex_ = new CHexView;
    splitter_->addWidget(list_);
    splitter_->addWidget(tree_);
    splitter_->addWidget(hex_);
    for (int row = 0; row < kSplitterRows; ++row)
        splitter_->setStretchFactor(row, 1);
    splitter_->setSizes({1000, 1000, 1000});
    tree_->SetDocument(doc);
    hex_->SetDocument(doc);
    setWidget(window_);
    if (doc)
        setWindowTitle(doc->GetTitle());
    UpdatePanes();
}

void CChildFrame::UpdatePanes() {
    auto* doc = static_cast<CQuendleDoc*>(GetActiveDocument());
    if (!doc)
        return;
    const core::DecoderDocument& data = doc->Data();
    const std::string texts[] = {core::CapturePaneText(list_ && list_->IsDirectDecodingView()),
                                 core::FilterPaneText(data.m_bFilterSet),
                                 core::PacketsPaneText(data.PacketCount()),
                                 core::MarksPaneText(data.MarkCount())};
    for (int i = 0; i < 4; ++i)
        panes_[i]->setText(QString::fromStdString(texts[i]));
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    CQuendleDoc* doc = static_cast<CQuendleDoc*>(GetActiveDocument());
    if (doc && !doc->SaveModified()) {
        event->ignore();
        return;
    }
    ui::CChildFrame::closeEvent(event);
}

void CChildFrame::focusInEvent(QFocusEvent* event) {
    ui::CChildFrame::focusInEvent(event);
    app_.m_pLastDecoderFrame = this;
}

}  // namespace decoderui
