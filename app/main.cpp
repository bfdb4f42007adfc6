#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "captureui/capture_window.h"
#include "decoderui/decoder_window.h"
#include "drivers/boot.h"
#include "monitorsui/monitor_windows.h"
#include "monitorsui/network_window.h"
#include "monitorsui/tcpseq_window.h"
#include "monitorsui/traffic_windows.h"
#include "sendui/send_window.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/session.h"
#include "ui/presenter.h"

int main(int argc, char** argv) {
    // The machine's capture drivers are there before the program, and stay until it has gone.
    drivers::Boot();
    QApplication qt(argc, argv);
    qt.setQuitOnLastWindowClosed(false);
    // Offscreen nobody can answer: boxes go to standard error with their default answers.
    const bool offscreen = QGuiApplication::platformName() == "offscreen";
    if (!offscreen)
        ui::InstallQtPresenter();
    const std::vector<std::string> args(argv + 1, argv + argc);
    shell::WindowPoster poster;
    shell::CQuendleApp app(&poster);
    decoderui::RegisterDecoderWindow(app);
    captureui::RegisterCaptureWindow(app);
    monitorsui::RegisterMonitorWindows(app);
    monitorsui::RegisterTrafficWindows(app);
    sendui::RegisterSendWindow(app);
    monitorsui::RegisterTcpSeqWindow(app);
    monitorsui::RegisterNetworkWindow(app);
    if (!app.InitInstance(core::ParseCommandLine(args))) {
        app.ExitInstance();
        return 1;
    }
    shell::EndSessionOnSignals(*app.m_pMainFrame);
    if (offscreen) {
        std::printf("Tarnwick: start-up ended\n");
        std::fflush(stdout);
    }
    const int result = qt.exec();
    app.ExitInstance();
    return result;
}
