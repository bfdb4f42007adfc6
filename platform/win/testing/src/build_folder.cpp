#include "win_testing/build_folder.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

namespace win_testing {

const std::filesystem::path& BuildFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code error;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error || program.parent_path().filename() != "bin") {
            std::cerr << "test program is not in a build tree's bin/: " << program << '\n';
            std::abort();
        }
        return program.parent_path().parent_path();
    }();
    return folder;
}

std::string BuildPath(std::string_view relative) {
    return (BuildFolder() / relative).string();
}

const std::filesystem::path& SourceFolder() {
    static const std::filesystem::path folder = [] {
        constexpr std::string_view kEntry = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        std::ifstream cache(BuildFolder() / "CMakeCache.txt");
        for (std::string line; std::getline(cache, line);) {
            if (line.starts_with(kEntry))
                return std::filesystem::path(line.substr(kEntry.size()));
        }
        std::cerr << "no source folder in " << (BuildFolder() / "CMakeCache.txt") << '\n';
        std::abort();
    }();
    return folder;
}

}  // namespace win_testing
