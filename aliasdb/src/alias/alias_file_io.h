#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tw::alias {

// Message numbers of the failures; 0 is success. All are errors but the full disk's, which is a
// warning as the HD capture's.
inline constexpr int kOutOfMemory = 101;
inline constexpr int kNoFileHandle = 202;
inline constexpr int kFileAccess = 203;
inline constexpr int kInsufficientDiskSpace = 1003;

struct FileBytes {
    bool missing = false;  // the file is not there, though its folder is
    int error = 0;
    bool unopened = false;  // the error came before a byte was read
    std::vector<std::uint8_t> bytes;
};

// The whole file. Throws std::bad_alloc when it does not fit in memory.
FileBytes ReadWholeFile(const std::filesystem::path& file);

// Writes `content` to a temporary file of `target` in the folder of `temporary`, flushes it to
// disk, then renames it over `target` in one step, so a failure at any point leaves the old
// target whole. Returns 0 or a message number (ShowFailure shows it).
int ReplaceFileWith(const std::filesystem::path& temporary, const std::filesystem::path& target,
                    std::string_view content);

// Shows the message of a failure number: the error, or the full disk's warning.
void ShowFailure(int failure);

}  // namespace tw::alias
