#include "core/capture_panel/capture_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "capture_panel_fixtures.h"
#include "engine_machine.h"
#include "file_size_limit.h"
#include "msgbox/message_table.h"
#include "win_testing/manual_clock.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace engine_testing;
using namespace panel_testing;
using namespace core::capture_panel;
using namespace std::chrono_literals;
using core::IDC_START_CAPTURE;

std::string Warning(int number) {
    return msgbox::MessageText(msgbox::Severity::Warning, number);
}

class CapturePanelTest : public EngineMachine {
  protected:
    CapturePanelTest() {
        engine->ChangeSettings([&](SystemSettings& settings) { settings.HdSliceNum = 1u << 20; });
        panel = std::make_unique<CapturePanel>(*engine, host, dialogs, kCaptureView);
    }
    ~CapturePanelTest() override { panel.reset(); }

    void CaptureFrames(uint32_t count) {
        for (uint32_t n = 1; n <= count; ++n)
            Inject(NumberedFrame(n), n);
        engine->CaptureStep();
    }
    std::string ArmHd(const std::string& name) {
        const std::string path = (dir.path() / name).string();
        presenter.queueFile(path);
        panel->OnCommand(ID_HD_CAPTURE);
        return path;
    }
    size_t Kept() {
        std::lock_guard lock(engine->GlobalLock());
        return engine->CapturedPackets().size();
    }
    // The first message of the kind posted to the view, waiting up to two seconds for it.
    bool AwaitPosted(win::UINT message) {
        for (int i = 0; i < 2000; ++i) {
            if (!poster.Of(message).empty())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    RecordingHost host;
    ScriptedDialogs dialogs;
    std::unique_ptr<CapturePanel> panel;
};

TEST_F(CapturePanelTest, MemoryCaptureHandsOverOnlyWhatItKept) {
    EXPECT_EQ(panel->Display().startText, " &Start Capture");
    EXPECT_FALSE(panel->Display().cancelEnabled);
    panel->OnCommand(IDC_START_CAPTURE);
    EXPECT_EQ(panel->State(), PANEL_CAPTURING);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_RUNNING);
    EXPECT_TRUE(panel->Display().cancelEnabled);
    EXPECT_TRUE(panel->Display().clockRunning);
    EXPECT_EQ(panel->Display().startText, "Stop Capture");
    panel->OnCommand(IDC_START_CAPTURE);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(panel->Display().startText, "Start Capture");

    panel->OnCommand(IDC_START_CAPTURE);
    CaptureFrames(3);
    panel->OnCommand(IDC_START_CAPTURE);
    EXPECT_EQ(panel->State(), PANEL_IDLE);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
    EXPECT_EQ(host.sent, std::vector<uint32_t>{ID_FILE_NEW});
    EXPECT_EQ(engine->NewDocMode(), core::NEW_DOC_CAPTURE_BUFFER);
    EXPECT_EQ(engine->TakeCapturedPackets().size(), 3u);
}

TEST_F(CapturePanelTest, HdCaptureOpensAWindowOnlyForAFileWithRecords) {
    for (uint32_t cyclic : {0u, 1u}) {
        SCOPED_TRACE(cyclic);
        host.sent.clear();
        engine->ChangeSettings([&](SystemSettings& settings) { settings.HdCyclic = cyclic; });
        const std::string path = ArmHd("hd" + std::to_string(cyclic) + ".tnw");
        ASSERT_TRUE(panel->HdArmed());
        EXPECT_TRUE(panel->Display().lamp.lit[LAMP_HD_CAPTURE]);
        panel->OnCommand(IDC_START_CAPTURE);
        EXPECT_TRUE(engine->HdWriter().IsHdCapture());
        panel->OnCommand(IDC_START_CAPTURE);
        EXPECT_FALSE(panel->HdArmed());
        EXPECT_EQ(host.sent.size(), cyclic);
        if (cyclic)
            EXPECT_EQ(engine->NewDocMode(), core::NEW_DOC_HD_FILE);
        else
            EXPECT_EQ(std::filesystem::file_size(path), HD_EMPTY_FILE_BYTES);
        EXPECT_EQ(engine->HdWriter().HdPath(), path);
    }
    const win::FileDialogRequest request = presenter.fileDialogs().at(0);
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.defaultExtension, "tnw");
    EXPECT_EQ(request.filter, "Tarnwick files (*.tnw)|*.tnw|All Files (*.*)||");
    EXPECT_EQ(request.kind, win::FileKind::Captures);
    // The second opens where the first chose its file.
    EXPECT_EQ(presenter.fileDialogs().at(1).initialDirectory, dir.path().string());
}

