#pragma once

#include <filesystem>

namespace win_testing {

// What a save of `target` killed half-way leaves behind: a temporary file of `target` in
// `folder` (the target's own when empty) made by a child process that has ended since. Returns
// its path, or an empty path when it could not be made.
std::filesystem::path StaleTemporary(const std::filesystem::path& target,
                                     const std::filesystem::path& folder = {});

}  // namespace win_testing
