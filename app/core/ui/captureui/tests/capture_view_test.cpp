#include "captureui/capture_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "capture_panel_fixtures.h"
#include "captureui/clock_panel.h"
#include "captureui/colours.h"
#include "captureui/level_meter.h"
#include "captureui/status_lamp.h"
#include "core/engine/counters.h"
#include "engine_machine.h"
#include "ui/messages.h"
#include "ui/window_handle.h"
#include "ui_testing/fit_check.h"
#include "win_testing/build_folder.h"

namespace {

using namespace engine_testing;
using namespace panel_testing;
using namespace captureui;
using core::capture_panel::COLOUR_LIT;
using core::capture_panel::COLOUR_OFF;
using core::capture_panel::COLOUR_RED;
using core::capture_panel::COLOUR_YELLOW;
using core::capture_panel::PANEL_CAPTURING;
using core::capture_panel::PANEL_IDLE;
using core::capture_panel::PANEL_WAITING;

void SaveScreenshot(QWidget& widget, const char* name) {
    const auto folder = win_testing::BuildFolder() / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / name).string())));
    EXPECT_EQ(ui_testing::CutTexts(widget), QStringList()) << name;
}

uint32_t PixelAt(QWidget& widget, QPoint point) {
    const QColor c = widget.grab().toImage().pixelColor(point);
    return static_cast<uint32_t>(c.red() | c.green() << 8 | c.blue() << 16);
}

void Pump() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

class CaptureViewTest : public EngineMachine {
  protected:
    CaptureViewTest() {
        poster.forward = [](win::HWND window, win::UINT message, core::MessageWParam wParam,
                            core::MessageLParam lParam) {
            ui::PostMessage(window, message, wParam, lParam);
        };
        view = std::make_unique<CCaptureView>(*engine, host, nullptr, &dialogs);
        view->findChild<QTimer*>()->stop();  // the tests step the timer themselves
        view->show();
        Pump();
    }
    ~CaptureViewTest() override { view.reset(); }

    void Click(int control) { QTest::mouseClick(Item<QPushButton>(control), Qt::LeftButton); }
    template <typename Widget>
    Widget* Item(int control) {
        return dynamic_cast<Widget*>(view->GetDlgItem(control));
    }
    QString Text(int control) { return Item<QLabel>(control)->text(); }
    uint32_t StateLamp() {
        auto* lamp = Item<CStatusLamp>(IDC_STATUS_LAMP);
        return PixelAt(*lamp, lamp->StateLampRect().center());
    }
    void SetRates(uint32_t packets, uint32_t bytes) {
        std::lock_guard lock(engine->GlobalLock());
        core::StoreCounter(engine->RatesForTest().receivedPacketsPerSec, packets);
        core::StoreCounter(engine->RatesForTest().capturedPacketsPerSec, packets / 2);
        core::StoreCounter(engine->RatesForTest().receivedBytesPerSec, bytes);
        core::StoreCounter(engine->RatesForTest().capturedBytesPerSec, bytes / 2);
    }

    RecordingHost host;
    ScriptedDialogs dialogs;
    std::unique_ptr<CCaptureView> view;
};

TEST_F(CaptureViewTest, MemoryCaptureShowsItsCountsAndMetersAndHandsOverWhatItKept) {
    EXPECT_EQ(engine->CaptureView(), ui::HandleOf(view.get()));
    EXPECT_EQ(Item<QPushButton>(IDC_START_CAPTURE)->text(), " &Start Capture");
    EXPECT_FALSE(Item<QPushButton>(IDC_CANCEL_CAPTURE)->isEnabled());
    EXPECT_EQ(Text(IDC_RECEIVED_PACKETS), "0");
    EXPECT_EQ(StateLamp(), COLOUR_RED);
    SaveScreenshot(*view, "capture_panel_idle.png");

    Click(IDC_START_CAPTURE);  // nothing kept: no decoder window
    Click(IDC_START_CAPTURE);
    EXPECT_TRUE(host.sent.empty());

    Click(IDC_START_CAPTURE);
    EXPECT_EQ(Item<QPushButton>(IDC_START_CAPTURE)->text(), "Stop Capture");
    EXPECT_TRUE(Item<QPushButton>(IDC_CANCEL_CAPTURE)->isEnabled());
    EXPECT_TRUE(Item<CClockPanel>(IDC_CLOCK_PANEL)->Running());
    for (uint32_t n = 1; n <= 1234; ++n)
        Inject(NumberedFrame(n), n);
    engine->CaptureStep();
    SetRates(800, 2'048'000);
    view->OnTimer();
    EXPECT_EQ(StateLamp(), COLOUR_LIT);
    EXPECT_EQ(Text(IDC_RECEIVED_PACKETS), "1,234");
    EXPECT_EQ(Text(IDC_CAPTURED_PACKETS), "1,234");
    auto* received = Item<CLevelMeter>(IDC_RECEIVED_PACKETS_METER);
    EXPECT_EQ(received->ValueText(), "800");
    EXPECT_EQ(Item<CLevelMeter>(IDC_CAPTURED_KBYTES_METER)->Value(), 1000u);
    const core::charts::ChartRect bar = received->Layout().bar;
    EXPECT_EQ(PixelAt(*received, {(bar.left + bar.right) / 2, bar.bottom}), COLOUR_LIT);
    SaveScreenshot(*view, "capture_panel_capturing.png");

    Click(IDC_START_CAPTURE);
    EXPECT_EQ(host.sent, std::vector<uint32_t>{core::capture_panel::ID_FILE_NEW});
    EXPECT_EQ(engine->NewDocMode(), core::NEW_DOC_CAPTURE_BUFFER);
    EXPECT_EQ(Text(IDC_RECEIVED_PACKETS), "0");
    EXPECT_EQ(received->Value(), 0u);
    // Idle: the timer leaves the counts alone.
    SetRates(800, 1'200'000);
    view->OnTimer();
    EXPECT_EQ(received->Value(), 0u);
    EXPECT_FALSE(Item<CClockPanel>(IDC_CLOCK_PANEL)->Running());
}

