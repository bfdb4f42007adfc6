#pragma once

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <map>
#include <memory>

#include "core/startup/app_core.h"
#include "ui/commands.h"

class QMdiArea;
class QMenu;
class QToolBar;

namespace shell {

class CMdiTabHost;
class CQuendleApp;

// `rect` when it lies wholly on one of the screens; else moved, and shrunk where it is larger, into
// the screen it overlaps most (the first when it overlaps none).
QRect FitOnScreens(const QRect& rect, const QList<QRect>& screens);
// Where the main window opens: the stored normal position (signed coordinates), fitted on the
// screens, with its show command, or the whole first screen maximised when none is stored or the
// position is on no screen.
struct MainPlacement {
    QRect normal;
    bool maximised = false;
    bool minimised = false;
};
MainPlacement PlaceMainWindow(const SystemSettings& settings, const QList<QRect>& screens);
// The placement fields from the window's normal position and state.
void StorePlacement(const QRect& normal, bool maximised, SystemSettings& settings);

// Whether taking `edited` over `running` needs the restart notice (the adapter or the driver's
// receive buffer changed).
bool SettingsNeedRestart(const SystemSettings& running, const SystemSettings& edited);

class CMainFrame : public QMainWindow, public ui::CommandTarget {
  public:
    explicit CMainFrame(CQuendleApp& app);
    ~CMainFrame() override;

    // Menus, toolbar, status bar, splash, tab bar, placement, event logger and timer.
    bool OnCreate();
    void ShowPlaced();
    // Ends the session without the exit question (a fatal failure or a signal).
    void CloseWithoutQuestion();
    // Ends the session as a signal does: every window learns it ends without a question, every
    // open question and dialog ends as its Cancel would, then the frame closes as a normal exit
    // would, without the exit question.
    void EndSession();
    void StopTimers();

    QMdiArea* MdiArea() const { return area_; }
    CMdiTabHost* TabHost() const { return tabHost_.get(); }
    const ui::CommandRouter& Router() const { return router_; }
    QAction* ActionOf(win::UINT id) const;
    QToolBar* ToolBar() const { return toolBar_; }
    bool Closing() const { return rules_.Closing(); }
    // The manager has yet to answer the first show or a restore with a frame that fits.
    bool FrameFitPending() const { return frameFitPending_; }
    // How the disk check asks for free space (tests give their own).
    void SetFreeSpaceQuery(core::FreeSpaceQuery query) {
        rules_.SetFreeSpaceQuery(std::move(query));
    }

    void OnTimer();
    void OnAliasSettings();
    void OnSystemSettings();
    void OnHelpTopics();
    void OnAppAbout();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    std::vector<const ui::CommandMap*> CommandChain() const;
    void BuildMenus();
    void BuildToolBar();
    void RegisterCommands();
    bool AgreesToClose();
    void KeepFrameOnScreen();
    void OnChildActivated();
    // The open child windows at the end of a "&Window" menu.
    void ListChildWindowsIn(QMenu& menu);
    void UpdateCaption();
    void UpdateToolBar();

    CQuendleApp& app_;
    QMdiArea* area_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QList<QMenu*> ownMenus_;
    std::unique_ptr<CMdiTabHost> tabHost_;
    ui::CommandRouter router_;
    std::map<win::UINT, QAction*> actions_;
    core::FrameTimerRules rules_;
    bool timerRunning_ = false;
    bool closePending_ = false;
    bool sessionEnded_ = false;
    bool closeRunning_ = false;
    // From the first show and each restore until the manager's frame has been fitted.
    bool frameFitPending_ = false;
    QRect maximisedClient_;
    QRect askedClient_;
    QMetaObject::Connection titleLink_;
    QMetaObject::Connection childStateLink_;
};

}  // namespace shell
