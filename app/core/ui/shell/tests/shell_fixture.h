#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <chrono>
#include <memory>
#include <thread>

#include "core_testing/installed_machine.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/session.h"
#include "shell/splash_wnd.h"
#include "ui/doc_view.h"
#include "ui/idle_updates.h"
#include "ui/window_timers.h"
#include "win_testing/build_folder.h"

namespace shell_testing {

inline ui::CDocTemplate::Factories PlainFactories() {
    return {[] { return new ui::CDocument; },
            [] { return new ui::CChildFrame; },
            [] {
                auto* view = new ui::CView;
                view->setMinimumSize(200, 120);
                return view;
            },
            {}};
}

// Passes of the event loop after a settle's while, for what a busy machine left undone.
constexpr int kMostSettlePasses = 100;

// The started program on a set-up machine, splash off unless a test turns it on.
class RunningShell : public startup_testing::InstalledMachine {
  protected:
    void SetUp() override {
        core::CommandLineInfo line;
        line.splash = false;
        ASSERT_EQ(app.InitInstance(line), win::TRUE);
        frame = app.m_pMainFrame;
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        app.ExitInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs the event loop for a while, then on until a pass finds nothing to handle: a busy
    // machine may have given the while to other programs before a chain of posted events (a
    // layout, a placement) has run.
    static void Settle(int milliseconds = 50) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        for (int pass = 0; dispatcher && pass < kMostSettlePasses; ++pass) {
            if (!dispatcher->processEvents(QEventLoop::AllEvents))
                break;
        }
    }
    // Runs the event loop until `done` holds or `milliseconds` pass: on a busy machine the
    // timers, the engine's threads and posted messages come late. Returns whether it holds.
    template <typename Done>
    static bool SettleUntil(Done done, int milliseconds = 15000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Runs the event loop until the idle updates (command states, status panes) have run twice
    // from now, however late their timer comes.
    static void SettleIdle() {
        QObject probe;
        int passes = 0;
        ui::OnIdle(&probe, [&passes] { ++passes; });
        EXPECT_TRUE(SettleUntil([&passes] { return passes >= 2; })) << "no idle updates ran";
    }
    static QString ScreenshotPath(const char* name) {
        const QString folder = QString::fromStdString(win_testing::BuildPath("screenshots"));
        QDir().mkpath(folder);
        return folder + "/" + name;
    }

    // The engine's messages reach the windows as in the program.
    shell::WindowPoster poster;
    shell::CQuendleApp app{&poster};
    shell::CMainFrame* frame = nullptr;
};

}  // namespace shell_testing
