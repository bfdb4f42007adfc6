#include "shell/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/engine/message_poster.h"
#include "filterui/alias_dialog.h"
#include "msgbox/msgbox.h"
#include "shell/about_dlg.h"
#include "shell/arrange_icons.h"
#include "shell/command_icons.h"
#include "shell/mdi_arrange.h"
#include "shell/mdi_tabs.h"
#include "shell/quendle_app.h"
#include "shell/shell_ids.h"
#include "shell/splash_wnd.h"
#include "shell/system_settings_entry.h"
#include "ui/doc_view.h"
#include "ui/idle_updates.h"
#include "ui/mdi_child_keys.h"
#include "ui/mdi_window_menu.h"
#include "ui/modal_windows.h"
#include "ui/recent_files.h"
#include "ui/window_handle.h"
#include "ui/window_timers.h"
#include "win/path.h"
#include "win/system.h"
#include "win/ui.h"

namespace shell {
namespace {

constexpr win::UINT kRecentFiles = 1;  // where the recent-file list stands in the File menu
constexpr win::UINT kSeparator = 0;

struct MenuItem {
    win::UINT id;
    const char* text;
};

struct MenuResource {
    const char* title;
    std::vector<MenuItem> items;
};

const std::vector<MenuResource>& MainMenu() {
    static const std::vector<MenuResource> menu = {
        {"&File",
         {{ui::ID_FILE_OPEN, "&Open...\tCtrl+O"},
          {kSeparator, nullptr},
          {kRecentFiles, nullptr},
          {kSeparator, nullptr},
          {ID_APP_EXIT, "E&xit"}}},
        {"&View",
         {{ID_CAPTURE_PANEL, "&Capture Panel"},
          {ID_DECODER, "&Decoder"},
          {ID_TRANSMISSION_PANEL, "T&ransmission Panel"},
          {ID_EVENT_LOG, "&Event Log"},
          {ID_TRAFFIC_HISTORY, "Traffic &History"},
          {kSeparator, nullptr},
          {ID_VIEW_TOOLBAR, "&Toolbar"},
          {ID_VIEW_STATUS_BAR, "&Status Bar"}}},
        {"&Monitor",
         {{ID_TRAFFIC_INFORMATION, "&Traffic Information"},
          {ID_NETWORK_INFORMATION, "&Network Information"},
          {ID_STATION_INFORMATION, "&Station Information"}}},
        {"&Configuration",
         {{ID_ALIAS_SETTINGS, "&Alias Settings"}, {ID_SYSTEM_SETTINGS, "&System Settings"}}},
        {"&Window",
         {{ID_WINDOW_CASCADE, "&Cascade"},
          {ID_WINDOW_TILE_HORZ, "&Tile"},
          {ID_WINDOW_ARRANGE, "&Arrange Icons"}}},
        {"&Help", {{ID_HELP_FINDER, "&Help Topics"}, {ID_APP_ABOUT, "&About Tarnwick"}}},
    };
    return menu;
}

// Toolbar 128; 0 is a separator.
constexpr win::UINT kToolBar[] = {
    ID_CAPTURE_PANEL,
    ID_DECODER,
    ui::ID_FILE_OPEN,
    kSeparator,
    ID_NETWORK_INFORMATION,
    ID_TRAFFIC_INFORMATION,
    ID_TRAFFIC_HISTORY,
    kSeparator,
    ID_STATION_INFORMATION,
    ID_EVENT_LOG,
    ID_TRANSMISSION_PANEL,
    kSeparator,
    ID_ALIAS_SETTINGS,
    ID_SYSTEM_SETTINGS,
    kSeparator,
    ID_APP_ABOUT,
    ID_HELP_FINDER,
};

// Status-bar prompts that differ from the menu text.
constexpr MenuItem kPrompts[] = {
    {ID_NETWORK_INFORMATION, "Show network information"},
};

// The menu text without its mnemonic and accelerator: the tool tip.
QString PlainText(const QString& text) {
    QString plain = text;
    plain = plain.left(plain.indexOf('\t') < 0 ? plain.size() : plain.indexOf('\t'));
    return plain.remove('&').remove("...");
}

// The command's prompt, shown from the start whichever window is active.
QString PromptOf(const MenuItem& item) {
    for (const MenuItem& prompt : kPrompts) {
        if (prompt.id == item.id)
            return QString::fromLatin1(prompt.text);
    }
    return PlainText(QString::fromLatin1(item.text));
}

bool IsMinimisedShow(win::UINT show) {
    return show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE;
}

}  // namespace

QRect FitOnScreens(const QRect& rect, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return rect;
    const QRect* best = &screens.front();
    long long bestArea = 0;
    for (const QRect& screen : screens) {
        if (screen.contains(rect))
            return rect;
        const QRect common = screen.intersected(rect);
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    QRect fitted(rect.topLeft(), rect.size().boundedTo(best->size()));
    fitted.moveLeft(std::clamp(fitted.left(), best->left(), best->right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), best->top(), best->bottom() + 1 - fitted.height()));
    return fitted;
}

MainPlacement PlaceMainWindow(const SystemSettings& s, const QList<QRect>& screens) {
    MainPlacement placement;
    const QRect first = screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.front();
    const auto left = static_cast<int32_t>(s.WindowLeft);
    const auto top = static_cast<int32_t>(s.WindowTop);
    const auto right = static_cast<int32_t>(s.WindowRight);
    const auto bottom = static_cast<int32_t>(s.WindowBottom);
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        placement.normal = first;
        placement.maximised = true;
        return placement;
    }
    placement.normal = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    bool onScreen = false;
    for (const QRect& screen : screens)
        onScreen = onScreen || screen.intersects(placement.normal);
    if (!onScreen || placement.normal.isEmpty()) {
        placement.normal = first;
        placement.maximised = true;
        return placement;
    }
    // Stored on a larger or another screen: what un-maximising shows stays on this one.
    placement.normal = FitOnScreens(placement.normal, screens);
    placement.maximised = s.WindowShow == SW_SHOWMAXIMIZED;
    placement.minimised = IsMinimisedShow(s.WindowShow);
    return placement;
}