TEST_F(CapturePanelTest, HdCaptureRefusesANetworkPathAndAMissingFolderAndToggles) {
    presenter.queueFile("\\\\server\\share\\x.tnw");
    panel->OnCommand(ID_HD_CAPTURE);
    ArmHd("no/such/folder/x.tnw");
    EXPECT_FALSE(panel->HdArmed());
    ASSERT_EQ(presenter.shown().size(), 2u);
    EXPECT_EQ(presenter.shown()[0].text, Warning(1007));
    EXPECT_EQ(presenter.shown()[1].text, msgbox::MessageText(msgbox::Severity::Error, 203));

    ArmHd("x.tnw");
    EXPECT_TRUE(panel->HdArmed());
    // A stop trigger reached while idle consumes the trigger and nothing else.
    dialogs.editEvent = RateCondition;
    panel->OnCommand(ID_SET_STOP_TRIGGER);
    ASSERT_TRUE(panel->StopTriggerSet());
    panel->OnMessage(core::WM_STOP_TRIGGER, 0, 0);
    EXPECT_FALSE(panel->StopTriggerSet());
    EXPECT_TRUE(panel->HdArmed());
    panel->OnCommand(ID_HD_CAPTURE);
    EXPECT_FALSE(panel->HdArmed());
    EXPECT_EQ(engine->HdWriter().HdPath(), "");
}

// A choice during a capture would move the slices of the file being written or end them.
TEST_F(CapturePanelTest, HdCaptureIsChosenOnlyBetweenCaptures) {
    engine->ChangeSettings([&](SystemSettings& settings) { settings.HdSliceNum = 0; });
    const std::string path = ArmHd("between.tnw");
    dialogs.editEvent = RateCondition;
    for (bool waiting : {true, false}) {
        SCOPED_TRACE(waiting);
        panel->OnCommand(waiting ? ID_SET_START_TRIGGER : ID_CLEAR_START_TRIGGER);
        panel->OnCommand(IDC_START_CAPTURE);
        ASSERT_EQ(panel->State(), waiting ? PANEL_WAITING : PANEL_CAPTURING);
        EXPECT_FALSE(panel->HdCaptureAvailable());
        const size_t dialogsShown = presenter.fileDialogs().size();
        panel->OnCommand(ID_HD_CAPTURE);
        EXPECT_TRUE(panel->HdArmed());
        EXPECT_EQ(presenter.fileDialogs().size(), dialogsShown);
        if (waiting) {
            panel->OnCommand(IDC_START_CAPTURE);  // acts as Cancel, which uses the choice up
            EXPECT_TRUE(panel->HdCaptureAvailable());
            EXPECT_FALSE(panel->HdArmed());
            ArmHd("between.tnw");
        }
    }
    // Every record starts a slice, in the folder of the file chosen.
    CaptureFrames(2);
    panel->OnCommand(IDC_START_CAPTURE);
    EXPECT_EQ(host.sent, std::vector<uint32_t>{ID_FILE_NEW});
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "00000001.tnw"));
    EXPECT_EQ(engine->HdWriter().HdPath(), path);
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(CapturePanelTest, StopWhileWaitingCancelsAndClearingTheStartTriggerStartsAtOnce) {
    dialogs.editEvent = RateCondition;
    panel->OnCommand(ID_SET_START_TRIGGER);
    EXPECT_EQ(dialogs.captions.back(), "Start Trigger Settings");
    ASSERT_TRUE(panel->StartTriggerSet());

    panel->OnCommand(IDC_START_CAPTURE);
    EXPECT_EQ(panel->State(), PANEL_WAITING);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_WAIT_TRIGGER);
    EXPECT_EQ(panel->Display().startText, "Stop Capture");
    const StatusLampModel& lamp = panel->Display().lamp;
    for (uint32_t colour : {COLOUR_YELLOW, COLOUR_OFF, COLOUR_YELLOW}) {
        EXPECT_EQ(StateLampItem(lamp.captureState, lamp.blinkPhase).lampColour, colour);
        panel->OnTimer();
    }
    panel->OnCommand(IDC_START_CAPTURE);
    EXPECT_EQ(panel->State(), PANEL_IDLE);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
    EXPECT_TRUE(panel->StartTriggerSet());
    EXPECT_TRUE(host.sent.empty());

    panel->OnCommand(IDC_START_CAPTURE);
    panel->OnCommand(ID_CLEAR_START_TRIGGER);
    EXPECT_EQ(panel->State(), PANEL_CAPTURING);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_RUNNING);
    EXPECT_FALSE(panel->StartTriggerSet());
}

