#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/startup/app_core.h"
#include "core/startup/setup_defaults.h"
#include "drivers_testing/stand_in_machine.h"
#include "win_testing/build_folder.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace startup_testing {

namespace fs = std::filesystem;

// A set-up installation on a stand-in Windows 2000 machine with two simulated adapters, its own
// runtime folder for the single-instance guard, and a presenter that records every box.
class InstalledMachine : public ::testing::Test {
  protected:
    explicit InstalledMachine(const char* os = "2000", size_t adapters = 2)
        : machine_(os, adapters), runtime_("XDG_RUNTIME_DIR", runtimeDir_.path().c_str()) {
        fs::copy_file(win_testing::BuildFolder() / "bin" / "libgrab2k.so",
                      machine_.binDir() / "libgrab2k.so");
        for (const char* folder : {"doc", "info", "log", "tmp"})
            fs::create_directories(Folder(folder));
        EXPECT_EQ(core::InstallSettings(machine_.installDir().string()), 1);
        startDir_ = fs::current_path();
    }
    ~InstalledMachine() override { fs::current_path(startDir_); }

    fs::path Folder(const char* name) const { return machine_.installDir() / name; }
    std::string MachineRegistryBytes() const {
        std::ifstream in(machine_.registry().file(win::HKEY_LOCAL_MACHINE), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& shown : presenter_.shown())
            texts.push_back(shown.text);
        return texts;
    }

    drivers_testing::StandInMachine machine_;
    win_testing::TempDir runtimeDir_;
    drivers_testing::ScopedEnvironment runtime_;
    win_testing::ScriptedPresenter presenter_;
    fs::path startDir_;
};

inline void Touch(const fs::path& file) {
    std::ofstream(file) << "x";
}

}  // namespace startup_testing