void StorePlacement(const QRect& normal, bool maximised, SystemSettings& s) {
    s.WindowLeft = static_cast<uint32_t>(normal.left());
    s.WindowTop = static_cast<uint32_t>(normal.top());
    s.WindowRight = static_cast<uint32_t>(normal.left() + normal.width());
    s.WindowBottom = static_cast<uint32_t>(normal.top() + normal.height());
    s.WindowShow = maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

bool SettingsNeedRestart(const SystemSettings& running, const SystemSettings& edited) {
    return std::strcmp(edited.Adapter, running.Adapter) != 0 || edited.RcvBuf != running.RcvBuf;
}

CMainFrame::CMainFrame(CQuendleApp& app)
    : app_(app),
      router_([this] { return CommandChain(); }),
      rules_(app.m_Engine, core::DefaultFreeSpaceQuery()) {
    setWindowTitle("Tarnwick");
    setWindowIcon(ApplicationIcon());
    QApplication::setWindowIcon(windowIcon());
    setAcceptDrops(true);
    area_ = new QMdiArea;
    area_->setObjectName("MDIClient");
    // Another window's activation leaves a maximised child as it is: a window opens in its normal
    // state, and a panel, which has no maximised state, keeps its title bar.
    area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(area_);
    ui::StepChildrenWithKeys(*area_);
    RegisterCommands();
    connect(area_, &QMdiArea::subWindowActivated, this, [this] { OnChildActivated(); });
}

CMainFrame::~CMainFrame() {
    StopTimers();
    tabHost_.reset();
}

std::vector<const ui::CommandMap*> CMainFrame::CommandChain() const {
    std::vector<const ui::CommandMap*> chain;
    if (auto* child = qobject_cast<ui::CChildFrame*>(area_->currentSubWindow()))
        chain = child->OwnCommandChain();
    chain.push_back(&Commands());
    chain.push_back(&app_.Commands());
    return chain;
}

QAction* CMainFrame::ActionOf(win::UINT id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::BuildMenus() {
    for (const MenuResource& resource : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(resource.title));
        ownMenus_.append(menu);
        ListChildWindowsIn(*menu);
        for (const MenuItem& item : resource.items) {
            if (item.id == kSeparator) {
                menu->addSeparator();
            } else if (item.id == kRecentFiles) {
                ui::AddRecentFileItems(*menu, router_);
            } else {
                QAction* action = router_.MakeAction(item.id, QString::fromLatin1(item.text), this);
                action->setStatusTip(PromptOf(item));
                action->setIcon(CommandIcon(item.id));
                actions_[item.id] = action;
                menu->addAction(action);
            }
        }
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu] { router_.UpdateActions(menu->actions()); });
    }
    ActionOf(ui::ID_FILE_OPEN)->setShortcut(QKeySequence::Open);
    ActionOf(ID_VIEW_TOOLBAR)->setCheckable(true);
    ActionOf(ID_VIEW_STATUS_BAR)->setCheckable(true);
}

