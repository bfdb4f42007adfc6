#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/boot.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/session.h"
#include "ui/fixed_dialogs.h"
#include "ui/owner_activation.h"
#include "ui/presenter.h"
#include "win/invoking_user.h"
#include "win/rights.h"
#include "win/roots_home.h"
#include "window_types.h"

int main(int argc, char** argv) {
    // Root's rights serve the capture alone: started through sudo or pkexec, the rights keeper
    // holds them and everything else is done as the person who asked, with no right at all.
    if (win::RunAsInvokingUser("Tarnwick", win::KeptRights::kCapture) == win::StartedAs::kRefused)
        return 1;
    // Root itself writes nothing of its own into another user's home.
    win::UseRootsOwnHome("Tarnwick");
    // Real root's rights are this process's own, not the desktop's or a helper's.
    win::ClearAmbientRights();
    // The machine's capture drivers are there before the program, and stay until it has gone.
    drivers::Boot();
    QApplication qt(argc, argv);
    qt.setQuitOnLastWindowClosed(false);
    // Offscreen nobody can answer: boxes go to standard error with their default answers.
    const bool offscreen = QGuiApplication::platformName() == "offscreen";
    if (!offscreen)
        ui::InstallQtPresenter();
    ui::KeepDialogsFixed();
    ui::ReturnFocusToOwners();
    const std::vector<std::string> args(argv + 1, argv + argc);
    shell::WindowPoster poster;
    shell::CQuendleApp app(&poster);
    RegisterWindowTypes(app);
    if (!app.InitInstance(core::ParseCommandLine(args))) {
        app.ExitInstance();
        return 1;
    }
    shell::EndSessionOnSignals(*app.m_pMainFrame);
    // Offscreen, and on any screen under the test runner, scripts wait for this line.
    if (offscreen || std::getenv("TARNWICK_TEST")) {
        std::printf("Tarnwick: start-up ended\n");
        std::fflush(stdout);
    }
    const int result = qt.exec();
    app.ExitInstance();
    return result;
}