// Armed after a capture of 18, a stop trigger at 10 captured packets counts only the next
// capture's packets, whichever its base.
TEST_F(CapturePanelTest, StopTriggerArmedAfterACaptureCountsOnlyTheNextOne) {
    for (int32_t base : {EVENT_BASE_CURRENT, EVENT_BASE_DEFAULT}) {
        SCOPED_TRACE(base);
        panel->OnCommand(IDC_START_CAPTURE);
        CaptureFrames(18);
        panel->OnCommand(IDC_START_CAPTURE);
        engine->TakeCapturedPackets();
        dialogs.editEvent = [base](EventInfo& info) {
            info.countItems[2].enabled = 1;
            info.countItems[2].armed = 1;
            info.countItems[2].base = base;
            info.countItems[2].value = 10;
        };
        panel->OnCommand(ID_SET_STOP_TRIGGER);
        ASSERT_TRUE(panel->StopTriggerSet());

        panel->OnCommand(IDC_START_CAPTURE);
        CaptureFrames(21);
        EXPECT_EQ(Kept(), 10u);
        EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
        panel->OnMessage(core::WM_STOP_TRIGGER, 0, 0);
        EXPECT_EQ(panel->State(), PANEL_IDLE);
        engine->TakeCapturedPackets();
    }
}

TEST_F(CapturePanelTest, ClosingThePanelMidCaptureDiscardsItAndEmptiesTheCaptureFilter) {
    dialogs.editFilter = [](FilterSettings& filter) { filter.sizeRanges[0] = {1, 100, 200}; };
    panel->OnCommand(ID_SET_FILTER);
    ASSERT_TRUE(panel->FilterSet());
    FilterSettings capture = engine->GetCaptureFilter();
    DecodedFilter decoded{};
    EXPECT_EQ(CheckFiltering(FilDecode(&decoded, &capture)), 1);

    const std::string path = ArmHd("closed.tnw");
    panel->OnCommand(IDC_START_CAPTURE);
    CaptureFrames(2);
    panel.reset();
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
    capture = engine->GetCaptureFilter();
    EXPECT_EQ(CheckFiltering(FilDecode(&decoded, &capture)), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(engine->CaptureView(), nullptr);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(CapturePanelTest, DiskLowCommandStopsARunningCaptureOnlyAndWarns) {
    panel->OnMessage(core::WM_COMMAND, IDC_START_CAPTURE, 0);
    EXPECT_EQ(panel->State(), PANEL_IDLE);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);

    ArmHd("low.tnw");
    panel->OnCommand(IDC_START_CAPTURE);
    engine->SetDiskLow(1);
    panel->OnMessage(core::WM_COMMAND, IDC_START_CAPTURE, 0);
    EXPECT_EQ(panel->State(), PANEL_IDLE);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, Warning(1003));
    panel->OnMessage(core::WM_COMMAND, IDC_START_CAPTURE, 0);
    EXPECT_EQ(panel->State(), PANEL_IDLE);
}

int RefusedFirstUse(AdapterHandleBlock*, DriverLog*) {
    return 0;
}

