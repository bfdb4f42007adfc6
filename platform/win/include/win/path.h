#pragma once

#include <filesystem>
#include <string_view>

#include "tw/export.h"

namespace win {

// A path as Win32 code builds it ("dir\sub\name.ext", "dir/sub\name") as a path of this system:
// every backslash becomes a slash.
TW_API std::filesystem::path NativePath(std::string_view windowsPath);

}  // namespace win
