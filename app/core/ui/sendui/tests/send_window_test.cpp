#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <thread>

#include "drivers/testing.h"
#include "send_test_frames.h"
#include "sendui/send_window.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "win_testing/scripted_presenter.h"

namespace {

using sendui::CSendView;
using Clock = std::chrono::steady_clock;
using send_testing::WizardUdpFrame;

// A decoder document that notes how it was asked to fill itself.
struct DecoderProbe {
    int mode = -1;
    std::unique_ptr<core::PacketEntry> packet;
};

class ProbedDecoderDoc : public ui::CDocument {
  public:
    ProbedDecoderDoc(shell::CQuendleApp& app, DecoderProbe& probe) : app_(app), probe_(probe) {}
    bool OnNewDocument() override {
        probe_.mode = app_.m_Engine.NewDocMode();
        app_.m_Engine.SetNewDocMode(core::NEW_DOC_EMPTY);
        probe_.packet = std::move(app_.m_pHandOverPacket);
        return ui::CDocument::OnNewDocument();
    }

  private:
    shell::CQuendleApp& app_;
    DecoderProbe& probe_;
};

class SendWindow : public shell_testing::RunningShell {
  protected:
    void SetUp() override {
        RunningShell::SetUp();
        sendui::RegisterSendWindow(app);
        frame->show();
    }
    CSendView& Open() {
        EXPECT_TRUE(frame->Router().Route(shell::ID_TRANSMISSION_PANEL));
        Settle(10);
        return dynamic_cast<sendui::CSendFormView&>(*app.m_pSendFrame->GetActiveView()).form();
    }
    static void Load(CSendView& view, const std::vector<uint8_t>& bytes) {
        send_testing::LoadEditor(view.editor(), bytes);
    }
    static void Click(CSendView& view, int control) {
        view.Item<QAbstractButton>(control)->click();
    }
    static void Type(CSendView& view, int control, const char* text) {
        view.Item<QLineEdit>(control)->setText(text);
    }
    static bool WaitUntilIdle(CSendView& view) {
        return SettleUntil([&view] { return !view.IsSending(); });
    }
};

TEST_F(SendWindow, OnePanelFittedAndCentredThatComesBackInsteadOfASecond) {
    CSendView& view = Open();
    ASSERT_TRUE(app.m_pSendFrame);
    ui::CChildFrame* panel = app.m_pSendFrame;
    EXPECT_EQ(panel->windowTitle(), "Transmission Panel");
    EXPECT_FALSE(panel->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize());
    EXPECT_GE(panel->width(), view.sizeHint().width());
    // The tab bar that came with the window made the client smaller; centre again in it.
    dynamic_cast<shell::CPanelFrame*>(panel)->FitAndCentre();
    const QSize client = frame->MdiArea()->viewport()->size();
    EXPECT_EQ(panel->pos(), QPoint((client.width() - panel->width()) / 2,
                                   (client.height() - panel->height()) / 2));

    panel->showMinimized();
    frame->Router().Route(shell::ID_TRANSMISSION_PANEL);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(panel->isMinimized());
    EXPECT_EQ(app.m_pSendFrame, panel);

    Load(view, WizardUdpFrame());
    Settle(20);
    EXPECT_TRUE(frame->grab().save(ScreenshotPath("send_window.png")));
}

TEST_F(SendWindow, FiveFramesReachTheOtherStation) {
    drivers::testing::WireTap peer(1);
    CSendView& view = Open();
    const std::vector<uint8_t> sent = WizardUdpFrame();
    Load(view, sent);
    Type(view, CSendView::IDC_INTERVAL, "0");
    Type(view, CSendView::IDC_COUNT, "5");
    Click(view, CSendView::IDC_START);
    ASSERT_TRUE(WaitUntilIdle(view));
    EXPECT_EQ(view.Item<QPushButton>(CSendView::IDC_START)->text(), "Start");
    EXPECT_EQ(view.Item<QLabel>(CSendView::IDC_SUCCEEDED)->text(), "5");
    int arrived = 0;
    while (auto frameSeen = peer.next()) {
        EXPECT_EQ(frameSeen->size(), sent.size());
        ++arrived;
    }
    EXPECT_EQ(arrived, 5);
    EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(SendWindow, DecoderOpensADecoderWindowOverTheHandedPacket) {
    DecoderProbe probe;
    ui::CDocTemplate::Factories decoder = shell_testing::PlainFactories();
    decoder.document = [&] { return new ProbedDecoderDoc(app, probe); };
    app.SetTemplateFactories(129, decoder);
    CSendView& view = Open();
    Load(view, WizardUdpFrame());
    const auto before = std::chrono::system_clock::now();
    Click(view, CSendView::IDC_DECODER);
    EXPECT_EQ(probe.mode, core::NEW_DOC_HAND_OVER);
    ASSERT_NE(probe.packet, nullptr);
    EXPECT_EQ(probe.packet->length, WizardUdpFrame().size());
    EXPECT_GE(probe.packet->time.timeHigh,
              static_cast<uint32_t>(std::chrono::system_clock::to_time_t(before)));
    EXPECT_EQ(app.m_DecoderFrames.size(), 1u);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 2);

    // Without a decoder window type nothing is left waiting for a later New.
    app.SetTemplateFactories(129, {});
    Click(view, CSendView::IDC_DECODER);
    EXPECT_EQ(app.m_pHandOverPacket, nullptr);
    EXPECT_EQ(app.m_Engine.NewDocMode(), core::NEW_DOC_EMPTY);
}

TEST_F(SendWindow, ClosingWhileWaitingOutALongIntervalReturnsAtOnce) {
    CSendView& view = Open();
    Load(view, WizardUdpFrame());
    Type(view, CSendView::IDC_INTERVAL, "99999");
    Type(view, CSendView::IDC_COUNT, "3");
    Click(view, CSendView::IDC_START);
    ASSERT_TRUE(view.IsSending());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto before = Clock::now();
    EXPECT_TRUE(app.m_pSendFrame->close());
    // Far less than the interval, with room for a loaded machine.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app.m_pSendFrame);
    // The edited frame is offered for saving; the answer does not stop the close.
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Do you want to save the changes?"});
}

}  // namespace

