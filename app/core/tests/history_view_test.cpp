#include "core/charts/history_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/charts/history_report.h"
#include "msgbox/message_table.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace core::charts;

constexpr TimeFields kMorning{2026, 5, 6, 9, 0, 0};

class HistoryViewTest : public ::testing::Test {
  protected:
    HistoryViewTest() { store.ClearDay(); }
    void Put(int h, int m, int s, uint32_t packets, uint32_t bytes = 0) {
        store.packets[h * 3600 + m * 60 + s] = packets;
        store.bytes[h * 3600 + m * 60 + s] = bytes;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& box : presenter.shown())
            texts.push_back(box.text);
        return texts;
    }

    win_testing::ScriptedPresenter presenter;
    core::CTrafficHistory store;
    HistoryView view{kMorning};
};

TEST_F(HistoryViewTest, EmptyDayStatistics) {
    const DayStatistics stats = ComputeDayStats(store);
    EXPECT_EQ(view.MaxText(stats), "Max Value 0 [ 00:00:00 ]");
    EXPECT_EQ(view.AverageText(stats), "Average Value 0");
    EXPECT_EQ(ResetPointText(), "Point  0 [ 00:00:00 ]");
    EXPECT_EQ(DateLine(kMorning), "Date    05/06/2026");

    Put(1, 2, 3, 864000, 2048 * 86400);
    Put(5, 0, 0, 864000);
    view.SetMode(HISTORY_KBYTES);
    const DayStatistics busy = ComputeDayStats(store);
    EXPECT_EQ(busy.maxPacketsSecond, 3723);
    EXPECT_EQ(view.MaxText(busy), "Max Value 172,800 [ 01:02:03 ]");
    EXPECT_EQ(view.AverageText(busy), "Average Value 2");
    EXPECT_STREQ(view.GroupTitle(), "Kbytes/Sec");
}

TEST_F(HistoryViewTest, SearchFindsFromTheStartThenStepsAndEndsWithNoMatch) {
    EXPECT_EQ(view.Search("0", true, store), 0);
    EXPECT_EQ(view.SearchPosition(), 0);
    EXPECT_EQ(view.Search("0", false, store), 1);
    EXPECT_EQ(view.State().unit, HISTORY_SECOND);

    Put(23, 59, 59, 5009);
    Put(12, 30, 15, 600);
    EXPECT_EQ(view.Search("500", true, store), 15);
    EXPECT_EQ(view.State().startHour, 12);
    EXPECT_EQ(view.State().startMinute, 30);
    EXPECT_EQ(view.State().startSecond, 0);
    EXPECT_EQ(view.Search("50099", false, store), 59);  // four characters: 5009
    EXPECT_EQ(view.SearchPosition(), 86399);
    EXPECT_FALSE(view.Search("500", false, store));
    EXPECT_EQ(Shown(),
              std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Warning, 1401)});
}

TEST_F(HistoryViewTest, MinuteBarsDrillDownToTheClickedMinute) {
    Put(10, 34, 0, 60);
    view.UnitForward();
    EXPECT_EQ(view.UnitText(), "Time Unit [Minute]");
    view.Scroll(SB_THUMBTRACK, 63);  // 10:30
    EXPECT_EQ(view.State().startHour, 10);
    EXPECT_EQ(view.State().startMinute, 30);
    EXPECT_EQ(view.PointText(4, store), "Point 1 [ 10:34:00 ]");
    view.Select(4);
    EXPECT_EQ(view.State().unit, HISTORY_SECOND);
    EXPECT_EQ(view.ScrollPosition(), 10 * 360 + 34 * 6);
    EXPECT_EQ(view.PointText(0, store), "Point 60 [ 10:34:00 ]");
    EXPECT_EQ(FillBars(view.State(), store).values[0], 60u);
}

TEST_F(HistoryViewTest, ScrollStepsAndRanges) {
    view.UnitBack();  // hour -> second
    EXPECT_EQ(view.ScrollMax(), 8634);
    struct Step {
        int code, thumb, expected;
    };
    const Step steps[] = {{SB_LINELEFT, 0, 0},         {SB_PAGERIGHT, 0, 6},
                          {SB_PAGELEFT, 0, 0},         {SB_THUMBPOSITION, 9000, 8634},
                          {SB_PAGERIGHT, 0, 8634},     {SB_LINERIGHT, 0, 8634},
                          {SB_THUMBTRACK, 8630, 8630}, {SB_PAGERIGHT, 0, 8634}};
    for (const Step& s : steps) {
        view.Scroll(s.code, s.thumb);
        EXPECT_EQ(view.ScrollPosition(), s.expected) << s.code;
    }
    EXPECT_EQ(view.State().startHour, 23);
    EXPECT_EQ(view.State().startMinute, 59);
    EXPECT_EQ(view.State().startSecond, 0);
    view.UnitBack();
    EXPECT_EQ(view.ScrollMax(), 138);
}

