#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/startup/setup_defaults.h"
#include "win/invoking_user.h"

// The system's setup: records where the system is installed and writes the settings it starts
// with, keeping any already there. The installation folder is the one above this program's
// bin folder unless one is given.
int main(int argc, char** argv) {
    // Started through sudo, the settings written are the person's, as the program reads them.
    if (win::RunAsInvokingUser("tarnwick-setup", win::KeptRights::kNone) ==
        win::StartedAs::kRefused)
        return 1;
    std::error_code error;
    std::filesystem::path installDir;
    if (argc > 1) {
        installDir = std::filesystem::absolute(argv[1], error);
    } else {
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        installDir = self.parent_path().parent_path();
    }
    if (installDir.empty()) {
        std::fprintf(stderr, "tarnwick-setup: the installation folder is not known\n");
        return 1;
    }
    for (const char* folder : {"doc", "info", "log", "tmp"})
        std::filesystem::create_directories(installDir / folder, error);
    if (core::InstallSettings(installDir.string()) != 1) {
        std::fprintf(stderr, "tarnwick-setup: the settings could not be written\n");
        return 1;
    }
    return 0;
}
