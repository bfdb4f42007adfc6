#include <QTest>

#include "core/engine/counters.h"
#include "shell/about_dlg.h"
#include "shell/shell_ids.h"
#include "shell/static_link.h"
#include "shell_fixture.h"
#include "ui/window_timers.h"
#include "ui_testing/fit_check.h"
#include "win/system.h"
#include "win_testing/build_folder.h"

namespace {

using namespace shell_testing;

class SmallWindows : public RunningShell {};

TEST_F(SmallWindows, AboutShowsTheConfigurationAndUtilisation) {
    // The statistics thread would put the driver's own buffer use in.
    app.m_Engine.StopStatisticsThread();
    core::StoreCounter<uint64_t>(app.m_Engine.StatsForTest().bufferUsed, 9000);
    core::StoreCounter<uint64_t>(app.m_Engine.StatsForTest().bufferPeak, 0xFFFFFFFF);
    shell::CAboutDlg about(app, frame);
    using F = shell::CAboutDlg;
    EXPECT_EQ(about.FieldText(F::DriverVersion), "4.00");
    EXPECT_EQ(about.FieldText(F::SubProgramVersion), "Windows2000 2.0");
    EXPECT_EQ(about.FieldText(F::CapturingPackets), "9,999");
    EXPECT_EQ(about.FieldText(F::CaptureBufferSize), "8,192");
    EXPECT_EQ(about.FieldText(F::HistoryStoringDays), "30");
    EXPECT_EQ(about.FieldText(F::WorkDirectory),
              QString::fromStdString(machine_.installDir().string()));
    EXPECT_EQ(about.FieldText(F::MacAddress).size(), 12);
    EXPECT_EQ(about.FieldText(F::CurrentUse), "109.86%");
    EXPECT_EQ(about.FieldText(F::MaximumUse), "");
    EXPECT_TRUE(about.TimerRunning());
    about.OnTimer();
    EXPECT_EQ(about.FieldText(F::CurrentUse), "100.00%");
    about.show();
    EXPECT_EQ(ui_testing::CutTexts(about), QStringList());
    about.grab().save(ScreenshotPath("about.png"));
}

TEST_F(SmallWindows, AboutLinksComeFromTheSettings) {
    shell::CAboutDlg about(app, frame);
    EXPECT_TRUE(about.Link(shell::CAboutDlg::IDC_WEB_LINK)->Target().startsWith("http"));
    EXPECT_TRUE(about.Link(shell::CAboutDlg::IDC_MAIL_LINK)->Target().startsWith("mailto:"));
}

int g_beeps = 0;

TEST(StaticLink, FailedOpenBeepsAndKeepsTheColour) {
    win_testing::ScriptedPresenter presenter;
    const win::BeepHandler previous =
        win::SetBeepHandler([](win::DWORD, win::DWORD) { ++g_beeps; });
    shell::CStaticLink link("text target", "");
    g_beeps = 0;
    link.Click();
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(link.Colour(), QColor(shell::CStaticLink::kLinkColour));
    presenter.queueOpenResult(true);
    link.Click();
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(link.Colour(), QColor(shell::CStaticLink::kVisitedColour));
    EXPECT_EQ(presenter.openedTargets(), (std::vector<std::string>{"text target", "text target"}));
    win::SetBeepHandler(previous);
}

TEST(Splash, DisabledShowsNoneEnabledShowsOneForTwoSeconds) {
    EXPECT_FALSE(core::ParseCommandLine({"--nosplash"}).splash);
    EXPECT_TRUE(core::ParseCommandLine({"capture.tnw"}).splash);
    EXPECT_EQ(core::ParseCommandLine({"capture.tnw"}).fileName, "capture.tnw");
    shell::CSplashWnd::EnableSplashScreen(false);
    shell::CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(shell::CSplashWnd::Instance(), nullptr);
    shell::CSplashWnd::EnableSplashScreen(true);
    shell::CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(shell::CSplashWnd::Instance(), nullptr);
    shell::CSplashWnd::ShowSplashScreen(nullptr);
    shell::CSplashWnd::Instance()->grab().save(
        QString::fromStdString(win_testing::BuildPath("screenshots/splash.png")));
    EXPECT_TRUE(ui::HasTimer(shell::CSplashWnd::Instance(), shell::SPLASH_TIMER));
    shell::CSplashWnd::HideSplashScreen();
    EXPECT_EQ(shell::CSplashWnd::Instance(), nullptr);
    shell::CSplashWnd::EnableSplashScreen(false);
}

}  // namespace
