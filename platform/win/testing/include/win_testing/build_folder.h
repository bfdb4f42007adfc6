#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace win_testing {

// The build tree the running test program belongs to: the folder above the bin/ that holds it.
// Found at run time rather than compiled in, so that the same test code compiled in two build
// trees is the same object and the compiler cache serves both.
const std::filesystem::path& BuildFolder();

// BuildFolder() / relative, as a string.
std::string BuildPath(std::string_view relative);

}  // namespace win_testing
