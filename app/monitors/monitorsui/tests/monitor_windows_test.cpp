#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "core_testing/installed_machine.h"
#include "drivers/testing.h"
#include "monitors/monitor_frames.h"
#include "monitorsui/event_view.h"
#include "monitorsui/monitor_windows.h"
#include "monitorsui/station_view.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/session.h"
#include "shell/shell_ids.h"
#include "ui/window_handle.h"
#include "ui/window_timers.h"
#include "win_testing/build_folder.h"

namespace {

// A frame from 02:00:00:00:00:<from> (192.0.2.<from>) to 02:00:00:00:00:<to>.
std::vector<uint8_t> UdpFrame(uint8_t from, uint8_t to) {
    std::vector<uint8_t> frame(60, 0);
    const uint8_t header[] = {2,  0, 0, 0, 0, to, 2,  0, 0, 0,   0, from, 0x08, 0x00, 0x45, 0, 0,
                              46, 0, 0, 0, 0, 64, 17, 0, 0, 192, 0, 2,    from, 192,  0,    2, to};
    std::copy(std::begin(header), std::end(header), frame.begin());
    return frame;
}

void InjectOnEveryAdapter(const std::vector<uint8_t>& frame) {
    for (size_t adapter = 0; adapter < drivers::testing::AdapterCount(); ++adapter)
        drivers::testing::InjectFrame(adapter, frame);
}

// Runs the event loop until `done`, for at most fifteen seconds: a loaded machine hands the
// capture and the timers their turn late.
bool SettleUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void Settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString Cell(QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// The running program on a set-up machine with the monitor windows registered.
class MonitorWindows : public startup_testing::InstalledMachine {
  protected:
    void SetUp() override {
        monitorsui::RegisterMonitorWindows(app);
        core::CommandLineInfo line;
        line.splash = false;
        ASSERT_EQ(app.InitInstance(line), win::TRUE);
        frame = app.m_pMainFrame;
        frame->showNormal();
        frame->setGeometry(0, 0, 1400, 900);
        Settle(50);
    }
    void TearDown() override {
        app.ExitInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int Children() const { return static_cast<int>(frame->MdiArea()->subWindowList().size()); }
    template <typename Wnd>
    Wnd* ViewOf(ui::CChildFrame* child) const {
        return child ? dynamic_cast<Wnd*>(child->GetActiveView()) : nullptr;
    }
    void SaveScreenshot(const char* name) {
        const auto folder = win_testing::BuildFolder() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(frame->grab().save(QString::fromStdString((folder / name).string())));
    }
    QRect Expected(const monitors::FramePlace& p) const {
        return QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
    }

    shell::WindowPoster poster;
    shell::CQuendleApp app{&poster};
    shell::CMainFrame* frame = nullptr;
};

TEST_F(MonitorWindows, StationInformationOpensOnceAndFollowsTheSegment) {
    ASSERT_TRUE(frame->Router().Query(shell::ID_STATION_INFORMATION).enabled());
    ASSERT_TRUE(frame->Router().Route(shell::ID_STATION_INFORMATION));
    ASSERT_TRUE(app.m_pStationFrame);
    auto* child = dynamic_cast<monitorsui::CStationFrm*>(app.m_pStationFrame.data());
    ASSERT_NE(child, nullptr);
    auto* wnd = ViewOf<monitorsui::CStationWnd>(child);
    ASSERT_NE(wnd, nullptr);
    const QSize client = frame->MdiArea()->viewport()->size();
    EXPECT_EQ(child->geometry(),
              Expected(monitors::StationFramePlacement(client.width(), client.height())));
    EXPECT_EQ(app.m_Engine.StationView(), ui::HandleOf(wnd->List()));
    EXPECT_EQ(wnd->List()->RowCount(), 0);
    EXPECT_EQ(child->StationsPane()->text(), "Stations 0");
    EXPECT_GE(child->StationsPane()->minimumWidth(),
              child->StationsPane()->fontMetrics().horizontalAdvance("Stations 99999"));
    EXPECT_EQ(frame->menuBar()->actions().front()->menu()->actions().front()->text(), "&Export");

    frame->Router().Route(shell::ID_STATION_INFORMATION);
    EXPECT_EQ(Children(), 1);

    InjectOnEveryAdapter(UdpFrame(1, 2));
    ASSERT_TRUE(SettleUntil([&] { return wnd->List()->RowCount() == 2; }));
    EXPECT_TRUE(SettleUntil([&] { return child->StationsPane()->text() == "Stations 2"; }));

    // Only the timer refreshes counters of stations already shown.
    auto* timer = child->findChild<QTimer*>("tw_timer_256");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), monitors::STATION_TIMER_PERIOD);
    int sender = -1;
    for (int row = 0; row < 2; ++row)
        if (Cell(wnd->List(), row, 1) == "192.0.2.1")
            sender = row;
    ASSERT_GE(sender, 0);
    const QString before = Cell(wnd->List(), sender, 7);
    timer->start();  // a full period from here, however slow the machine
    InjectOnEveryAdapter(UdpFrame(1, 2));
    Settle(100);
    EXPECT_EQ(Cell(wnd->List(), sender, 7), before);
    timer->setInterval(20);
    EXPECT_TRUE(SettleUntil([&] { return Cell(wnd->List(), sender, 7) != before; }));
    timer->setInterval(monitors::STATION_TIMER_PERIOD);
    SaveScreenshot("station_window.png");

    win_testing::TempDir dir;
    const auto path = dir.path() / "stations.txt";
    presenter_.queueFile(path.string());
    EXPECT_TRUE(frame->Router().Route(monitors::ID_STATION_EXPORT));
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text.rfind("MAC Address\t", 0), 0u);
    EXPECT_NE(text.find("\r\n020000000001\t192.0.2.1\t"), std::string::npos);