TEST_F(CaptureViewTest, WaitingLampBlinksAndStopWhileWaitingActsAsCancel) {
    dialogs.editEvent = RateCondition;
    view->OnCommand(core::capture_panel::ID_SET_START_TRIGGER);
    Click(IDC_START_CAPTURE);
    ASSERT_EQ(view->Panel().State(), PANEL_WAITING);
    EXPECT_EQ(Item<QPushButton>(IDC_START_CAPTURE)->text(), "Stop Capture");
    auto* lamp = Item<CStatusLamp>(IDC_STATUS_LAMP);
    EXPECT_EQ(
        PixelAt(*lamp, lamp->IndicatorLampRect(core::capture_panel::LAMP_START_TRIGGER).center()),
        COLOUR_LIT);
    SaveScreenshot(*view, "capture_panel_waiting.png");
    for (uint32_t colour : {COLOUR_YELLOW, COLOUR_OFF, COLOUR_YELLOW, COLOUR_OFF}) {
        EXPECT_EQ(StateLamp(), colour);
        view->OnTimer();
    }
    // A stop date reached while waiting does not start the capture.
    ASSERT_TRUE(ui::PostMessage(engine->CaptureView(), core::WM_POST_TRIGGER, 0, 0));
    Pump();
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_WAIT_TRIGGER);
    EXPECT_EQ(StateLamp(), COLOUR_YELLOW);

    Click(IDC_START_CAPTURE);
    EXPECT_EQ(view->Panel().State(), PANEL_IDLE);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
    EXPECT_FALSE(Item<QPushButton>(IDC_CANCEL_CAPTURE)->isEnabled());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(StateLamp(), COLOUR_RED);

    // The start trigger's message, as the engine posts it, starts the capture.
    Click(IDC_START_CAPTURE);
    ASSERT_TRUE(ui::PostMessage(engine->CaptureView(), core::WM_START_TRIGGER, 0, 0));
    Pump();
    EXPECT_EQ(view->Panel().State(), PANEL_CAPTURING);
    EXPECT_EQ(StateLamp(), COLOUR_LIT);
    Click(IDC_CANCEL_CAPTURE);

    view->OnCommand(core::capture_panel::ID_SET_START_TRIGGER);
    Click(IDC_START_CAPTURE);
    view->OnCommand(core::capture_panel::ID_CLEAR_START_TRIGGER);
    EXPECT_EQ(view->Panel().State(), PANEL_CAPTURING);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_RUNNING);
}

TEST_F(CaptureViewTest, LateDiskLowAndStopDateWhileIdleStartNothing) {
    const win::HWND handle = engine->CaptureView();
    ASSERT_TRUE(ui::PostMessage(handle, core::WM_COMMAND, core::IDC_START_CAPTURE, 0));
    ASSERT_TRUE(ui::PostMessage(handle, core::WM_POST_TRIGGER, 0, 0));
    Pump();
    EXPECT_EQ(view->Panel().State(), PANEL_IDLE);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
    EXPECT_EQ(StateLamp(), COLOUR_RED);

    Click(IDC_START_CAPTURE);
    ASSERT_TRUE(ui::PostMessage(handle, core::WM_COMMAND, core::IDC_START_CAPTURE, 0));
    Pump();
    EXPECT_EQ(view->Panel().State(), PANEL_IDLE);
    EXPECT_EQ(Item<QPushButton>(IDC_START_CAPTURE)->text(), "Start Capture");
    // Another command posted to the view is carried out as the command.
    dialogs.editEvent = RateCondition;
    ASSERT_TRUE(
        ui::PostMessage(handle, core::WM_COMMAND, core::capture_panel::ID_SET_STOP_TRIGGER, 0));
    Pump();
    EXPECT_TRUE(view->Panel().StopTriggerSet());
}

