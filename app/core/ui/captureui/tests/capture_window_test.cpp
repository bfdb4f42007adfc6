#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <mutex>

#include "capture_panel_fixtures.h"
#include "captureui/capture_window.h"
#include "drivers/testing.h"
#include "file_size_limit.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "ui/presenter.h"
#include "ui/window_handle.h"
#include "win_testing/temp_dir.h"

namespace {

namespace panel = core::capture_panel;

std::vector<uint8_t> BroadcastFrame() {
    std::vector<uint8_t> frame(60, 0);
    std::fill_n(frame.begin(), 6, 0xFF);
    const uint8_t source[] = {2, 0, 0, 0, 0, 7, 0x08, 0x06};
    std::copy(std::begin(source), std::end(source), frame.begin() + 6);
    return frame;
}

class CaptureWindow : public shell_testing::RunningShell {
  protected:
    void SetUp() override {
        RunningShell::SetUp();
        captureui::RegisterCaptureWindow(app, &dialogs);
        frame->showNormal();
        frame->setGeometry(0, 0, 1200, 800);
        Settle(10);
    }
    captureui::CCaptureView& Open() {
        EXPECT_TRUE(frame->Router().Route(shell::ID_CAPTURE_PANEL));
        Settle(10);
        return dynamic_cast<captureui::CCaptureFormView&>(*app.m_pCaptureFrame->GetActiveView())
            .form();
    }
    bool Captured() {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        return !app.m_Engine.CapturedPackets().empty();
    }

    panel_testing::ScriptedDialogs dialogs;
};

TEST_F(CaptureWindow, OpensOnceWithItsCommandsAndHandsTheCaptureToNew) {
    ASSERT_TRUE(frame->Router().Query(shell::ID_CAPTURE_PANEL).enabled());
    captureui::CCaptureView& view = Open();
    frame->Router().Route(shell::ID_CAPTURE_PANEL);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    auto* child = dynamic_cast<captureui::CCaptureFrm*>(app.m_pCaptureFrame.data());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle(), "Capture Panel");
    EXPECT_EQ(app.m_Engine.CaptureView(), ui::HandleOf(&view));
    EXPECT_FALSE(child->windowFlags() & Qt::WindowMaximizeButtonHint);

    QStringList menus;
    for (QAction* menu : frame->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Capture", "&Monitor", "&Configuration",
                                  "&Window", "&Help"}));
    std::vector<win::UINT> buttons;
    for (QAction* action : child->ToolBar()->actions())
        buttons.push_back(ui::CommandIdOf(action));
    EXPECT_EQ(buttons, (std::vector<win::UINT>{32792, 32822, 32818, 32819, 0, 32824, 32825, 32832,
                                               32834, 0, 32782}));
    EXPECT_TRUE(frame->Router().Query(panel::ID_CLEAR_FILTER).enabled());
    EXPECT_FALSE(frame->Router().Query(panel::ID_HD_CAPTURE).checked());
    // A command of the menu reaches the form: clearing the start trigger while idle is harmless.
    EXPECT_TRUE(frame->Router().Route(panel::ID_CLEAR_START_TRIGGER));

    // HD Capture from the menu checks its button; again, it disarms.
    QAction* hd = child->ToolBar()->actions().back();
    win_testing::TempDir dir;
    presenter_.queueFile((dir.path() / "hd.tnw").string());
    EXPECT_TRUE(frame->Router().Route(panel::ID_HD_CAPTURE));
    EXPECT_TRUE(frame->Router().Query(panel::ID_HD_CAPTURE).checked());
    EXPECT_TRUE(hd->isChecked());
    hd->trigger();
    EXPECT_FALSE(view.IsHdArmed());
    EXPECT_FALSE(hd->isChecked());

    // New reaches the main frame, with the capture buffer as the new document's content.
    int newDocMode = -1;
    ui::CDocTemplate::Factories decoder = shell_testing::PlainFactories();
    decoder.document = [&] {
        newDocMode = app.m_Engine.NewDocMode();
        app.m_Engine.SetNewDocMode(core::NEW_DOC_EMPTY);
        return new ui::CDocument;
    };
    app.SetTemplateFactories(129, decoder);
    auto* start = dynamic_cast<QPushButton*>(view.GetDlgItem(captureui::IDC_START_CAPTURE));
    start->click();
    start->click();  // nothing kept: no New
    EXPECT_EQ(newDocMode, -1);
    start->click();
    EXPECT_EQ(app.m_Engine.CaptureState(), core::CAPTURE_RUNNING);
    for (size_t adapter = 0; adapter < drivers::testing::AdapterCount(); ++adapter)
        drivers::testing::InjectFrame(adapter, BroadcastFrame());
    ASSERT_TRUE(SettleUntil([&] { return Captured(); }));
    view.OnTimer();
    Settle(10);
    EXPECT_TRUE(frame->grab().save(ScreenshotPath("capture_window.png")));
    start->click();
    EXPECT_EQ(newDocMode, core::NEW_DOC_CAPTURE_BUFFER);
    EXPECT_EQ(app.m_Engine.CaptureState(), core::CAPTURE_IDLE);
    app.SetTemplateFactories(129, {});

    child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app.m_pCaptureFrame);
    EXPECT_EQ(app.m_Engine.CaptureView(), nullptr);
}

