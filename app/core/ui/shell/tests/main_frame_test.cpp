#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <cstring>

#include "core/engine/message_poster.h"
#include "msgbox/message_table.h"
#include "settingsui/env_pages.h"
#include "settingsui/set_env.h"
#include "shell/mdi_tabs.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "ui/dialog_item.h"
#include "ui/window_handle.h"

namespace {

using namespace shell_testing;

class MainFrame : public RunningShell {};

TEST_F(MainFrame, MenuAndToolbarTexts) {
    QStringList menus;
    for (QAction* menu : frame->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus,
              (QStringList{"&File", "&View", "&Monitor", "&Configuration", "&Window", "&Help"}));
    const std::pair<win::UINT, const char*> items[] = {
        {ui::ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {shell::ID_APP_EXIT, "E&xit"},
        {shell::ID_CAPTURE_PANEL, "&Capture Panel"},
        {shell::ID_DECODER, "&Decoder"},
        {shell::ID_TRANSMISSION_PANEL, "T&ransmission Panel"},
        {shell::ID_EVENT_LOG, "&Event Log"},
        {shell::ID_TRAFFIC_HISTORY, "Traffic &History"},
        {shell::ID_VIEW_TOOLBAR, "&Toolbar"},
        {shell::ID_VIEW_STATUS_BAR, "&Status Bar"},
        {shell::ID_TRAFFIC_INFORMATION, "&Traffic Information"},
        {shell::ID_NETWORK_INFORMATION, "&Network Information"},
        {shell::ID_STATION_INFORMATION, "&Station Information"},
        {shell::ID_ALIAS_SETTINGS, "&Alias Settings"},
        {shell::ID_SYSTEM_SETTINGS, "&System Settings"},
        {shell::ID_WINDOW_CASCADE, "&Cascade"},
        {shell::ID_WINDOW_TILE_HORZ, "&Tile"},
        {shell::ID_WINDOW_ARRANGE, "&Arrange Icons"},
        {shell::ID_HELP_FINDER, "&Help Topics"},
        {shell::ID_APP_ABOUT, "&About Tarnwick"},
    };
    for (const auto& [id, text] : items) {
        ASSERT_NE(frame->ActionOf(id), nullptr) << id;
        EXPECT_EQ(frame->ActionOf(id)->text(), text);
    }
    std::vector<win::UINT> toolbar;
    for (QAction* action : frame->ToolBar()->actions())
        toolbar.push_back(action->isSeparator() ? 0 : ui::CommandIdOf(action));
    EXPECT_EQ(toolbar,
              (std::vector<win::UINT>{32771, 32772, 57601, 0, 32775, 32774, 32779, 0, 32776, 32777,
                                      32773, 0, 32780, 32783, 0, 57664, 57666}));
    EXPECT_FALSE(frame->ActionOf(shell::ID_APP_ABOUT)->icon().isNull());
}

TEST_F(MainFrame, WindowTypesWithoutWindowsAreDisabled) {
    ASSERT_EQ(app.Templates().size(), 9u);
    EXPECT_EQ(app.Templates()[8]->GetDocString(ui::CDocTemplate::docName), "TcpSequencer");
    EXPECT_FALSE(frame->Router().Query(shell::ID_CAPTURE_PANEL).enabled());
    EXPECT_EQ(app.OpenPanel("Capture"), 0);
    EXPECT_EQ(app.OpenPanel("Nothing"), 0);
    app.SetTemplateFactories(130, PlainFactories());
    EXPECT_TRUE(frame->Router().Query(shell::ID_CAPTURE_PANEL).enabled());
    EXPECT_TRUE(frame->Router().Query(shell::ID_ALIAS_SETTINGS).enabled());
}

TEST_F(MainFrame, CapturePanelComesBackRestoredInsteadOfASecond) {
    app.SetTemplateFactories(130, PlainFactories());
    ASSERT_TRUE(frame->Router().Route(shell::ID_CAPTURE_PANEL));
    ASSERT_TRUE(app.m_pCaptureFrame);
    app.m_pCaptureFrame->showMinimized();
    frame->Router().Route(shell::ID_CAPTURE_PANEL);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(app.m_pCaptureFrame->isMinimized());
    app.SetTemplateFactories(129, PlainFactories());
    frame->Router().Route(shell::ID_DECODER);
    frame->Router().Route(shell::ID_DECODER);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 3);
    EXPECT_EQ(app.m_DecoderFrames.size(), 2u);
}

TEST_F(MainFrame, CaptionNamesTheActiveDocumentOnceMaximisedOrNot) {
    app.SetTemplateFactories(129, PlainFactories());
    EXPECT_EQ(frame->windowTitle(), "Tarnwick");
    ASSERT_TRUE(frame->Router().Route(ui::ID_FILE_NEW));
    QMdiSubWindow* child = frame->MdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    const QString title = child->windowTitle();
    EXPECT_EQ(frame->windowTitle(), "Tarnwick - " + title);
    child->showMaximized();
    Settle();
    EXPECT_EQ(frame->windowTitle(), "Tarnwick - [" + title + "]");
    child->showNormal();
    Settle();
    EXPECT_EQ(frame->windowTitle(), "Tarnwick - " + title);
}

TEST_F(MainFrame, ExitQuestionNoKeepsRunning) {
    frame->show();
    presenter_.queueAnswer(win::IDNO);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(presenter_.shown().size(), 1u);
    EXPECT_EQ(presenter_.shown()[0].text, "Are you sure you want to exit now?");
    EXPECT_EQ(presenter_.shown()[0].caption, "Information");
    EXPECT_EQ(presenter_.shown()[0].type, win::MB_YESNO | win::MB_ICONQUESTION);
}

TEST_F(MainFrame, FatalFlagShowsErrorOneAndClosesUnasked) {
    frame->show();
    {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        app.m_Engine.RaiseFatalError();
    }
    frame->OnTimer();
    Settle();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 1)});
    frame->OnTimer();
    EXPECT_EQ(presenter_.shown().size(), 1u);
}