// The watchdog opened the adapter again and its first use failed: a capture running or waiting
// for its trigger ends as Stop ends it (what was kept is handed over), and Start says why it does
// not begin.
TEST_F(CapturePanelTest, AnAdapterThatCannotReceiveLightsNoLamp) {
    const struct {
        const char* name;
        bool startTrigger;
        uint32_t frames;
        std::vector<uint32_t> sent;
    } cases[] = {
        {"capturing", false, 3, {ID_FILE_NEW}},
        {"waiting for its start trigger", true, 0, {}},
    };
    core::CaptureLibrary& lib = engine->CaptureLibTestSeam();
    const DriverGetLogProc real = lib.m_pfnDriverGetLog;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.sent.clear();
        presenter.clear();
        if (c.startTrigger) {
            dialogs.editEvent = RateCondition;
            panel->OnCommand(ID_SET_START_TRIGGER);
        }
        panel->OnCommand(IDC_START_CAPTURE);
        CaptureFrames(c.frames);
        lib.m_pfnDriverGetLog = RefusedFirstUse;
        {
            std::lock_guard lock(engine->GlobalLock());
            engine->SetIdleReadsForTest(core::ADAPTER_IDLE_LIMIT + 1);
        }
        engine->AdapterWatchdog();
        engine->AdapterWatchdog();
        ASSERT_TRUE(engine->AdapterUnusable());
        panel->OnTimer();
        EXPECT_EQ(panel->State(), PANEL_IDLE);
        EXPECT_EQ(panel->Display().lamp.captureState, core::CAPTURE_IDLE);
        EXPECT_EQ(host.sent, c.sent);
        panel->OnCommand(IDC_START_CAPTURE);
        EXPECT_EQ(panel->State(), PANEL_IDLE);
        EXPECT_EQ(engine->CaptureState(), core::CAPTURE_IDLE);
        ASSERT_EQ(presenter.shown().size(), 1u);
        EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Fatal, 10));
        lib.m_pfnDriverGetLog = real;
        engine->AdapterWatchdog();
        EXPECT_FALSE(engine->AdapterUnusable());
        panel->OnCommand(ID_CLEAR_START_TRIGGER);
    }
}

TEST_F(CapturePanelTest, AfterTheHdHeaderFailedHandOverAndCancelFollowTheMemoryCapture) {
    engine->ChangeSettings([&](SystemSettings& settings) { settings.HdCyclic = 1; });
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        ArmHd("header.tnw");
        {
            core_testing::FileSizeLimit limit(16);
            panel->OnCommand(IDC_START_CAPTURE);
        }
        ASSERT_EQ(panel->State(), PANEL_CAPTURING);
        EXPECT_FALSE(engine->HdWriter().IsHdCapture());
        // The lamp says where this capture goes.
        EXPECT_FALSE(panel->HdArmed());
        EXPECT_FALSE(panel->Display().lamp.lit[LAMP_HD_CAPTURE]);
        CaptureFrames(2);
        EXPECT_EQ(Kept(), 2u);
        panel->OnCommand(cancel ? uint32_t{IDC_CANCEL_CAPTURE} : uint32_t{IDC_START_CAPTURE});
        EXPECT_FALSE(panel->HdArmed());
        if (cancel) {
            EXPECT_EQ(Kept(), 0u);
        } else {
            EXPECT_EQ(host.sent, std::vector<uint32_t>{ID_FILE_NEW});
            EXPECT_EQ(engine->NewDocMode(), core::NEW_DOC_CAPTURE_BUFFER);
            engine->TakeCapturedPackets();
        }
    }
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(CapturePanelTest, DateTriggersEndWithTheirTriggerAndKeepNoPacketsWithHd) {
    win_testing::ManualClock clock(std::chrono::system_clock::now());
    engine->ChangeSettings([&](SystemSettings& settings) { settings.PreCapNum = 5; });
    const uint32_t soon = static_cast<uint32_t>(win::CurrentTime() + 60);
    dialogs.editEvent = [soon](EventInfo& info) { info.timeItems.dateCondition = {1, soon}; };
    ArmHd("dated.tnw");
    panel->OnCommand(ID_SET_START_TRIGGER);
    ASSERT_TRUE(panel->StartTriggerSet());
    EXPECT_EQ(engine->TriggerCount(core::TriggerFlag::Start), 0);

    panel->OnCommand(ID_CLEAR_START_TRIGGER);
    clock.advance(120s);
    std::this_thread::sleep_for(30ms);
    EXPECT_TRUE(poster.Of(core::WM_START_TRIGGER).empty());

    const uint32_t later = soon + 120;
    dialogs.editEvent = [later](EventInfo& info) { info.timeItems.dateCondition = {1, later}; };
    panel->OnCommand(ID_HD_CAPTURE);  // disarmed: the memory capture keeps PreCapNum
    panel->OnCommand(ID_SET_START_TRIGGER);
    EXPECT_EQ(engine->TriggerCount(core::TriggerFlag::Start), 5);
    panel->OnCommand(IDC_START_CAPTURE);
    clock.advance(120s);
    ASSERT_TRUE(AwaitPosted(core::WM_START_TRIGGER));
    panel->OnMessage(core::WM_START_TRIGGER, 0, 0);
    EXPECT_EQ(panel->State(), PANEL_CAPTURING);
    EXPECT_FALSE(panel->StartTriggerSet());
}