TEST_F(CaptureViewTest, ClosingMidCaptureLeavesTheEngineIdleWithAnEmptyFilter) {
    dialogs.editFilter = [](FilterSettings& filter) { filter.sizeRanges[0] = {1, 60, 70}; };
    view->OnCommand(core::capture_panel::ID_SET_FILTER);
    auto* lamp = Item<CStatusLamp>(IDC_STATUS_LAMP);
    EXPECT_EQ(PixelAt(*lamp, lamp->IndicatorLampRect(core::capture_panel::LAMP_FILTER).center()),
              COLOUR_LIT);
    EXPECT_EQ(engine->GetCaptureFilter().sizeRanges[0].enabled, 1);
    Click(IDC_START_CAPTURE);
    Inject(NumberedFrame(1), 1);
    engine->CaptureStep();
    view.reset();
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
    EXPECT_EQ(engine->GetCaptureFilter().sizeRanges[0].enabled, 0);
    EXPECT_EQ(engine->CaptureView(), nullptr);
    EXPECT_TRUE(engine->TakeCapturedPackets().empty());
    EXPECT_TRUE(host.sent.empty());
}

// The real dialogs open with their captions; Cancel leaves the filter and trigger off.
TEST_F(CaptureViewTest, CommandsOpenTheSettingsDialogs) {
    CCaptureView real(*engine, host);
    QStringList titles;
    const auto cancelNext = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                titles << dialog->windowTitle();
                dialog->close();
            }
        });
    };
    for (uint32_t command :
         {core::capture_panel::ID_SET_FILTER, core::capture_panel::ID_SET_START_TRIGGER,
          core::capture_panel::ID_SET_STOP_TRIGGER}) {
        cancelNext();
        EXPECT_TRUE(real.OnCommand(command));
    }
    EXPECT_EQ(titles,
              QStringList({"Filter Settings", "Start Trigger Settings", "Stop Trigger Settings"}));
    EXPECT_FALSE(real.Panel().FilterSet());
    EXPECT_FALSE(real.Panel().StartTriggerSet());
    EXPECT_FALSE(real.OnCommand(40000));
}

TEST(LevelMeterWidget, SegmentColoursFullScaleAndSliderDrag) {
    CLevelMeter meter;
    meter.resize(140, 150);
    const core::capture_panel::MeterLayout layout = meter.Layout();
    ASSERT_EQ(core::capture_panel::MeterSegmentCount(layout.bar.Height()), 25);
    const auto segment = [&](int i) {
        return PixelAt(meter,
                       {(layout.bar.left + layout.bar.right) / 2, layout.bar.bottom - 4 * i});
    };
    struct Case {
        uint32_t value;
        int index;
        uint32_t colour;
    };
    const Case cases[] = {
        {1000, 0, COLOUR_LIT},     {1000, 17, COLOUR_LIT}, {1000, 18, COLOUR_YELLOW},
        {1000, 21, COLOUR_YELLOW}, {1000, 22, COLOUR_RED}, {1000, 24, COLOUR_RED},
        {5000, 24, COLOUR_RED},    {480, 11, COLOUR_LIT},  {480, 12, COLOUR_OFF},
        {0, 0, COLOUR_OFF},
    };
    for (const Case& c : cases) {
        meter.SetValue(c.value);
        EXPECT_EQ(segment(c.index), c.colour) << c.value << " segment " << c.index;
    }
    meter.SetValue(1234567);
    EXPECT_EQ(meter.ValueText(), "1,234,567");

    const QRect strip = ToQRect(layout.slider);
    const auto yAt = [&](int p) { return strip.top() + strip.height() * (100 - p) / 100; };
    SendMouse(meter, QEvent::MouseButtonPress, {strip.center().x(), yAt(50)}, Qt::LeftButton);
    SendMouse(meter, QEvent::MouseMove, {strip.center().x(), strip.top() + 1}, Qt::LeftButton);
    EXPECT_EQ(meter.SliderPosition(), 98);
    EXPECT_EQ(meter.FullScale(), 10000u);
    EXPECT_EQ(meter.Divisions(), 5);
    SendMouse(meter, QEvent::MouseMove, {strip.center().x(), strip.top()}, Qt::LeftButton);
    EXPECT_EQ(meter.SliderPosition(), 100);
    EXPECT_EQ(meter.FullScale(), 10000u);
    // Dragged outside the meter: the drag goes on.
    SendMouse(meter, QEvent::MouseMove, {-50, yAt(30)}, Qt::LeftButton);
    EXPECT_EQ(meter.FullScale(), 2000u);
    EXPECT_EQ(meter.Divisions(), 4);
    SendMouse(meter, QEvent::MouseButtonRelease, {-50, yAt(30)}, Qt::NoButton);
    SendMouse(meter, QEvent::MouseMove, {strip.center().x(), strip.top() + 1}, Qt::LeftButton);
    EXPECT_EQ(meter.FullScale(), 2000u);
}

}  // namespace
