#pragma once

#include <filesystem>
#include <string>

namespace drivers {

// The platform's system directory in its Windows spelling; empty when it cannot be obtained.
std::string SystemDirectory();
// A Windows-style path as a path of this system.
std::filesystem::path NativePath(const std::string& windowsPath);

}  // namespace drivers