TEST_F(CapturePanelTest, StopDateReachedWhileWaitingStartsNothing) {
    win_testing::ManualClock clock(std::chrono::system_clock::now());
    engine->ChangeSettings([&](SystemSettings& settings) { settings.AftCapNum = 5; });
    dialogs.editEvent = RateCondition;
    panel->OnCommand(ID_SET_START_TRIGGER);
    const uint32_t soon = static_cast<uint32_t>(win::CurrentTime() + 60);
    dialogs.editEvent = [soon](EventInfo& info) { info.timeItems.dateCondition = {1, soon}; };
    panel->OnCommand(ID_SET_STOP_TRIGGER);
    ASSERT_TRUE(panel->StopTriggerSet());
    panel->OnCommand(IDC_START_CAPTURE);
    ASSERT_EQ(panel->State(), PANEL_WAITING);

    clock.advance(120s);
    ASSERT_TRUE(AwaitPosted(core::WM_POST_TRIGGER));
    panel->OnMessage(core::WM_POST_TRIGGER, 0, 0);
    EXPECT_EQ(engine->CaptureState(), core::CAPTURE_WAIT_TRIGGER);
    std::lock_guard lock(engine->GlobalLock());
    EXPECT_EQ(engine->StopTriggered(), 0);
    EXPECT_EQ(panel->Display().lamp.captureState, core::CAPTURE_WAIT_TRIGGER);
}

TEST_F(CapturePanelTest, TimerShowsTheRatesOnlyWhileCapturingWithoutDirectDecoding) {
    auto setRates = [this] {
        std::lock_guard lock(engine->GlobalLock());
        engine->RatesForTest().receivedPacketsSinceStart = 1234567;
        engine->RatesForTest().receivedBytesSinceStart = 1537;
        engine->RatesForTest().receivedPacketsPerSec = 1500;
        engine->RatesForTest().capturedBytesPerSec = 1536;
    };
    setRates();
    panel->OnTimer();
    EXPECT_EQ(panel->Display().counts[RECEIVED_PACKETS], "0");

    panel->OnCommand(IDC_START_CAPTURE);
    setRates();
    engine->SetDirectDecodeView(FakeWindow(0x700));
    panel->OnTimer();
    EXPECT_EQ(panel->Display().counts[RECEIVED_PACKETS], "0");
    engine->SetDirectDecodeView(nullptr);
    panel->OnTimer();
    const PanelDisplay& shown = panel->Display();
    EXPECT_EQ(shown.counts[RECEIVED_PACKETS], "1,234,567");
    EXPECT_EQ(shown.counts[RECEIVED_KBYTES], "2");
    EXPECT_EQ(shown.meters[RECEIVED_PACKETS], 1500u);
    EXPECT_EQ(shown.meters[CAPTURED_KBYTES], 1u);

    panel->OnCommand(IDC_START_CAPTURE);
    EXPECT_EQ(panel->Display().counts[RECEIVED_PACKETS], "0");
    EXPECT_EQ(engine->ReadRates().receivedPacketsSinceStart, 0u);
}

}  // namespace