TEST_F(HistoryViewTest, CurrentLateInTheDayAndMidnight) {
    Put(23, 59, 45, 9);
    view.ShowCurrent({2026, 5, 6, 23, 59, 30});
    const HistoryBars bars = FillBars(view.State(), store);
    EXPECT_EQ(bars.values[15], 9u);
    EXPECT_EQ(bars.values[59], 0u);
    EXPECT_EQ(view.PointText(40, store), "Point 0 [ 00:00:10 ]");

    EXPECT_FALSE(view.Tick({2026, 5, 6, 23, 59, 59}));
    EXPECT_TRUE(view.Tick({2026, 5, 7, 0, 0, 0}));
    EXPECT_EQ(view.State().startHour, 0);
    EXPECT_EQ(view.State().startSecond, 0);
    EXPECT_EQ(view.ScrollPosition(), 0);
    EXPECT_FALSE(view.Tick({2026, 5, 7, 0, 0, 1}));
}

TEST_F(HistoryViewTest, AFailedLoadReturnsNoStore) {
    win_testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "log" / "20260101.trf");
    EXPECT_EQ(LoadDayLog("20260101.trf", dir.path().string()), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Fatal, 14)});
    EXPECT_NE(LoadDayLog("20260102.trf", dir.path().string()), nullptr);  // missing: empty day
}

TEST(HistoryReport, PagesStepByTheRowsShownWithinTheRange) {
    struct Case {
        int position, code, rows, expected;
    };
    const Case cases[] = {{100, SB_PAGEDOWN, 30, 103},  {100, SB_PAGEUP, 30, 97},
                          {1, SB_PAGEUP, 30, 0},        {8638, SB_PAGEDOWN, 30, 8639},
                          {5, SB_PAGEDOWN, 4, 6},       {0, SB_LINEUP, 30, 0},
                          {8639, SB_LINEDOWN, 30, 8639}};
    for (const Case& c : cases)
        EXPECT_EQ(ReportScroll(c.position, c.code, 0, c.rows), c.expected) << c.position;
    EXPECT_EQ(ReportFirstSecond(8639), 23 * 3600 + 59 * 60 + 50);

    core::CTrafficHistory store;
    store.ClearDay();
    const auto rows = ReportRows(store, ReportFirstSecond(8639), 22);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.back().time, "23:59:59");
}

TEST(HistoryReport, ExportLinesInEveryLayoutReplaceTheFileWhole) {
    EXPECT_EQ(ReportLine(REPORT_TAB, 43200, 1234, 2048), "12:00:00\t1,234\t2");
    EXPECT_EQ(ReportLine(REPORT_COMMA, 43200, 1234, 2048), "12:00:00,1234,2");
    EXPECT_EQ(ReportLine(REPORT_FIXED, 43200, 1234, 2048),
              "12:00:00    "
              "     1,234"
              "    "
              "         2");
    EXPECT_EQ(ReportTitleLine(REPORT_FIXED), "Time       Packets/Sec    Kbytes/Sec");
    EXPECT_EQ(ReportLayoutOf("a/b.Prn"), REPORT_FIXED);
    EXPECT_EQ(ReportLayoutOf("b.csv"), REPORT_COMMA);
    EXPECT_EQ(ReportLayoutOf("b.txt"), REPORT_TAB);

    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    core::CTrafficHistory store;
    store.ClearDay();
    store.packets[43200] = 1234;
    store.bytes[43200] = 2048;
    const std::string path = (dir.path() / "day.csv").string();
    { std::ofstream(path) << "old"; }
    presenter.queueFile(path);
    ASSERT_EQ(RunReportExport(store), 1);
    EXPECT_EQ(presenter.fileDialogs().at(0).defaultExtension, "prn");

    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 86401u);
    EXPECT_EQ(lines[0], "Time,Packets/Sec,Kbytes/Sec");
    EXPECT_EQ(lines[43201], "12:00:00,1234,2");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A target that cannot be replaced keeps what it held.
    const std::filesystem::path blocked = dir.path() / "blocked.txt";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_EQ(ExportHistoryReport(blocked.string(), {}, {}), 0);
    EXPECT_TRUE(std::filesystem::exists(blocked / "inside"));
    EXPECT_EQ(presenter.shown().size(), 1u);
}

}  // namespace
