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

// The source tree that build tree was configured from (its CMake cache says), for test data
// kept beside the tests: found at run time for the same reason.
const std::filesystem::path& SourceFolder();

}  // namespace win_testing
