#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <mutex>

#include "captureui/capture_window.h"
#include "drivers/testing.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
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
        captureui::RegisterCaptureWindow(app);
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

}  // namespace
