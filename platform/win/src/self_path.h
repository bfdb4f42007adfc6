#pragma once

#include <filesystem>

namespace win {

// The file of this library (libtw_win.so) and of the running program.
std::filesystem::path ThisLibraryPath();
std::filesystem::path ProgramPath();

}  // namespace win
