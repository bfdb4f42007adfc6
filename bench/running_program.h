#pragma once

// The program started on a set-up stand-in machine with grab2k installed, offscreen, its main
// frame shown. The including target defines TW_BUILD_DIR and builds grab2k first.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <benchmark/benchmark.h>
#include <QApplication>

#include "core/startup/setup_defaults.h"
#include "drivers_testing/stand_in_machine.h"
#include "scratch_folder.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/session.h"
#include "win_testing/scripted_presenter.h"

namespace bench {

struct RunningProgram {
    // `registerWindows` registers the window types the benchmark opens, before start-up.
    explicit RunningProgram(const std::function<void(shell::CQuendleApp&)>& registerWindows) {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(TW_BUILD_DIR) / "bin" / "libgrab2k.so",
                      machine.binDir() / "libgrab2k.so");
        for (const char* folder : {"doc", "info", "log", "tmp"})
            fs::create_directories(machine.installDir() / folder);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        if (core::InstallSettings(machine.installDir().string()) != 1)
            std::abort();
        registerWindows(app);
        core::CommandLineInfo line;
        line.splash = false;
        if (!app.InitInstance(line))
            std::abort();
        app.m_pMainFrame->resize(1280, 900);
        app.m_pMainFrame->show();
    }
    ~RunningProgram() { app.ExitInstance(); }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    drivers_testing::StandInMachine machine{"2000", 2};
    ScratchFolder runtime;
    win_testing::ScriptedPresenter presenter;
    shell::WindowPoster poster;
    shell::CQuendleApp app{&poster};
};

// The main of a benchmark of the running program: offscreen unless told otherwise, the stand-in
// machine's adapters only (as under the test runner), and `end` run before the Qt application
// ends, for what the benchmarks left open.
template <typename Application = QApplication>
int RunProgramBenchmarks(int argc, char** argv, const std::function<void()>& end) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("TARNWICK_TEST", "1", 1);
    Application qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    end();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
