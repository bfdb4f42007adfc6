#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

#include "core_testing/installed_machine.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/session.h"
#include "shell/splash_wnd.h"
#include "ui/doc_view.h"
#include "ui/window_timers.h"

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
    // Runs the event loop for a while.
    static void Settle(int milliseconds = 50) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    static QString ScreenshotPath(const char* name) {
        const QString folder = QString(TW_BUILD_DIR) + "/screenshots";
        QDir().mkpath(folder);
        return folder + "/" + name;
    }

    // The engine's messages reach the windows as in the program.
    shell::WindowPoster poster;
    shell::CQuendleApp app{&poster};
    shell::CMainFrame* frame = nullptr;
};

}  // namespace shell_testing