// An edited frame: a person closing the panel is asked to save it; the end of the session (a
// signal) asks nobody.
TEST_F(SendWindow, AnEditedFrameIsAskedAboutOnCloseButNotAtTheEndOfTheSession) {
    constexpr const char* kQuestion = "Do you want to save the changes?";
    for (const bool endSession : {false, true}) {
        SCOPED_TRACE(endSession ? "end of session" : "closed");
        CSendView& view = Open();
        Load(view, WizardUdpFrame());
        const size_t shownBefore = presenter_.shown().size();
        if (endSession)
            frame->EndSession();
        else
            presenter_.queueAnswer(win::IDNO);
        QPointer<ui::CChildFrame> panel = app.m_pSendFrame.data();
        delete panel.data();
        Settle(10);
        size_t asked = 0;
        for (size_t i = shownBefore; i < presenter_.shown().size(); ++i)
            asked += presenter_.shown()[i].text == kQuestion;
        EXPECT_EQ(asked, endSession ? 0u : 1u);
    }
}

namespace {

// Notes for each box whether the main window stood on the screen while it was asked.
class WatchingPresenter : public win_testing::ScriptedPresenter {
  public:
    explicit WatchingPresenter(QWidget& mainWindow) : mainWindow_(mainWindow) {}
    int messageBox(win::HWND owner, const std::string& text, const std::string& caption,
                   win::UINT type) override {
        asked.push_back({text, mainWindow_.isVisible()});
        return ScriptedPresenter::messageBox(owner, text, caption, type);
    }
    std::vector<std::pair<std::string, bool>> asked;

  private:
    QWidget& mainWindow_;
};

}  // namespace

// Ending the program asks the panel's save question while the main window is still there, once;
// whatever the answer, the program ends.
TEST_F(SendWindow, TheSaveQuestionOnExitComesWhileTheMainWindowStands) {
    constexpr const char* kExit = "Are you sure you want to exit now?";
    constexpr const char* kQuestion = "Do you want to save the changes?";
    CSendView& view = Open();
    Load(view, WizardUdpFrame());
    WatchingPresenter watching(*frame);
    watching.queueAnswer(win::IDYES);
    watching.queueAnswer(win::IDCANCEL);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
    // The panel going later asks nothing more.
    delete app.m_pSendFrame.data();
    using Asked = std::pair<std::string, bool>;
    EXPECT_EQ(watching.asked, (std::vector<Asked>{{kExit, true}, {kQuestion, true}}));
}