TEST_F(MainFrame, FatalCloseWaitsForARunningDialog) {
    frame->show();
    QDialog dialog(frame);
    QTimer::singleShot(0, [&] {
        {
            std::lock_guard lock(app.m_Engine.GlobalLock());
            app.m_Engine.RaiseFatalError();
        }
        frame->OnTimer();
        Settle();
        EXPECT_TRUE(frame->isVisible());
        dialog.reject();
    });
    dialog.exec();
    frame->OnTimer();
    Settle();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(MainFrame, TimerRunsFromCreationAndNoChildOpensByItself) {
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(ui::HasTimer(frame, shell::MAIN_FRAME_TIMER));
    EXPECT_TRUE(app.m_Engine.IsEventLoggerRunning());
}

TEST_F(MainFrame, LowDiskPostsTheStopToTheCaptureViewWithinTenTicks) {
    QObject view;
    int stops = 0;
    ui::OnMessage(&view, core::WM_COMMAND,
                  [&](ui::WPARAM w, ui::LPARAM) { stops += w == core::ID_DISK_LOW_STOP; });
    app.m_Engine.SetCaptureView(ui::HandleOf(&view));
    frame->SetFreeSpaceQuery([](const std::string&, uint64_t& free) {
        free = 99ull << 20;
        return true;
    });
    app.m_Engine.HdWriter().ArmHdCapture((Folder("tmp") / "hd.tnw").string());
    app.m_Engine.HdWriter().SetHdCapture(true);
    app.m_Engine.SetCaptureState(core::CAPTURE_RUNNING);
    for (int tick = 0; tick < 10; ++tick)
        frame->OnTimer();
    Settle();
    EXPECT_EQ(stops, 1);
    app.m_Engine.HdWriter().SetHdCapture(false);
    app.m_Engine.SetCaptureState(core::CAPTURE_IDLE);
    app.m_Engine.SetCaptureView(nullptr);
}

TEST_F(MainFrame, IdleAdapterClosedThenReopenedByTheTimer) {
    // Only the timer touches the idle count now.
    app.m_Engine.StopCaptureThread();
    app.m_Engine.StopStatisticsThread();
    core::AdapterRecord& adapter = *app.m_Engine.Adapters()[0];
    {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        app.m_Engine.SetIdleReadsForTest(301);
    }
    frame->OnTimer();
    EXPECT_EQ(adapter.handle, nullptr);
    frame->OnTimer();
    EXPECT_NE(adapter.handle, nullptr);
}

// A driver that opens an adapter and then fails at its first use, as one whose receive buffer
// the kernel refuses.
int RefusedFirstUse(AdapterHandleBlock*, DriverLog*) {
    return 0;
}

// Said in a window once, however often the watchdog tries again, and again only after a first
// use worked in between.
TEST_F(MainFrame, AnAdapterThatFailsAtItsFirstUseIsToldOnceUntilOneWorks) {
    app.m_Engine.StopCaptureThread();
    app.m_Engine.StopStatisticsThread();
    core::CaptureLibrary& lib = app.m_Engine.CaptureLibTestSeam();
    const DriverGetLogProc real = lib.m_pfnDriverGetLog;
    core::AdapterRecord& adapter = *app.m_Engine.Adapters()[0];
    const std::string fatal10 = msgbox::MessageText(msgbox::Severity::Fatal, 10);
    for (size_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        lib.m_pfnDriverGetLog = RefusedFirstUse;
        {
            std::lock_guard lock(app.m_Engine.GlobalLock());
            app.m_Engine.SetIdleReadsForTest(core::ADAPTER_IDLE_LIMIT + 1);
        }
        for (int tick = 0; tick < 4; ++tick)
            frame->OnTimer();
        EXPECT_EQ(adapter.handle, nullptr);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>(round, fatal10));
        lib.m_pfnDriverGetLog = real;
        frame->OnTimer();
        EXPECT_NE(adapter.handle, nullptr);
    }
}