void CMainFrame::BuildToolBar() {
    toolBar_ = new QToolBar("Standard", this);
    toolBar_->setObjectName("ToolBar128");
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(true);
    for (win::UINT id : kToolBar) {
        if (id == kSeparator) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = ActionOf(id);
        action->setIcon(CommandIcon(id));
        action->setToolTip(PlainText(action->text()));
        toolBar_->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
    ui::OnIdle(this, [this] { UpdateToolBar(); });
}

void CMainFrame::UpdateToolBar() {
    router_.UpdateActions(toolBar_->actions());
}

void CMainFrame::RegisterCommands() {
    Commands().On(ID_ALIAS_SETTINGS, [this] { OnAliasSettings(); });
    Commands().On(ID_SYSTEM_SETTINGS, [this] { OnSystemSettings(); });
    Commands().On(ID_HELP_FINDER, [this] { OnHelpTopics(); });
    Commands().On(ID_APP_ABOUT, [this] { OnAppAbout(); });
    Commands().On(ID_WINDOW_CASCADE, [this] { CascadeChildren(*area_); });
    Commands().On(ID_WINDOW_TILE_HORZ, [this] { TileChildren(*area_); });
    Commands().On(ID_WINDOW_ARRANGE, [this] { ArrangeIcons(*area_); });
    auto hasChild = [this](ui::CmdUI& cmd) { cmd.Enable(!area_->subWindowList().isEmpty()); };
    for (win::UINT id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE})
        Commands().OnUpdate(id, hasChild);
    Commands().On(ID_VIEW_TOOLBAR, [this] { toolBar_->setVisible(!toolBar_->isVisible()); });
    Commands().OnUpdate(ID_VIEW_TOOLBAR,
                        [this](ui::CmdUI& cmd) { cmd.SetCheck(toolBar_->isVisibleTo(this)); });
    Commands().On(ID_VIEW_STATUS_BAR,
                  [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    Commands().OnUpdate(ID_VIEW_STATUS_BAR,
                        [this](ui::CmdUI& cmd) { cmd.SetCheck(statusBar()->isVisibleTo(this)); });
}

bool CMainFrame::OnCreate() {
    BuildMenus();
    BuildToolBar();
    statusBar()->showMessage("Ready");
    CSplashWnd::ShowSplashScreen(this);
    tabHost_ = std::make_unique<CMdiTabHost>();
    if (!tabHost_->Attach(this, 515))
        tabHost_.reset();
    if (!app_.m_Engine.StartEventLogger())
        return true;
    ui::SetTimer(this, MAIN_FRAME_TIMER, 1000, [this] { OnTimer(); });
    timerRunning_ = true;
    return true;
}

namespace {

QList<QRect> WorkAreas() {
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    return screens;
}

}  // namespace

void CMainFrame::ShowPlaced() {
    const MainPlacement placement = PlaceMainWindow(app_.m_Engine.CopySettings(), WorkAreas());
    setGeometry(placement.normal);
    askedClient_ = placement.normal;
    frameFitPending_ = true;
    if (placement.maximised)
        showMaximized();
    else if (placement.minimised)
        showMinimized();
    else
        showNormal();
}

// The window manager's frame is known only once it has framed the window, and a restore puts
// back what the window asked for at first: the frame is fitted on the screen when the manager
// answers, however late that is. Then the person places it.
void CMainFrame::KeepFrameOnScreen() {
    if (!isVisible())
        return;
    const QRect client = geometry();
    const QRect frame = frameGeometry();
    if (windowState() & Qt::WindowMaximized)
        maximisedClient_ = client;
    // Not framed yet.
    if (windowState() != Qt::WindowNoState || frame == client)
        return;
    // A restore brings back the client asked for at first or the maximised one, and may put the
    // borders around it beyond the screen's edges, however late: such an answer is fitted even
    // after a fit of ours. Nobody sizes a window to exactly those by hand.
    const bool restoreAnswer = client == askedClient_ || client == maximisedClient_;
    if (!frameFitPending_ && !restoreAnswer)
        return;
    const QRect fitted = FitOnScreens(frame, WorkAreas());
    if (fitted == frame) {
        frameFitPending_ = false;
        return;
    }
    frameFitPending_ = true;
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    setGeometry(fitted.marginsRemoved(margins));
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (windowState() == Qt::WindowNoState &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & ~Qt::WindowActive))
        frameFitPending_ = true;
    KeepFrameOnScreen();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    KeepFrameOnScreen();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    KeepFrameOnScreen();
}

// The manager's frame extents come as a property of the window, which moves nothing by itself.
bool CMainFrame::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    constexpr uint8_t kPropertyNotify = 28;
    if (frameFitPending_ && eventType == "xcb_generic_event_t" &&
        (*static_cast<const uint8_t*>(message) & 0x7F) == kPropertyNotify)
        QTimer::singleShot(0, this, [this] { KeepFrameOnScreen(); });
    return QMainWindow::nativeEvent(eventType, message, result);
}

