#include "win_testing/build_folder.h"

#include <cstdlib>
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

}  // namespace win_testing