// The sheet's OK says so when the adapter chosen cannot be captured on; the choice stands, for a
// start that has what it lacks.
TEST_F(MainFrame, SystemSettingsSayWhenTheChosenAdapterCannotBeCapturedOn) {
    app.m_Engine.StopCaptureThread();
    app.m_Engine.StopStatisticsThread();
    core::CaptureLibrary& lib = app.m_Engine.CaptureLibTestSeam();
    const DriverGetLogProc real = lib.m_pfnDriverGetLog;
    lib.m_pfnDriverGetLog = RefusedFirstUse;
    const struct {
        int chosen;
        std::vector<std::string> shown;
    } cases[] = {
        {1, {msgbox::MessageText(msgbox::Severity::Fatal, 10)}},
        {0, {}},  // the current adapter, open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        presenter_.clear();
        SystemSettings settings = app.m_Engine.CopySettings();
        CSetEnv sheet("System Settings", settings, app.m_Engine);
        sheet.show();
        ASSERT_TRUE(sheet.SetActivePage(0));
        auto* adapters = ui::DlgItem<QComboBox>(*sheet.GetActivePage(), CEnvGeneral::IDC_ADAPTER);
        ASSERT_NE(adapters, nullptr);
        adapters->setCurrentIndex(c.chosen);
        ASSERT_TRUE(sheet.PressOk());
        EXPECT_EQ(ShownTexts(), c.shown);
        EXPECT_STREQ(sheet.GetSettings().Adapter,
                     app.m_Engine.Adapters()[static_cast<size_t>(c.chosen)]->name);
    }
    lib.m_pfnDriverGetLog = real;
    EXPECT_NE(app.m_Engine.Adapters()[0]->handle, nullptr) << "the current adapter stays open";
}

TEST(MainPlacement, FromTheSettings) {
    const QList<QRect> screens{QRect(0, 0, 1024, 768)};
    struct Case {
        const char* window;
        QRect normal;
        bool maximised;
    };
    const Case cases[] = {
        {"", QRect(0, 0, 1024, 768), true},
        {"10,20,810,620,1", QRect(10, 20, 800, 600), false},
        {"10,20,810,620,3", QRect(10, 20, 800, 600), true},
        {"4294967288,4294967288,1032,776,1", QRect(0, 0, 1024, 768), false},
        {"3000,3000,3800,3600,1", QRect(0, 0, 1024, 768), true},
        // Stored on a larger screen: fitted into this one.
        {"0,0,1600,1200,3", QRect(0, 0, 1024, 768), true},
        {"600,400,1400,1000,1", QRect(224, 168, 800, 600), false},
    };
    for (const Case& c : cases) {
        SystemSettings settings;
        ParseWindowPlacement(c.window, settings);
        const shell::MainPlacement placement = shell::PlaceMainWindow(settings, screens);
        EXPECT_EQ(placement.normal, c.normal) << c.window;
        EXPECT_EQ(placement.maximised, c.maximised) << c.window;
    }
    // Two screens side by side: into the one it overlaps most.
    const QList<QRect> two{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)};
    EXPECT_EQ(shell::FitOnScreens(QRect(1100, 900, 800, 600), two), QRect(1100, 424, 800, 600));
    EXPECT_EQ(shell::FitOnScreens(QRect(900, 100, 800, 600), two), QRect(1024, 100, 800, 600));
    EXPECT_EQ(shell::FitOnScreens(QRect(1500, 100, 800, 600), two), QRect(1500, 100, 800, 600));
    SystemSettings stored;
    shell::StorePlacement(QRect(-8, 10, 100, 50), false, stored);
    EXPECT_EQ(static_cast<int32_t>(stored.WindowLeft), -8);
    EXPECT_EQ(stored.WindowRight, 92u);
    EXPECT_EQ(stored.WindowShow, shell::SW_SHOWNORMAL);
}

