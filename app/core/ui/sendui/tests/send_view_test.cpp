#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine_machine.h"
#include "eventui/frame_builders.h"
#include "filterui/controls/packet_edit.h"
#include "protodec/classifier.h"
#include "send_test_frames.h"
#include "sendui/send_view.h"
#include "ui/window_handle.h"
#include "ui_testing/fit_check.h"
#include "win_testing/build_folder.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace engine_testing;
using sendui::CSendView;
using Clock = std::chrono::steady_clock;
using send_testing::WizardUdpFrame;

void SaveScreenshot(QWidget& widget, const char* name) {
    const auto folder = win_testing::BuildFolder() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / name).string())));
    EXPECT_EQ(ui_testing::CutTexts(widget), QStringList()) << name;
}

class SendViewTest : public EngineMachine {
  protected:
    SendViewTest() {
        view.show();
        QApplication::processEvents();
    }
    void Load(const std::vector<uint8_t>& bytes) { send_testing::LoadEditor(view.editor(), bytes); }
    QString Text(int control) {
        if (auto* label = view.Item<QLabel>(control))
            return label->text();
        if (auto* edit = view.Item<QLineEdit>(control))
            return edit->text();
        return view.Item<QPushButton>(control)->text();
    }
    void Click(int control) { view.Item<QAbstractButton>(control)->click(); }
    // The engine's messages reach the panel as the program's poster would hand them on.
    bool WaitForDoneAndRelay() {
        if (!WaitForPosted(poster, core::WM_SEND_DONE))
            return false;
        for (const PostedMessage& m : poster.Take())
            ui::PostMessage(m.window, m.message, m.wParam, m.lParam);
        QApplication::processEvents();
        return true;
    }

    win_testing::ScriptedPresenter presenter;
    CSendView view{*engine};
};

TEST_F(SendViewTest, TheFormStartsWithItsDefaults) {
    for (int control = CSendView::IDC_PACKET_EDIT; control <= CSendView::IDC_DECODER; ++control)
        EXPECT_NE(view.GetDlgItem(control), nullptr) << control;
    EXPECT_EQ(Text(CSendView::IDC_INTERVAL), "1");
    EXPECT_EQ(Text(CSendView::IDC_COUNT), "1");
    EXPECT_EQ(Text(CSendView::IDC_SUCCEEDED), "0");
    EXPECT_EQ(Text(CSendView::IDC_FAILED), "0");
    EXPECT_EQ(Text(CSendView::IDC_START), "Start");
    EXPECT_EQ(view.Item<QLineEdit>(CSendView::IDC_INTERVAL)->maxLength(), 5);
    EXPECT_EQ(view.Item<QLineEdit>(CSendView::IDC_COUNT)->maxLength(), 9);
    EXPECT_TRUE(view.Item<QRadioButton>(CSendView::IDC_COUNTER)->isChecked());
    auto* scroll = view.Item<QScrollBar>(CSendView::IDC_EDIT_SCROLL);
    EXPECT_EQ(scroll->maximum(), view.editor().GetScrollMax());

    Click(CSendView::IDC_INFINITE);
    EXPECT_FALSE(view.GetDlgItem(CSendView::IDC_COUNT)->isEnabled());
    Click(CSendView::IDC_COUNTER);
    EXPECT_TRUE(view.GetDlgItem(CSendView::IDC_COUNT)->isEnabled());

    // The scroll bar drives the editor, and the editor's top row moves the scroll bar.
    Load(std::vector<uint8_t>(1514, 0x11));
    scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QApplication::processEvents();
    const int top = view.editor().model().topRow();
    EXPECT_GT(top, 0);
    EXPECT_EQ(scroll->value(), top);
    scroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QApplication::processEvents();
    EXPECT_EQ(view.editor().model().topRow(), top - 1);
    view.editor().ScrollTo(0);
    QApplication::processEvents();
    EXPECT_EQ(scroll->value(), 0);

    Load(WizardUdpFrame());
    SaveScreenshot(view, "send_panel_idle.png");
}

