#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/engine/capture_engine.h"
#include "monitorsui/event_view.h"
#include "monitorsui/station_view.h"
#include "ui/messages.h"
#include "ui/window_handle.h"
#include "win_testing/build_folder.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

class NoPoster : public core::MessagePoster {
  public:
    bool Post(win::HWND, win::UINT, core::MessageWParam, core::MessageLParam) override {
        return true;
    }
};

void SaveScreenshot(QWidget& widget, const char* name) {
    const auto folder = win_testing::BuildFolder() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / name).string())));
}

void AddStation(core::CaptureEngine& engine, uint8_t last, uint64_t sent) {
    const uint8_t mac[6] = {0x00, 0x0A, 0x0B, 0x0C, 0x0D, last};
    int isNew = 0;
    core::StationRecord* record = engine.FindOrAddStation(mac, isNew);
    ASSERT_NE(record, nullptr);
    std::lock_guard lock(engine.GlobalLock());
    record->framesSent = sent;
    record->bytesSent = sent * 100;
    record->txStart = {2026, 12, 15, 10, 0, last};
    record->ipv4[0] = 192, record->ipv4[1] = 0, record->ipv4[2] = 2, record->ipv4[3] = last;
}

QString Cell(QTableView& view, int row, int column) {
    return view.model()->index(row, column).data().toString();
}

void Pump() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class MonitorViewsTest : public ::testing::Test {
  protected:
    NoPoster poster;
    core::CaptureEngine engine{&poster};
};

TEST_F(MonitorViewsTest, StationListFillsSortsAndFollowsNewStations) {
    AddStation(engine, 1, 30);
    AddStation(engine, 2, 10);
    monitorsui::CStationView view(engine);
    ASSERT_EQ(view.RowCount(), 2);
    // Column 0 starts descending.
    EXPECT_EQ(Cell(view, 0, 0), "000A0B0C0D02");
    EXPECT_EQ(Cell(view, 0, 7), "10 (25.00%)");
    EXPECT_EQ(monitorsui::StationsPaneText(engine), "Stations 2");

    view.OnColumnClick(7);  // ascending by the counter
    EXPECT_EQ(Cell(view, 0, 7), "10 (25.00%)");
    view.OnColumnClick(7);
    EXPECT_EQ(Cell(view, 0, 7), "30 (75.00%)");

    // Announced stations are picked up once, however many messages arrive.
    AddStation(engine, 3, 60);
    const win::HWND handle = engine.StationView();
    ASSERT_EQ(handle, ui::HandleOf(&view));
    for (int i = 0; i < 3; ++i)
        ui::PostMessage(handle, core::WM_STATION_ADD, 0, 3);
    Pump();
    ASSERT_EQ(view.RowCount(), 3);
    EXPECT_EQ(Cell(view, 2, 7), "60 (60.00%)");

    view.resize(900, 200);
    view.show();
    SaveScreenshot(view, "station_information.png");

    view.OnReset();
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_EQ(monitorsui::StationsPaneText(engine), "Stations 0");
    // A message for a station Reset freed shows nothing; traffic refills the list.
    ui::PostMessage(handle, core::WM_STATION_ADD, 0, 3);
    Pump();
    EXPECT_EQ(view.RowCount(), 0);
    AddStation(engine, 1, 5);
    ui::PostMessage(handle, core::WM_STATION_ADD, 0, 4);
    Pump();
    EXPECT_EQ(view.RowCount(), 1);
}

// Passes the engine's messages on to the windows, as the program does.
class WindowPoster : public core::MessagePoster {
  public:
    bool Post(win::HWND window, win::UINT message, core::MessageWParam wParam,
              core::MessageLParam lParam) override {
        ++posted;
        return ui::PostMessage(window, message, wParam, lParam);
    }
    int posted = 0;
};

TEST(MonitorViewsNoticeTest, TakingEachNoticeLetsTheNextNewStationsBeAnnounced) {
    WindowPoster poster;
    core::CaptureEngine engine{&poster};
    monitorsui::CStationView view(engine);
    AddStation(engine, 1, 10);
    AddStation(engine, 2, 10);  // covered by the notice still queued
    EXPECT_EQ(poster.posted, 1);
    Pump();
    EXPECT_EQ(view.RowCount(), 2);
    AddStation(engine, 3, 10);
    Pump();
    EXPECT_EQ(poster.posted, 2);
    EXPECT_EQ(view.RowCount(), 3);
}

TEST_F(MonitorViewsTest, RefreshTakesFreshCountersAndTheViewUnregisters) {
    AddStation(engine, 1, 30);
    {
        monitorsui::CStationView view(engine);
        AddStation(engine, 1, 40);  // the same station, new counter
        // "(100.00%)" fills its 9 characters.
        EXPECT_EQ(Cell(view, 0, 7), "30(100.00%)");
        view.RefreshAll();
        EXPECT_EQ(Cell(view, 0, 7), "40(100.00%)");
    }
    EXPECT_EQ(engine.StationView(), nullptr);
}

TEST_F(MonitorViewsTest, StationExportWritesTheChosenLayout) {
    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    AddStation(engine, 1, 1234);
    const auto path = dir.path() / "stations.CSV";
    presenter.queueFile(path.string());
    ASSERT_EQ(monitorsui::ExportStations(engine), 1);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().substr(0, 24), "MAC Address,IP Address,I");
    EXPECT_NE(text.str().find("\r\n000A0B0C0D01,192.0.2.1,-----------,"), std::string::npos);
    EXPECT_NE(text.str().find(",1234,100.00,"), std::string::npos);
    ASSERT_EQ(presenter.fileDialogs().size(), 1u);
    EXPECT_EQ(presenter.fileDialogs()[0].defaultExtension, "prn");
}

TEST_F(MonitorViewsTest, EventLogShowsTheLogAndKeepsInStepWithIt) {
    for (int i = 0; i < 5; ++i)
        engine.Log().Append({4, 1765792800 + i, i + 1, 0x1000}, 3);
    monitorsui::CEventView view(engine);
    ASSERT_EQ(view.RowCount(), 3);  // the last three, oldest first
    EXPECT_EQ(Cell(view, 0, 3), "3");
    EXPECT_EQ(Cell(view, 0, 2), "Time Event");

    const core::EventLog::Added added = engine.Log().Append({12, 1765792900, 1234, 0x7777}, 3);
    ui::PostMessage(engine.EventView(), core::WM_EVENT_LOG, added.dropped, added.id);
    Pump();
    ASSERT_EQ(view.RowCount(), 3);
    EXPECT_EQ(Cell(view, 2, 0), "Undefined");
    EXPECT_EQ(Cell(view, 2, 2), "Undefined Event");
    EXPECT_EQ(Cell(view, 2, 3), "1,234");

    view.resize(480, 160);
    view.show();
    SaveScreenshot(view, "event_log.png");

    view.OnClearEventLogs();
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_EQ(engine.Log().size(), 0u);
    // A message about a cleared record shows nothing; later events start at row 1.
    ui::PostMessage(engine.EventView(), core::WM_EVENT_LOG, 0, added.id);
    Pump();
    EXPECT_EQ(view.RowCount(), 0);
    engine.Log().Append({1, 1765793000, 1, 0x3000}, 3);
    view.OnEventLog();
    ASSERT_EQ(view.RowCount(), 1);
    EXPECT_EQ(Cell(view, 0, 2), "CRC Errors Event");
}

}  // namespace