TEST(SystemSettingsTaken, RestartNoticeOnlyForAdapterOrReceiveBuffer) {
    SystemSettings running;
    std::strcpy(running.Adapter, "first");
    running.RcvBuf = 8192;
    SystemSettings columns = running;
    columns.SysEnv[3] = '0';
    EXPECT_FALSE(shell::SettingsNeedRestart(running, columns));
    SystemSettings adapter = running;
    std::strcpy(adapter.Adapter, "second");
    EXPECT_TRUE(shell::SettingsNeedRestart(running, adapter));
    SystemSettings buffer = running;
    buffer.RcvBuf = 100;
    EXPECT_TRUE(shell::SettingsNeedRestart(running, buffer));
}

TEST_F(MainFrame, HelpTopicsWithoutTheHelpFileSaysItCannotBeOpened) {
    frame->Router().Route(shell::ID_HELP_FINDER);
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 204)});
    EXPECT_TRUE(presenter_.openedTargets().empty());
}

TEST_F(MainFrame, ChildMenusReplaceTheFramesWhileActive) {
    ui::CDocTemplate::Factories factories = PlainFactories();
    QMenu childMenu("&Packet");
    factories.menus = [&](QWidget*) { return std::vector<QMenu*>{&childMenu}; };
    app.SetTemplateFactories(129, factories);
    frame->show();
    app.OpenPanel("Tarnwick");
    ASSERT_EQ(frame->menuBar()->actions().size(), 1);
    EXPECT_EQ(frame->menuBar()->actions()[0]->text(), "&Packet");
    frame->MdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->menuBar()->actions().size(), 6);
}

TEST_F(MainFrame, PlacementOpensAsStored) {
    frame->ShowPlaced();
    EXPECT_TRUE(frame->isMaximized());
    app.m_Engine.ChangeSettings(
        [](SystemSettings& settings) { ParseWindowPlacement("10,40,410,340,1", settings); });
    frame->showNormal();
    frame->ShowPlaced();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), QRect(10, 40, 400, 300));
}

}  // namespace

namespace {

class OpeningDocument : public ui::CDocument {
  public:
    bool OnOpenDocument(const QString& path) override { return path.endsWith("good.tnw"); }
};

// A capture file named on the command line opens in a decoder window; one that cannot be read
// ends the start-up.
class CommandLineFile : public startup_testing::InstalledMachine {};

TEST_F(CommandLineFile, OpensInADecoderWindow) {
    for (const auto& [file, started] :
         {std::pair{"/data/good.tnw", true}, {"/data/bad.tnw", false}}) {
        shell::CQuendleApp app;
        ui::CDocTemplate::Factories factories = shell_testing::PlainFactories();
        factories.document = [] { return new OpeningDocument; };
        app.SetTemplateFactories(129, factories);
        core::CommandLineInfo line = core::ParseCommandLine({"--nosplash", file});
        EXPECT_EQ(app.InitInstance(line), started ? win::TRUE : win::FALSE) << file;
        if (started) {
            ASSERT_EQ(app.m_pMainFrame->MdiArea()->subWindowList().size(), 1);
            EXPECT_EQ(app.m_pMainFrame->MdiArea()->subWindowList()[0]->windowTitle(), "good.tnw");
            EXPECT_EQ(app.m_pRecentFileList->Files(), QStringList{"/data/good.tnw"});
        }
        app.ExitInstance();
    }
}

}  // namespace
