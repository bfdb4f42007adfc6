#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <cmath>
#include <filesystem>
#include <vector>

#include "chartsui/chart_colours.h"
#include "chartsui/history_graph.h"
#include "chartsui/pie_chart.h"
#include "chartsui/traffic_graph.h"
#include "ui/window_handle.h"
#include "win_testing/build_folder.h"

namespace {

using namespace core::charts;
using chartsui::FromColorRef;

QImage Render(QWidget& widget, const char* screenshot) {
    const QImage image = widget.grab().toImage();
    const auto folder = win_testing::BuildFolder() / "screenshots";
    std::filesystem::create_directories(folder);
    image.save(QString::fromStdString((folder / screenshot).string()));
    return image;
}

QRgb Pixel(const QImage& image, ChartPoint p) {
    return image.pixel(p.x, p.y) & 0xFFFFFF;
}

QRgb Rgb(uint32_t colorRef) {
    return FromColorRef(colorRef).rgb() & 0xFFFFFF;
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(PieChartControl, DrawsFromStraightUpInAscendingSharesAndKeepsThemOnZeroValues) {
    QStandardItemModel list(4, 3);
    chartsui::CPieChart pie;
    pie.resize(200, 200);
    const uint64_t values[] = {50, 25, 15, 10};
    ASSERT_TRUE(pie.SetValues(&list, values, 4));
    EXPECT_EQ(list.index(0, 1).data().toString(), "50");
    EXPECT_EQ(list.index(3, 2).data().toString(), "10.00%");

    const QImage image = Render(pie, "pie_chart.png");
    const ChartRect square = PieSquare({0, 0, 200, 200});
    const double cx = (square.left + square.right) / 2.0, cy = (square.top + square.bottom) / 2.0;
    const double r = square.Width() / 4.0;
    struct Middle {
        double degrees;  // counter-clockwise from three o'clock
        uint32_t colour;
    };
    // 10 % from 90 to 126, 15 % to 180, 25 % to 270, 50 % back to straight up.
    const Middle middles[] = {{108, PieSliceColors[3]},
                              {153, PieSliceColors[2]},
                              {225, PieSliceColors[1]},
                              {0, PieSliceColors[0]},
                              {88, PieSliceColors[0]}};
    for (const Middle& m : middles) {
        const double a = m.degrees * M_PI / 180;
        const ChartPoint at{int(cx + r * std::cos(a)), int(cy - r * std::sin(a))};
        EXPECT_EQ(Pixel(image, at), Rgb(m.colour)) << m.degrees;
    }

    const uint64_t zeros[] = {0, 0, 0, 0};
    EXPECT_FALSE(pie.SetValues(&list, zeros, 4));
    EXPECT_EQ(list.index(0, 1).data().toString(), "50");
    EXPECT_EQ(pie.Slices().size(), 4u);
}

TEST(TrafficGraphControl, DrawsTheRingOldestFirstAndClipsAtTheTop) {
    std::vector<uint32_t> ring(core::HISTORY_RING_SIZE, 0);
    ring[5] = 500;    // leftmost, at half the scale
    ring[4] = 50000;  // rightmost, above the full scale
    chartsui::CTrafficGraph graph;
    graph.resize(600, 200);
    graph.SetRing(ring.data(), int(ring.size()), false);
    graph.SetLineColour(0xFFC400);
    graph.SetRingPos(5);
    graph.SetCurrentTime({2026, 12, 15, 10, 34, 20});
    const QImage image = Render(graph, "traffic_graph.png");
    const ChartRect plot = graph.Layout().plot;
    const QRgb line = Rgb(0xFFC400);
    EXPECT_EQ(Pixel(image, TrafficSamplePoint(plot, 0, 500, 1000)), line);
    const ChartPoint last = TrafficSamplePoint(plot, 419, 50000, 1000);
    EXPECT_EQ(last.y, plot.top + 2);
    EXPECT_EQ(Pixel(image, last), line);
}

TEST(TrafficGraphControl, SliderJustBelowTheTopGivesTheLargestScaleAndTheTopKeepsIt) {
    chartsui::CTrafficGraph graph;
    graph.resize(600, 200);
    graph.grab();
    const ChartRect strip = graph.Layout().slider;
    const int x = strip.left + strip.Width() / 2;
    SendMouse(graph, QEvent::MouseButtonPress, {x, strip.bottom - 5}, Qt::LeftButton);
    SendMouse(graph, QEvent::MouseMove, {x, strip.top + 1}, Qt::LeftButton);
    EXPECT_EQ(graph.FullScale(), 10000);
    EXPECT_EQ(graph.Divisions(), 5);
    SendMouse(graph, QEvent::MouseMove, {x, strip.top + strip.Height() * 7 / 10}, Qt::LeftButton);
    EXPECT_EQ(graph.FullScale(), 2000);
    EXPECT_EQ(graph.Divisions(), 4);
    SendMouse(graph, QEvent::MouseMove, {x, strip.top}, Qt::LeftButton);
    EXPECT_EQ(graph.FullScale(), 2000);
    SendMouse(graph, QEvent::MouseButtonRelease, {x, strip.top}, Qt::NoButton);
    SendMouse(graph, QEvent::MouseMove, {x, strip.bottom - 1}, Qt::NoButton);
    EXPECT_EQ(graph.FullScale(), 2000);
}

TEST(HistoryGraphControl, PostsTheBarUnderThePointerAndNeverHitsABarOfZero) {
    core::CTrafficHistory store;
    store.ClearDay();
    store.packets[10 * 3600 + 34 * 60 + 7] = 90;
    store.packets[10 * 3600 + 34 * 60 + 9] = 5000;  // above the full scale
    chartsui::CHistoryGraph graph;
    graph.resize(640, 220);
    QObject owner;
    std::vector<std::pair<win::UINT, ui::WPARAM>> posted;
    for (win::UINT message : {chartsui::WM_HISTORY_SELECT, chartsui::WM_HISTORY_POINT})
        ui::OnMessage(&owner, message, [&posted, message](ui::WPARAM w, ui::LPARAM) {
            posted.push_back({message, w});
        });
    graph.SetOwner(ui::HandleOf(&owner));
    graph.SetHistory(&store);
    graph.FillBars({HISTORY_SECOND, HISTORY_PACKETS, 10, 34, 0});
    const QImage image = Render(graph, "history_graph.png");

    const ChartRect plot = graph.Layout().plot;
    auto inside = [&](int bar, int value) {
        const BarArea a = BarAreaOf(plot, 60, bar, uint32_t(value), graph.FullScale());
        return QPoint(int((a.left + a.right) / 2), a.bottom - 1);
    };
    const BarArea full = BarAreaOf(plot, 60, 9, 5000, graph.FullScale());
    EXPECT_EQ(Pixel(image, {int((full.left + full.right) / 2), plot.top + 3}),
              Rgb(HISTORY_PACKETS_COLOUR));

    SendMouse(graph, QEvent::MouseButtonPress, inside(6, 0), Qt::LeftButton);
    SendMouse(graph, QEvent::MouseButtonRelease, inside(6, 0), Qt::NoButton);
    SendMouse(graph, QEvent::MouseMove, inside(8, 0), Qt::NoButton);
    SendMouse(graph, QEvent::MouseMove, inside(7, 90), Qt::NoButton);
    SendMouse(graph, QEvent::MouseButtonPress, inside(7, 90), Qt::LeftButton);
    SendMouse(graph, QEvent::MouseButtonRelease, inside(7, 90), Qt::NoButton);
    SendMouse(graph, QEvent::MouseMove, inside(9, 5000), Qt::NoButton);
    QApplication::processEvents();
    const std::vector<std::pair<win::UINT, ui::WPARAM>> expected = {
        {chartsui::WM_HISTORY_POINT, 7},
        {chartsui::WM_HISTORY_SELECT, 7},
        {chartsui::WM_HISTORY_POINT, 9}};
    EXPECT_EQ(posted, expected);
}

}  // namespace