    EXPECT_TRUE(frame->Router().Route(monitors::ID_STATION_RESET));
    EXPECT_EQ(wnd->List()->RowCount(), 0);
    InjectOnEveryAdapter(UdpFrame(3, 2));
    EXPECT_TRUE(SettleUntil([&] { return wnd->List()->RowCount() == 2; }));

    child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app.m_pStationFrame);
    EXPECT_EQ(app.m_Engine.StationView(), nullptr);
    EXPECT_EQ(frame->menuBar()->actions().front()->text(), "&File");
}

TEST_F(MonitorWindows, EventLogShowsTheLogAndClearsItFromItsToolbar) {
    const unsigned eventNum = app.m_Engine.CopySettings().EventNum;
    for (int i = 0; i < 3; ++i)
        app.m_Engine.Log().Append({4, 1765792800 + i, i + 1, 0x1000}, eventNum);
    ASSERT_TRUE(frame->Router().Route(shell::ID_EVENT_LOG));
    frame->Router().Route(shell::ID_EVENT_LOG);
    EXPECT_EQ(Children(), 1);
    ASSERT_TRUE(app.m_pEventFrame);
    auto* child = dynamic_cast<monitorsui::CEventFrm*>(app.m_pEventFrame.data());
    ASSERT_NE(child, nullptr);
    auto* wnd = ViewOf<monitorsui::CEventWnd>(child);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(child->windowTitle(), "Event Log");
    const QSize client = frame->MdiArea()->viewport()->size();
    EXPECT_EQ(child->geometry(),
              Expected(monitors::EventFramePlacement(client.width(), client.height())));
    EXPECT_EQ(wnd->List()->RowCount(), 3);

    const core::EventLog::Added added =
        app.m_Engine.Log().Append({2, 1765792900, 1234, 0x2504}, eventNum);
    ui::PostMessage(app.m_Engine.EventView(), core::WM_EVENT_LOG, added.dropped, added.id);
    ASSERT_TRUE(SettleUntil([&] { return wnd->List()->RowCount() == 4; }));
    EXPECT_EQ(Cell(wnd->List(), 3, 2), "Errors Event");
    EXPECT_EQ(Cell(wnd->List(), 3, 3), "1,234");

    QStringList menus;
    for (QAction* menu : frame->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Event", "&Monitor", "&Configuration",
                                  "&Window", "&Help"}));
    // Cancel in the settings dialog leaves the configuration as it was, byte for byte.
    const EventInfo before = app.m_Engine.CopyEventInfo(core::EVENT_CONFIG);
    QString caption;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            caption = dialog->windowTitle();
            dialog->reject();
        }
    });
    EXPECT_TRUE(frame->Router().Route(monitors::ID_SET_EVENT_SETTINGS));
    EXPECT_EQ(caption, "Event Configuration");
    const EventInfo after = app.m_Engine.CopyEventInfo(core::EVENT_CONFIG);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

    QToolBar* bar = child->ToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(ui::CommandIdOf(bar->actions()[0]), unsigned(monitors::ID_SET_EVENT_SETTINGS));
    EXPECT_FALSE(bar->actions()[0]->icon().isNull());
    SaveScreenshot("event_window.png");

    // The toolbar serves its own window, also while another is active.
    frame->Router().Route(shell::ID_STATION_INFORMATION);
    ASSERT_EQ(Children(), 2);
    bar->actions()[1]->trigger();
    EXPECT_EQ(wnd->List()->RowCount(), 0);
    EXPECT_EQ(app.m_Engine.Log().size(), 0u);
    ui::PostMessage(app.m_Engine.EventView(), core::WM_EVENT_LOG, 0, added.id);
    Settle(50);
    EXPECT_EQ(wnd->List()->RowCount(), 0);
}

}  // namespace