// The panel open with a decoder window type that only notes what it was asked to open.
class HdCaptureButton : public CaptureWindow {
  protected:
    void SetUp() override {
        CaptureWindow::SetUp();
        view = &Open();
        child = dynamic_cast<captureui::CCaptureFrm*>(app.m_pCaptureFrame.data());
        ASSERT_NE(child, nullptr);
        hd = child->ToolBar()->actions().back();
        button = qobject_cast<QToolButton*>(child->ToolBar()->widgetForAction(hd));
        ASSERT_NE(button, nullptr);
        ui::CDocTemplate::Factories decoder = shell_testing::PlainFactories();
        decoder.document = [this] {
            opened.push_back(app.m_Engine.NewDocMode());
            app.m_Engine.SetNewDocMode(core::NEW_DOC_EMPTY);
            return new ui::CDocument;
        };
        app.SetTemplateFactories(129, decoder);
    }
    void TearDown() override {
        app.SetTemplateFactories(129, {});
        CaptureWindow::TearDown();
    }

    // The panel in front, as a person brings it there to use its menu.
    void Activate() {
        frame->MdiArea()->setActiveSubWindow(child);
        Settle(10);
    }
    // HD Capture in the Capture menu, as the menu shows it when opened.
    QAction* MenuItem() {
        Activate();
        for (QAction* title : frame->menuBar()->actions()) {
            QMenu* menu = title->menu();
            if (!menu || title->text() != "&Capture")
                continue;
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                if (ui::CommandIdOf(action) == panel::ID_HD_CAPTURE)
                    return action;
            }
        }
        return nullptr;
    }
    // The button, the Capture menu's item and the lamp all say whether the next capture goes
    // to a file, and whether it can be chosen now.
    void ExpectShown(bool armed, bool enabled = true) {
        EXPECT_EQ(view->IsHdArmed(), armed);
        EXPECT_EQ(hd->isChecked(), armed);
        EXPECT_EQ(button->isChecked(), armed);
        EXPECT_EQ(view->Panel().Display().lamp.lit[core::capture_panel::LAMP_HD_CAPTURE], armed);
        QAction* item = MenuItem();
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_EQ(item->isChecked(), armed);
        EXPECT_EQ(hd->isEnabled(), enabled);
        EXPECT_EQ(item->isEnabled(), enabled);
    }
    // HD Capture pressed with the program's own file dialog, in which `name` is chosen after
    // `whileOpen` ran; what the dialog leads to goes to the scripted presenter.
    std::string ArmThroughDialog(const char* name, const std::function<void()>& whileOpen) {
        const std::string path = (dir.path() / name).string();
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || shown)
                return;
            shown = true;
            poll.stop();
            win::SetPresenter(&presenter_);
            whileOpen();
            // A name edit that has the focus keeps its text.
            if (QWidget* focused = dialog->focusWidget())
                focused->clearFocus();
            dialog->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        poll.start(10);
        ui::InstallQtPresenter();
        button->click();
        EXPECT_TRUE(SettleUntil([&] { return shown && !QApplication::activeModalWidget(); }));
        win::SetPresenter(&presenter_);
        return path;
    }
    std::string Arm(const char* name) {
        const std::string path = (dir.path() / name).string();
        presenter_.queueFile(path);
        button->click();
        return path;
    }
    QPushButton* Button(int control) {
        return dynamic_cast<QPushButton*>(view->GetDlgItem(control));
    }
    void SendFrames(int count) {
        for (int i = 0; i < count; ++i) {
            for (size_t adapter = 0; adapter < drivers::testing::AdapterCount(); ++adapter)
                drivers::testing::InjectFrame(adapter, BroadcastFrame());
        }
    }
    bool Idle() { return view->Panel().State() == core::capture_panel::PANEL_IDLE; }
    // What the accessibility tree offers for the widget, done.
    static void DoAccessible(QWidget* widget, const QString& action) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(action))
            << face->actionInterface()->actionNames().join(",").toStdString();
        face->actionInterface()->doAction(action);
    }
    static EventInfo& CountCondition(EventInfo& info, int item, uint64_t value) {
        info.countItems[item].enabled = 1;
        info.countItems[item].armed = 1;
        info.countItems[item].value = value;
        return info;
    }

    captureui::CCaptureView* view = nullptr;
    captureui::CCaptureFrm* child = nullptr;
    QAction* hd = nullptr;
    QToolButton* button = nullptr;
    std::vector<int> opened;
    win_testing::TempDir dir;
};

