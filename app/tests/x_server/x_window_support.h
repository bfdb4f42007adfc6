#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <string>

#include "core_testing/installed_machine.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/session.h"
#include "win_testing/temp_dir.h"

namespace x_testing {

// Runs the event loop for `milliseconds`: the X server and the window manager answer in their
// own time.
inline void Settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename Done>
bool WaitFor(Done done, int milliseconds = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        Settle(10);
    return done();
}

// A capture file of `count` frames of 60 bytes: the version-2 header, the records (length, two
// time words, bytes) and the end record.
void WriteCaptureFile(const std::string& path, uint32_t count);

// The screen's size as "1600x1200", for the names of shots taken on more than one screen.
QString ScreenName();

// The whole screen as the X server shows it, the window manager's frames included, saved as
// x_<name>.png in the build's screenshots folder.
QPixmap SaveScreen(const QString& name);

// The program on a real X server under a window manager; without one the test skips.
class ProgramOnX : public startup_testing::InstalledMachine {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The fixture's own set-up, once there is an X server.
    virtual void SetUpOnX() {}

    // Starts the program without its splash window, on `fileName` unless that is empty.
    void Launch(const std::string& fileName);
    // Starts the program on a capture file of 20 frames, which opens in a decoder window, and
    // waits for the manager to maximise the main window in its own time.
    void StartOnCaptureFile();
    // The decoder window the capture file opened in.
    void TakeDecoder();
    // Until the client area has kept its size for a while (the manager and the tab bar settle).
    void Steady() const;
    QSize Client() const;

    win_testing::TempDir files_;
    std::string file_;
    shell::WindowPoster poster_;
    shell::CQuendleApp app_{&poster_};
    shell::CMainFrame* frame_ = nullptr;
    QPointer<ui::CChildFrame> decoder_;
};

}  // namespace x_testing
