#include "captureui/capture_window.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "shell/command_icons.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"

namespace captureui {
namespace {

namespace panel = core::capture_panel;

constexpr win::UINT kCaptureTemplate = 130;
constexpr int kCaptureToolBar = 137;

struct PanelCommand {
    win::UINT id;  // 0: a separator
    const char* text;
};

// Menu 130 and toolbar 137 hold the same commands in the same order.
constexpr PanelCommand kPanelCommands[] = {
    {panel::ID_SET_FILTER, "Set &Filter Settings"},
    {panel::ID_CLEAR_FILTER, "&Clear Filter Settings"},
    {panel::ID_OPEN_FILTER, "&Open Filter Settings"},
    {panel::ID_SAVE_FILTER, "Sa&ve Filter Settings"},
    {0, nullptr},
    {panel::ID_SET_START_TRIGGER, "Set &Start Trigger Settings"},
    {panel::ID_CLEAR_START_TRIGGER, "Clear S&tart Trigger Settings"},
    {panel::ID_SET_STOP_TRIGGER, "Set Sto&p Trigger Settings"},
    {panel::ID_CLEAR_STOP_TRIGGER, "Clear Stop T&rigger Settings"},
    {0, nullptr},
    {panel::ID_HD_CAPTURE, "&HD Capture"},
};

QString PlainText(const char* text) {
    return QString(text).remove('&');
}

// HD Capture's check says where the next capture goes, as the command's update handler has it:
// a click, a toggle from the accessibility tree or from code never sets it by itself.
void CheckFollowsCommand(QAction* action, const ui::CommandRouter& router) {
    action->setCheckable(true);
    QObject::connect(action, &QAction::toggled, action, [action, &router](bool on) {
        const bool armed = router.Query(ui::CommandIdOf(action)).checked();
        if (on != armed)
            action->setChecked(armed);
    });
}

// A tool button toggled by itself (the accessibility tree's Toggle) is pressed as a click is.
void ToggleIsPress(QAbstractButton* button, QAction* action) {
    QObject::connect(button, &QAbstractButton::toggled, action, [button, action](bool on) {
        if (on == action->isChecked())
            return;
        button->setChecked(action->isChecked());
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    });
}

// New goes to the main frame, whose decoder window reads the engine's new-document mode.
class MainFrameHost : public panel::PanelHost {
  public:
    explicit MainFrameHost(shell::CQuendleApp& app) : app_(app) {}
    void SendToMainFrame(uint32_t command) override {
        if (app_.m_pMainFrame)
            app_.m_pMainFrame->Router().Route(command);
    }