// After each way an HD capture ends the button is up again: the next capture goes to memory,
// as it shows. While a capture runs, the button shows where it goes and cannot be changed.
TEST_F(HdCaptureButton, ShowsThatTheNextCaptureGoesToMemoryAfterEachWayAnHdCaptureEnds) {
    struct Way {
        const char* name;
        std::function<void()> before;  // before Start
        std::function<void()> end;
        std::vector<int> opened;
    };
    const std::vector<Way> ways = {
        {"Stop",
         {},
         [&] {
             SendFrames(3);
             ASSERT_TRUE(SettleUntil(
                 [&] { return app.m_Engine.ReadRates().capturedPacketsSinceStart >= 3; }));
             Button(captureui::IDC_START_CAPTURE)->click();
         },
         {core::NEW_DOC_HD_FILE}},
        {"Cancel", {}, [&] { Button(captureui::IDC_CANCEL_CAPTURE)->click(); }, {}},
        {"the stop trigger",
         [&] {
             dialogs.editEvent = [](EventInfo& info) { CountCondition(info, 2, 2); };
             frame->Router().Route(panel::ID_SET_STOP_TRIGGER);
         },
         [&] {
             SendFrames(4);
             ASSERT_TRUE(SettleUntil([&] { return Idle(); }));
         },
         {core::NEW_DOC_HD_FILE}},
        {"Stop after the start trigger",
         [&] {
             dialogs.editEvent = [](EventInfo& info) { CountCondition(info, 0, 1); };
             frame->Router().Route(panel::ID_SET_START_TRIGGER);
         },
         [&] {
             ExpectShown(true, false);
             SendFrames(3);
             ASSERT_TRUE(SettleUntil(
                 [&] { return view->Panel().State() == core::capture_panel::PANEL_CAPTURING; }));
             Settle(10);
             Button(captureui::IDC_START_CAPTURE)->click();
         },
         {core::NEW_DOC_HD_FILE}},
        {"Stop while waiting for the start trigger",
         [&] {
             dialogs.editEvent = [](EventInfo& info) { CountCondition(info, 0, 99999); };
             frame->Router().Route(panel::ID_SET_START_TRIGGER);
         },
         [&] { Button(captureui::IDC_START_CAPTURE)->click(); },
         {}},
        // The file may not grow: the writer stops the capture as a full disk does. The ring's
        // window opens, empty.
        {"a full disk",
         {},
         [&] {
             core_testing::FileSizeLimit limit(16);
             SendFrames(3);
             ASSERT_TRUE(SettleUntil([&] { return Idle(); }));
         },
         {core::NEW_DOC_HD_FILE}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        opened.clear();
        presenter_.clear();
        Activate();
        Arm("hd3.tnw");
        ExpectShown(true);
        if (way.before)
            way.before();
        Button(captureui::IDC_START_CAPTURE)->click();
        EXPECT_TRUE(app.m_Engine.HdWriter().IsHdCapture() ||
                    view->Panel().State() == core::capture_panel::PANEL_WAITING);
        ExpectShown(true, false);
        way.end();
        ASSERT_TRUE(Idle());
        Settle(10);
        ExpectShown(false);
        EXPECT_EQ(opened, way.opened);

        // And so it does.
        frame->Router().Route(panel::ID_CLEAR_START_TRIGGER);
        frame->Router().Route(panel::ID_CLEAR_STOP_TRIGGER);
        Button(captureui::IDC_START_CAPTURE)->click();
        EXPECT_EQ(view->Panel().State(), core::capture_panel::PANEL_CAPTURING);
        EXPECT_FALSE(app.m_Engine.HdWriter().IsHdCapture());
        Button(captureui::IDC_CANCEL_CAPTURE)->click();
    }
    EXPECT_TRUE(frame->grab().save(ScreenshotPath("capture_hd_after_stop.png")));
}

// A press that does not end in a chosen file leaves the button up, however it is pressed.
TEST_F(HdCaptureButton, StaysUpUnlessAFileIsChosen) {
    struct Press {
        const char* name;
        std::function<void()> press;
        size_t dialogs;  // file dialogs it opens
    };
    const std::vector<Press> presses = {
        {"a click, the dialog cancelled", [&] { button->click(); }, 1},
        {"the accessibility tree's Toggle (its press), cancelled",
         [&] { DoAccessible(button, QAccessibleActionInterface::toggleAction()); }, 1},
        {"the Capture menu, a network path",
         [&] {
             presenter_.queueFile("\\\\server\\share\\x.tnw");
             MenuItem()->trigger();
         },
         1},
        {"checked from code", [&] { hd->setChecked(true); }, 0},
        {"the tool button checked from code", [&] { button->setChecked(true); }, 1},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        const size_t before = presenter_.fileDialogs().size();
        press.press();
        Settle(10);
        EXPECT_EQ(presenter_.fileDialogs().size() - before, press.dialogs);
        ExpectShown(false);
    }
    // The accessibility tree's Toggle with a file chosen arms it, and again disarms it.
    presenter_.queueFile((dir.path() / "hd.tnw").string());
    DoAccessible(button, QAccessibleActionInterface::toggleAction());
    Settle(10);
    ExpectShown(true);
    DoAccessible(button, QAccessibleActionInterface::toggleAction());
    Settle(10);
    ExpectShown(false);
}

// A capture started while HD Capture's dialog is open goes to memory, and the file chosen in it
// then is not taken for the next capture while this one runs: only a panel that is idle when
// the dialog closes is armed.
TEST_F(HdCaptureButton, IsArmedOnlyWhenThePanelIsIdleAsItsDialogCloses) {
    using core::capture_panel::PANEL_CAPTURING;
    using core::capture_panel::PANEL_IDLE;
    using core::capture_panel::PANEL_WAITING;
    auto press = [&](int control, int state) {
        DoAccessible(Button(control), QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(SettleUntil([&] { return view->Panel().State() == state; }));
    };
    struct Case {
        const char* name;
        std::function<void()> whileOpen;
        int state;  // when the dialog has closed
    };
    const std::vector<Case> cases = {
        {"Start", [&] { press(captureui::IDC_START_CAPTURE, PANEL_CAPTURING); }, PANEL_CAPTURING},
        {"Start with a start trigger set",
         [&] {
             dialogs.editEvent = [](EventInfo& info) { CountCondition(info, 0, 99999); };
             frame->Router().Route(panel::ID_SET_START_TRIGGER);
             press(captureui::IDC_START_CAPTURE, PANEL_WAITING);
         },
         PANEL_WAITING},
        {"Start, then Stop",
         [&] {
             press(captureui::IDC_START_CAPTURE, PANEL_CAPTURING);
             press(captureui::IDC_START_CAPTURE, PANEL_IDLE);
         },
         PANEL_IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        Activate();
        const std::string path = ArmThroughDialog("chosen.tnw", c.whileOpen);
        ASSERT_EQ(view->Panel().State(), c.state);
        const bool idle = c.state == PANEL_IDLE;
        ExpectShown(idle, idle);
        if (idle) {
            // The next capture goes to the file chosen.
            Button(captureui::IDC_START_CAPTURE)->click();
            EXPECT_TRUE(app.m_Engine.HdWriter().IsHdCapture());
            EXPECT_TRUE(std::filesystem::exists(path));
            Button(captureui::IDC_CANCEL_CAPTURE)->click();
        } else if (c.state == PANEL_CAPTURING) {
            EXPECT_FALSE(app.m_Engine.HdWriter().IsHdCapture());
            SendFrames(3);
            ASSERT_TRUE(SettleUntil(
                [&] { return app.m_Engine.ReadRates().capturedPacketsSinceStart >= 3; }));
            view->OnTimer();
            EXPECT_TRUE(frame->grab().save(ScreenshotPath("capture_started_in_hd_dialog.png")));
            Button(captureui::IDC_START_CAPTURE)->click();
            EXPECT_EQ(opened, std::vector<int>{core::NEW_DOC_CAPTURE_BUFFER});
        } else {
            Button(captureui::IDC_START_CAPTURE)->click();
            frame->Router().Route(panel::ID_CLEAR_START_TRIGGER);
        }
        ASSERT_TRUE(Idle());
        Settle(10);
        EXPECT_FALSE(std::filesystem::exists(path));
        ExpectShown(false);
    }
}

}  // namespace