void CMainFrame::StopTimers() {
    ui::KillTimer(this, MAIN_FRAME_TIMER);
    timerRunning_ = false;
}

void CMainFrame::OnTimer() {
    const core::FrameTimerRules::Tick tick = rules_.OnTimer();
    if (tick.reportFatal) {
        ErrMessage(1);
        closePending_ = timerRunning_;
    }
    if (tick.adapterUnusable)
        FaitalError(10);
    if (tick.diskLow) {
        if (win::HWND view = app_.m_Engine.CaptureView())
            ui::PostMessage(view, core::WM_COMMAND, core::ID_DISK_LOW_STOP, 0);
    }
    // A close under a running dialog would destroy windows it still uses: wait until it ends.
    if (closePending_ && !QApplication::activeModalWidget()) {
        closePending_ = false;
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void CMainFrame::CloseWithoutQuestion() {
    rules_.SetClosing();
    close();
}

void CMainFrame::EndSession() {
    if (!sessionEnded_) {
        sessionEnded_ = true;
        for (QMdiSubWindow* child : area_->subWindowList()) {
            auto* frame = qobject_cast<ui::CChildFrame*>(child);
            if (ui::CView* view = frame ? frame->GetActiveView() : nullptr)
                view->OnEndSession();
        }
        rules_.SetClosing();
    }
    // A close already asking goes on by itself once its question has ended; any other open
    // dialog first gives back its loop.
    const bool modalsOpen = ui::EndModalWindows();
    if (closeRunning_)
        return;
    if (modalsOpen) {
        QTimer::singleShot(0, this, [this] { EndSession(); });
        return;
    }
    close();
}

// The exit question, then each changed document's save question; a session that ends while
// one is open closes at once.
bool CMainFrame::AgreesToClose() {
    if (rules_.Closing())
        return true;
    const int answer = win::MessageBox(ui::HandleOf(this), "Are you sure you want to exit now?",
                                       "Information", win::MB_YESNO | win::MB_ICONQUESTION);
    if (rules_.Closing())
        return true;
    if (answer != win::IDYES)
        return false;
    for (QMdiSubWindow* child : area_->subWindowList()) {
        auto* frame = qobject_cast<ui::CChildFrame*>(child);
        if (frame && frame->GetActiveDocument() && !frame->GetActiveDocument()->SaveModified())
            return rules_.Closing();
        if (rules_.Closing())
            return true;
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (closeRunning_) {
        event->ignore();
        return;
    }
    const QScopedValueRollback running(closeRunning_, true);
    if (!AgreesToClose()) {
        event->ignore();
        return;
    }
    for (QMdiSubWindow* child : area_->subWindowList()) {
        auto* frame = qobject_cast<ui::CChildFrame*>(child);
        if (ui::CView* view = frame ? frame->GetActiveView() : nullptr)
            view->OnMainFrameClosing();
    }
    if (!isMinimized()) {
        SystemSettings settings = app_.m_Engine.CopySettings();
        StorePlacement(normalGeometry(), isMaximized(), settings);
        app_.m_Engine.StoreSettings(settings);
    }
    StopTimers();
    event->accept();
    QCoreApplication::quit();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            app_.OpenDocumentFile(url.toLocalFile());
    }
}

void CMainFrame::OnChildActivated() {
    auto* child = qobject_cast<ui::CChildFrame*>(area_->currentSubWindow());
    const ui::CDocTemplate* docTemplate = child ? child->GetDocTemplate() : nullptr;
    if (docTemplate && docTemplate->GetResourceId() == 129)
        app_.m_pLastDecoderFrame = child;
    // The caption follows the active document's title as it changes.
    disconnect(titleLink_);
    disconnect(childStateLink_);
    if (child && child->GetActiveDocument())
        titleLink_ = connect(child->GetActiveDocument(), &ui::CDocument::titleChanged, this,
                             [this] { UpdateCaption(); });
    if (child)
        childStateLink_ =
            connect(child, &QMdiSubWindow::windowStateChanged, this, [this] { UpdateCaption(); });
    UpdateCaption();
    menuBar()->clear();
    if (docTemplate && docTemplate->GetFactories().menus) {
        for (QMenu* menu : docTemplate->GetFactories().menus(this)) {
            menuBar()->addMenu(menu);
            ListChildWindowsIn(*menu);
        }
        return;
    }
    for (QMenu* menu : ownMenus_)
        menuBar()->addMenu(menu);
}

void CMainFrame::ListChildWindowsIn(QMenu& menu) {
    if (menu.title() == "&Window")
        ui::ListChildWindows(menu, *area_);
}

void CMainFrame::UpdateCaption() {
    auto* child = qobject_cast<ui::CChildFrame*>(area_->currentSubWindow());
    const QString title =
        child && child->GetActiveDocument() ? child->GetActiveDocument()->GetTitle() : QString();
    // A maximised child adds " - [its title]" to the caption itself.
    if (title.isEmpty() || child->isMaximized())
        setWindowTitle("Tarnwick");
    else
        setWindowTitle("Tarnwick - " + title);
}

void CMainFrame::OnAliasSettings() {
    std::vector<std::unique_ptr<StationAddrItem>> items;
    try {
        for (const core::StationCopy& copy : app_.m_Engine.SnapshotStations(0, SIZE_MAX)) {
            auto item = std::make_unique<StationAddrItem>();
            std::memcpy(item->mac, copy.record.mac, sizeof item->mac);
            std::memcpy(item->ipv4, copy.record.ipv4, sizeof item->ipv4);
            std::memcpy(item->ipv6, copy.record.ipv6, sizeof item->ipv6);
            items.push_back(std::move(item));
        }
    } catch (const std::bad_alloc&) {
        // The stations copied so far are offered.
    }
    std::vector<StationAddrItem*> pointers;
    for (const auto& item : items)
        pointers.push_back(item.get());
    char saved[4096] = {};
    win::GetCurrentDirectory(sizeof saved, saved);
    win::SetCurrentDirectory(app_.m_Engine.CopySettings().InstallDir.c_str());
    ControlDlg(pointers.data(), static_cast<int>(pointers.size()));
    win::SetCurrentDirectory(saved);
}

void CMainFrame::OnSystemSettings() {
    core::CaptureEngine& e = app_.m_Engine;
    const SystemSettings current = e.CopySettings();
    SystemSettings edited = current;
    if (ShowSystemSettings(this, "System Settings", edited, e) != win::IDOK)
        return;
    if (SettingsNeedRestart(current, edited))
        win::MessageBox(ui::HandleOf(this),
                        "You must restart this computer for the changes to take effect.",
                        "Information", win::MB_OK | win::MB_ICONINFORMATION);
    e.StoreSettings(edited);
}

void CMainFrame::OnHelpTopics() {
    const std::string help =
        win::NativePath(app_.m_Engine.CopySettings().InstallDir + "\\doc\\TarnwickHelp.chm")
            .string();
    std::error_code error;
    if (!std::filesystem::exists(help, error) || win::ShellOpen(help.c_str()) <= 32)
        ErrMessage(204);
}

void CMainFrame::OnAppAbout() {
    CAboutDlg about(app_, this);
    about.exec();
}

}  // namespace shell