TEST_F(SendViewTest, ShortFramesAreRefusedAndSixtyBytesPass) {
    std::unique_ptr<core::PacketEntry> handed;
    view.SetDecoderHook(
        [&](std::unique_ptr<core::PacketEntry> packet) { handed = std::move(packet); });
    Load(std::vector<uint8_t>(59, 0));
    for (int control : {CSendView::IDC_CORRECT, CSendView::IDC_DECODER, CSendView::IDC_START})
        Click(control);
    ASSERT_EQ(presenter.shown().size(), 3u);
    for (const auto& shown : presenter.shown())
        EXPECT_EQ(shown.text, "The packet length must be more than 60 bytes.");
    EXPECT_EQ(handed, nullptr);
    EXPECT_EQ(Text(CSendView::IDC_START), "Start");

    presenter.clear();
    const auto frame = WizardUdpFrame();
    Load(frame);
    const auto before = std::chrono::system_clock::now();
    Click(CSendView::IDC_CORRECT);
    EXPECT_TRUE(view.editor().model().modified());
    Click(CSendView::IDC_DECODER);
    EXPECT_TRUE(presenter.shown().empty());
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->length, frame.size());
    EXPECT_EQ(handed->info->checksumFlags, 0u);
    EXPECT_GE(handed->time.timeHigh,
              static_cast<uint32_t>(std::chrono::system_clock::to_time_t(before)));
}

TEST_F(SendViewTest, CounterRunShowsFinalCountsAndStartAgain) {
    drivers::testing::WireTap peer(1);
    Load(WizardUdpFrame());
    view.Item<QLineEdit>(CSendView::IDC_INTERVAL)->setText("0");
    view.Item<QLineEdit>(CSendView::IDC_COUNT)->setText("5");
    Click(CSendView::IDC_START);
    EXPECT_TRUE(view.IsSending());
    EXPECT_EQ(Text(CSendView::IDC_START), "Stop");
    ASSERT_TRUE(WaitForDoneAndRelay());
    EXPECT_FALSE(view.IsSending());
    EXPECT_EQ(Text(CSendView::IDC_START), "Start");
    EXPECT_EQ(Text(CSendView::IDC_SUCCEEDED), "5");
    EXPECT_EQ(Text(CSendView::IDC_FAILED), "0");
    EXPECT_TRUE(presenter.shown().empty());
    int arrived = 0;
    while (peer.next())
        ++arrived;
    EXPECT_EQ(arrived, 5);

    // Failed sends show the transmission error once.
    drivers::testing::FailRequests(drivers::Request::Write, 2, 31);
    Click(CSendView::IDC_START);
    ASSERT_TRUE(WaitForDoneAndRelay());
    EXPECT_EQ(Text(CSendView::IDC_SUCCEEDED), "3");
    EXPECT_EQ(Text(CSendView::IDC_FAILED), "2");
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, "Transmission error.");
}

TEST_F(SendViewTest, InfiniteRunsUntilStopAndCountsShowWhileSending) {
    Load(WizardUdpFrame());
    Click(CSendView::IDC_INFINITE);
    Click(CSendView::IDC_START);
    ASSERT_TRUE(view.IsSending());
    // However long a loaded machine keeps the sender or the count timer waiting.
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Text(CSendView::IDC_SUCCEEDED) == "0" && Clock::now() < end) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(Text(CSendView::IDC_SUCCEEDED), "0");
    SaveScreenshot(view, "send_panel_sending.png");
    Click(CSendView::IDC_START);  // Stop
    ASSERT_TRUE(WaitForDoneAndRelay());
    EXPECT_EQ(Text(CSendView::IDC_START), "Start");
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(SendViewTest, ClosingDuringALongIntervalReturnsAtOnce) {
    drivers::testing::WireTap peer(1);
    Load(WizardUdpFrame());
    view.Item<QLineEdit>(CSendView::IDC_INTERVAL)->setText("99999");
    view.Item<QLineEdit>(CSendView::IDC_COUNT)->setText("3");
    Click(CSendView::IDC_START);
    ASSERT_TRUE(view.IsSending());
    // The first frame goes at once; the close comes in the wait after it.
    const auto patience = Clock::now() + std::chrono::seconds(20);
    bool sent = false;
    while (!(sent = peer.next().has_value()) && Clock::now() < patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(sent);
    const auto before = Clock::now();
    view.close();
    // Far less than the interval, with room for a loaded machine.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
    EXPECT_FALSE(view.IsSending());
    EXPECT_EQ(Text(CSendView::IDC_SUCCEEDED), "1");
}

}  // namespace
