#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "monitorsui/traffic_windows.h"
#include "netutil/time_fields.h"
#include "shell/panel_frame.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "ui/window_handle.h"

namespace {

using namespace monitorsui;

class TrafficWindows : public shell_testing::RunningShell {
  protected:
    void SetUp() override {
        RunningShell::SetUp();
        RegisterTrafficWindows(app);
        frame->showNormal();
        frame->setGeometry(0, 0, 1200, 800);
        Settle(10);
    }
    // Opens the window by its command twice: one window, a panel frame with the title.
    template <typename Wnd>
    Wnd* OpenOnce(win::UINT command, QPointer<ui::CChildFrame>& member, const char* title) {
        EXPECT_TRUE(frame->Router().Query(command).enabled());
        EXPECT_TRUE(frame->Router().Route(command));
        frame->Router().Route(command);
        Settle(10);
        EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
        auto* child = dynamic_cast<shell::CPanelFrame*>(member.data());
        if (!child)
            return nullptr;
        EXPECT_EQ(child->windowTitle(), title);
        EXPECT_FALSE(child->windowFlags() & Qt::WindowMaximizeButtonHint);
        return dynamic_cast<Wnd*>(child->GetActiveView());
    }
    void CloseAndCheck(QPointer<ui::CChildFrame>& member) {
        member->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(member);
    }
};

TEST_F(TrafficWindows, TrafficInformationCountsFromTheProgramStart) {
    auto* wnd = OpenOnce<CTrafficWnd>(shell::ID_TRAFFIC_INFORMATION, app.m_pTrafficFrame,
                                      "Traffic Information");
    ASSERT_NE(wnd, nullptr);
    wnd->form().OnTimer();
    TimeFields start{};
    TimeCnv(static_cast<time_t>(app.m_Engine.StartTime()), &start);
    const QString from =
        QString::asprintf("[ %02d/%02d/%04d %02d:%02d:%02d - ", start.month, start.day, start.year,
                          start.hour, start.minute, start.second);
    EXPECT_TRUE(wnd->form().Text(IDC_TRAFFIC_PACKETS_PERIOD).startsWith(from));
    EXPECT_TRUE(wnd->form().Text(IDC_TRAFFIC_KBYTES_PERIOD).startsWith(from));
    EXPECT_TRUE(frame->grab().save(ScreenshotPath("traffic_window.png")));

    // Capture Panel in this frame's menu: disabled only while a direct decoding captures.
    struct Case {
        bool directDecoding;
        int captureState;
        bool enabled;
    };
    app.SetTemplateFactories(130, shell_testing::PlainFactories());
    const Case cases[] = {{false, core::CAPTURE_RUNNING, true},
                          {true, core::CAPTURE_IDLE, true},
                          {true, core::CAPTURE_RUNNING, false}};
    for (const Case& c : cases) {
        app.m_Engine.SetDirectDecodeView(c.directDecoding ? ui::HandleOf(wnd) : nullptr);
        app.m_Engine.SetCaptureState(c.captureState);
        EXPECT_EQ(frame->Router().Query(shell::ID_CAPTURE_PANEL).enabled(), c.enabled);
    }
    app.m_Engine.SetDirectDecodeView(nullptr);
    app.m_Engine.SetCaptureState(core::CAPTURE_IDLE);
    CloseAndCheck(app.m_pTrafficFrame);
}

TEST_F(TrafficWindows, TrafficHistoryOpensItsReport) {
    auto* wnd =
        OpenOnce<CHistoryWnd>(shell::ID_TRAFFIC_HISTORY, app.m_pHistoryFrame, "Traffic History");
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->form().ShowsToday());
    EXPECT_TRUE(frame->grab().save(ScreenshotPath("history_window.png")));
    auto* report = wnd->findChild<QPushButton*>(QString::number(IDC_HISTORY_REPORT));
    ASSERT_NE(report, nullptr);
    QString caption;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            caption = dialog->windowTitle();
            dialog->reject();
        }
    });
    report->click();
    EXPECT_EQ(caption, "Report");
    CloseAndCheck(app.m_pHistoryFrame);
}

}  // namespace
