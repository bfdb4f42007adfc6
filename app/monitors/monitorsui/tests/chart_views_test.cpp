#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "chartsui/history_graph.h"
#include "core/charts/history_bars.h"
#include "core/charts/history_report.h"
#include "core/engine/capture_engine.h"
#include "monitorsui/history_report_dlg.h"
#include "monitorsui/history_view.h"
#include "monitorsui/traffic_view.h"
#include "msgbox/message_table.h"
#include "win_testing/build_folder.h"
#include "win_testing/manual_clock.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace monitorsui;
using namespace core::charts;

// Tests run in UTC.
std::chrono::system_clock::time_point At(int year, int month, int day, int h, int m, int s) {
    std::tm fields{};
    fields.tm_year = year - 1900, fields.tm_mon = month - 1, fields.tm_mday = day;
    fields.tm_hour = h, fields.tm_min = m, fields.tm_sec = s;
    return std::chrono::system_clock::from_time_t(timegm(&fields));
}

void SaveScreenshot(QWidget& widget, const char* name) {
    const auto folder = win_testing::BuildFolder() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / name).string())));
}

void Pump() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void MoveOrClick(QWidget& widget, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

class ChartViewsTest : public ::testing::Test {
  protected:
    void Put(int h, int m, int s, uint32_t packets, uint32_t bytes) {
        std::lock_guard lock(engine.GlobalLock());
        engine.TodayHistoryForTest().packets[h * 3600 + m * 60 + s] = packets;
        engine.TodayHistoryForTest().bytes[h * 3600 + m * 60 + s] = bytes;
    }
    void FillMorning() {
        for (int t = 0; t < 11 * 3600; t += 7)
            Put(t / 3600, t / 60 % 60, t % 60, 200 + t % 700, 100000 + t % 900000);
    }

    win_testing::ScriptedPresenter presenter;
    win_testing::ManualClock clock{At(2026, 12, 15, 10, 34, 20)};
    core::CaptureEngine engine;
    const TimeFields start{2026, 12, 15, 9, 0, 0};
};

TEST_F(ChartViewsTest, TrafficInformationTextsBeforeTheFirstSampleAndWithRates) {
    CTrafficView view(engine, start);
    EXPECT_EQ(view.Timer().interval(), 1000);
    EXPECT_EQ(view.Text(IDC_TRAFFIC_AVG_PACKETS), "0");
    view.OnTimer();
    EXPECT_EQ(view.Text(IDC_TRAFFIC_AVG_PACKETS), "0");
    EXPECT_EQ(view.Text(IDC_TRAFFIC_AVG_KBYTES), "0");
    EXPECT_EQ(view.Text(IDC_TRAFFIC_PACKETS_MAX_TIME), "[ 00/00/0000 00:00:00 ]");
    EXPECT_EQ(view.Text(IDC_TRAFFIC_KBYTES_MAX_TIME), "[ 00/00/0000 00:00:00 ]");
    EXPECT_EQ(view.Text(IDC_TRAFFIC_PACKETS_NOW), "[ 12/15/2026 10:34:20 ]");
    EXPECT_EQ(view.Text(IDC_TRAFFIC_KBYTES_PERIOD),
              "[ 12/15/2026 09:00:00 - 12/15/2026 10:34:20 ]");

    struct Rate {
        uint32_t packets, bytes;
        const char *packetsText, *kbytesText;
    };
    const Rate rates[] = {{1234567, 1537, "1,234,567", "2"}, {0, 1536, "0", "1"}};
    for (const Rate& r : rates) {
        {
            std::lock_guard lock(engine.GlobalLock());
            engine.RatesForTest().receivedPacketsPerSec = r.packets;
            engine.RatesForTest().receivedBytesPerSec = r.bytes;
        }
        view.OnTimer();
        EXPECT_EQ(view.Text(IDC_TRAFFIC_CUR_PACKETS), r.packetsText);
        EXPECT_EQ(view.Text(IDC_TRAFFIC_CUR_KBYTES), r.kbytesText);
    }

    {
        std::lock_guard lock(engine.GlobalLock());
        core::CTrafficHistory& h = engine.TodayHistoryForTest();
        for (uint32_t i = 0; i < core::HISTORY_RING_SIZE; ++i) {
            h.packetsRing[i] = 300 + (i * 37) % 500;
            h.bytesRing[i] = 200000 + (i * 7919) % 600000;
        }
        h.packetsRingPos = h.bytesRingPos = 17;
    }
    view.OnTimer();
    SaveScreenshot(view, "traffic_information.png");
}

TEST_F(ChartViewsTest, TrafficHistoryEmptyDayAndSearch) {
    CHistoryView view(engine);
    EXPECT_EQ(view.Timer().interval(), 1000);
    EXPECT_EQ(view.Text(IDC_HISTORY_DATE), "Date    12/15/2026");
    EXPECT_EQ(view.Text(IDC_HISTORY_MAX), "Max Value 0 [ 00:00:00 ]");
    EXPECT_EQ(view.Text(IDC_HISTORY_AVERAGE), "Average Value 0");
    EXPECT_EQ(view.Text(IDC_HISTORY_POINT), "Point  0 [ 00:00:00 ]");
    EXPECT_EQ(view.Text(IDC_HISTORY_SEARCH_VALUE), "500");
    EXPECT_FALSE(view.ScrollBar()->isVisibleTo(&view));

    view.findChild<QSpinBox*>(QString::number(IDC_HISTORY_SEARCH_VALUE))->setValue(0);
    view.OnSearchFirst();
    Pump();
    EXPECT_EQ(view.Text(IDC_HISTORY_UNIT), "Time Unit [Second]");
    EXPECT_EQ(view.Text(IDC_HISTORY_POINT), "Point 0 [ 00:00:00 ]");
    view.OnSearchNext();
    Pump();
    EXPECT_EQ(view.Text(IDC_HISTORY_POINT), "Point 0 [ 00:00:01 ]");
}

TEST_F(ChartViewsTest, TrafficHistoryDrillsDownFromTheHoveredMinute) {
    FillMorning();
    Put(10, 34, 0, 4000, 2048);
    CHistoryView view(engine);
    view.show();
    SaveScreenshot(view, "traffic_history_hour.png");
    view.OnMode(HISTORY_KBYTES);
    EXPECT_EQ(view.Text(IDC_HISTORY_GROUP), "Kbytes/Sec");
    SaveScreenshot(view, "traffic_history_hour_kbytes.png");
    view.OnMode(HISTORY_PACKETS);

    view.OnUnitForward();
    EXPECT_EQ(view.ScrollBar()->maximum(), HISTORY_MINUTE_SCROLL_MAX);
    view.OnHScroll(SB_THUMBTRACK, 63);
    EXPECT_EQ(view.ScrollBar()->value(), 63);
    SaveScreenshot(view, "traffic_history_minute.png");

    chartsui::CHistoryGraph& graph = *view.Graph();
    const ChartRect plot = graph.Layout().plot;
    const BarArea fifth = BarAreaOf(plot, 60, 4, graph.Bars().values[4], graph.FullScale());
    const QPoint at(int((fifth.left + fifth.right) / 2), fifth.bottom - 1);
    MoveOrClick(graph, QEvent::MouseMove, at);
    Pump();
    const std::string average = std::to_string(graph.Bars().values[4]);
    EXPECT_EQ(view.Text(IDC_HISTORY_POINT).toStdString(), "Point " + average + " [ 10:34:00 ]");
    MoveOrClick(graph, QEvent::MouseButtonPress, at);
    MoveOrClick(graph, QEvent::MouseButtonRelease, at);
    Pump();
    EXPECT_EQ(view.Text(IDC_HISTORY_UNIT), "Time Unit [Second]");
    EXPECT_EQ(view.ScrollBar()->maximum(), HISTORY_SECOND_SCROLL_MAX);
    EXPECT_EQ(view.ScrollBar()->value(), 10 * 360 + 34 * 6);
    EXPECT_EQ(graph.Bars().values[0], 4000u);
    SaveScreenshot(view, "traffic_history_second.png");
}

TEST_F(ChartViewsTest, TrafficHistoryCurrentLateInTheDayAndMidnight) {
    Put(23, 59, 45, 9, 0);
    clock.set(At(2026, 12, 15, 23, 59, 30));
    CHistoryView view(engine);
    view.OnCurrent();
    EXPECT_EQ(view.Graph()->Bars().values[15], 9u);
    EXPECT_EQ(view.Graph()->Bars().values[59], 0u);
    view.OnHistoryPoint(40);
    EXPECT_EQ(view.Text(IDC_HISTORY_POINT), "Point 0 [ 00:00:10 ]");

    clock.set(At(2026, 12, 16, 0, 0, 1));
    view.OnTimer();
    EXPECT_EQ(view.Rules().State().startHour, 0);
    EXPECT_EQ(view.Rules().State().startMinute, 0);
    EXPECT_EQ(view.ScrollBar()->value(), 0);
    EXPECT_EQ(view.Text(IDC_HISTORY_POINT), "Point  0 [ 00:00:00 ]");
    EXPECT_EQ(view.Text(IDC_HISTORY_DATE), "Date    12/16/2026");
}

TEST_F(ChartViewsTest, TrafficHistoryAFailedLoadLeavesTheDisplay) {
    win_testing::TempDir dir;
    engine.ChangeSettings(
        [&](SystemSettings& settings) { settings.InstallDir = dir.path().string(); });
    std::filesystem::create_directories(dir.path() / "log" / "20261214.trf");
    Put(8, 0, 0, 77, 0);
    CHistoryView view(engine);
    view.OnUnitForward();
    const QString max = view.Text(IDC_HISTORY_MAX);
    EXPECT_FALSE(view.ShowDayLog("20261214.trf"));
    EXPECT_EQ(presenter.shown().back().text, msgbox::MessageText(msgbox::Severity::Fatal, 14));
    EXPECT_TRUE(view.ShowsToday());
    EXPECT_EQ(view.Text(IDC_HISTORY_MAX), max);
    EXPECT_EQ(view.Text(IDC_HISTORY_UNIT), "Time Unit [Minute]");

    core::CTrafficHistory stored;
    stored.ClearDay();
    stored.packets[3600] = 5;
    ASSERT_EQ(stored.Save("20261213.trf", dir.path().string()), 1);
    ASSERT_TRUE(view.ShowDayLog("20261213.trf"));
    EXPECT_FALSE(view.ShowsToday());
    EXPECT_EQ(view.Text(IDC_HISTORY_DATE), "Date    12/13/2026");
    EXPECT_EQ(view.Text(IDC_HISTORY_MAX), "Max Value 5 [ 01:00:00 ]");
    EXPECT_EQ(view.Text(IDC_HISTORY_UNIT), "Time Unit [Hour]");
    view.OnTimer();  // a stored day stays as it is
    EXPECT_EQ(view.Text(IDC_HISTORY_DATE), "Date    12/13/2026");
    view.OnCurrent();
    EXPECT_TRUE(view.ShowsToday());
    EXPECT_EQ(view.Text(IDC_HISTORY_MAX), "Max Value 77 [ 08:00:00 ]");
}

TEST_F(ChartViewsTest, ReportPaintsTheRowsInViewPagesAndExports) {
    FillMorning();
    Put(12, 0, 0, 1234, 2048);
    core::CTrafficHistory store;
    core::charts::CopyTodayHistory(engine, store);
    CHistoryReportDlg report(store);
    EXPECT_EQ(report.windowTitle(), "Report");
    EXPECT_EQ(report.Table()->Rows(), REPORT_FIRST_ROWS);
    report.show();
    SaveScreenshot(report, "history_report.png");
    const int rows = report.Table()->Rows();
    ASSERT_GT(rows, 0);
    report.OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(report.ScrollBar()->value(), std::max(1, rows / 10));
    EXPECT_EQ(report.Table()->FirstSecond(), std::max(1, rows / 10) * 10);
    report.OnVScroll(SB_THUMBTRACK, 12 * 360);
    EXPECT_EQ(report.Table()->FirstSecond(), 12 * 3600);
    SaveScreenshot(report, "history_report_noon.png");

    win_testing::TempDir dir;
    const std::filesystem::path path = dir.path() / "day.csv";
    presenter.queueFile(path.string());
    report.OnExport();
    std::ifstream file(path, std::ios::binary);
    std::string line;
    int lines = 0;
    bool noon = false;
    while (std::getline(file, line)) {
        ++lines;
        noon = noon || line == "12:00:00,1234,2\r";
    }
    EXPECT_EQ(lines, 86401);
    EXPECT_TRUE(noon);
}

}  // namespace