  private:
    shell::CQuendleApp& app_;
};

QMenu* MainMenu(shell::CMainFrame& frame, const char* title) {
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (menu->title() == title)
            return menu;
    }
    return nullptr;
}

// Menu 130, made once in the main frame and shown again at each activation.
QMenu* CaptureMenu(shell::CMainFrame& frame) {
    if (auto* made = frame.findChild<QMenu*>("CaptureMenu", Qt::FindDirectChildrenOnly))
        return made;
    auto* menu = new QMenu("&Capture", &frame);
    menu->setObjectName("CaptureMenu");
    for (const PanelCommand& command : kPanelCommands) {
        if (command.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = frame.Router().MakeAction(command.id, command.text, menu);
        action->setStatusTip(PlainText(command.text));
        action->setIcon(shell::CommandIcon(command.id));
        if (command.id == panel::ID_HD_CAPTURE) {
            CheckFollowsCommand(action, frame.Router());
            // A check mark in its place: beside an icon the check shows only as a frame.
            action->setIconVisibleInMenu(false);
        }
        menu->addAction(action);
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [&frame, menu] { frame.Router().UpdateActions(menu->actions()); });
    return menu;
}

std::vector<QMenu*> CaptureMenus(QWidget* owner) {
    auto* frame = dynamic_cast<shell::CMainFrame*>(owner);
    if (!frame)
        return {};
    std::vector<QMenu*> menus{MainMenu(*frame, "&File"), MainMenu(*frame, "&View"),
                              CaptureMenu(*frame)};
    for (const char* title : {"&Monitor", "&Configuration", "&Window", "&Help"})
        menus.push_back(MainMenu(*frame, title));
    std::erase(menus, nullptr);
    return menus;
}

}  // namespace

bool CCaptureDoc::OnNewDocument() {
    if (!ui::CDocument::OnNewDocument())
        return false;
    SetTitle(kTitle);
    return true;
}

CCaptureFormView::CCaptureFormView(core::CaptureEngine& engine, panel::PanelHost& host,
                                   panel::PanelDialogs* dialogs)
    : form_(new CCaptureView(engine, host, this, dialogs)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    for (const PanelCommand& command : kPanelCommands) {
        if (command.id != 0)
            Commands().On(command.id, [this, id = command.id] { form_->OnCommand(id); });
    }
    Commands().OnUpdate(panel::ID_HD_CAPTURE, [this](ui::CmdUI& cmd) {
        cmd.SetCheck(form_->IsHdArmed());
        cmd.Enable(form_->Panel().HdCaptureAvailable());
    });
}

void CCaptureFormView::OnInitialUpdate() {
    ui::CView::OnInitialUpdate();
    if (auto* frame = dynamic_cast<CCaptureFrm*>(parentWidget()))
        frame->OnCreate(this);
}

CCaptureFrm::CCaptureFrm(shell::CQuendleApp& app) : router_([this] { return CommandChain(); }) {
    app.m_pCaptureFrame = this;
}

std::vector<const ui::CommandMap*> CCaptureFrm::CommandChain() const {
    std::vector<const ui::CommandMap*> chain;
    if (ui::CView* view = GetActiveView())
        chain.push_back(&view->Commands());
    chain.push_back(&Commands());
    return chain;
}

void CCaptureFrm::OnCreate(ui::CView* view) {
    inner_ = new QMainWindow;
    inner_->setWindowFlags(Qt::Widget);
    setWidget(nullptr);
    inner_->setCentralWidget(view);
    setWidget(inner_);
    // The buttons serve this panel whichever window is active.
    toolBar_ = new QToolBar("Capture", inner_);
    toolBar_->setObjectName(QString("ToolBar%1").arg(kCaptureToolBar));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(true);
    for (const PanelCommand& command : kPanelCommands) {
        if (command.id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = router_.MakeAction(command.id, PlainText(command.text), toolBar_);
        action->setIcon(shell::CommandIcon(command.id));
        action->setToolTip(PlainText(command.text));
        toolBar_->addAction(action);
        if (command.id != panel::ID_HD_CAPTURE)
            continue;
        CheckFollowsCommand(action, router_);
        if (auto* button = qobject_cast<QAbstractButton*>(toolBar_->widgetForAction(action)))
            ToggleIsPress(button, action);
    }
    inner_->addToolBar(Qt::TopToolBarArea, toolBar_);
    // The buttons follow every change of the panel: its commands from the menu or the buttons,
    // Start, Stop and Cancel, the triggers, a stop for a full disk, the timer.
    auto update = [this] { router_.UpdateActions(toolBar_->actions()); };
    if (auto* form = dynamic_cast<CCaptureFormView*>(view))
        form->form().SetAfterRefresh(update);
    update();
}

void RegisterCaptureWindow(shell::CQuendleApp& app, panel::PanelDialogs* dialogs) {
    auto host = std::make_shared<MainFrameHost>(app);
    ui::CDocTemplate::Factories factories;
    factories.document = [] { return new CCaptureDoc; };
    factories.frame = [&app] { return new CCaptureFrm(app); };
    factories.view = [&app, host, dialogs] {
        return new CCaptureFormView(app.m_Engine, *host, dialogs);
    };
    factories.menus = CaptureMenus;
    app.SetTemplateFactories(kCaptureTemplate, std::move(factories));
    app.SetDirectDecodingPanelLink([](ui::CChildFrame& frame, bool running) {
        auto* form = dynamic_cast<CCaptureFormView*>(frame.GetActiveView());
        if (!form)
            return;
        if (!running)
            form->form().StopCapture();
        form->form().EnableStart(!running);
    });
}

}  // namespace captureui
