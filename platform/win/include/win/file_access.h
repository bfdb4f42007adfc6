#pragma once

#include <filesystem>

#include "tw/export.h"

// Files that come from outside and files written over old ones.
namespace win {

// Opens `path` read-only without ever blocking on it: a named pipe, a device or a folder is
// refused before anything is read. Returns the descriptor (blocking again, close-on-exec), or
// -1 with errno set: that of the open, EISDIR for a folder, EINVAL for anything else that is not
// a regular file.
TW_API int OpenRegularFile(const std::filesystem::path& path);

// Creates, exclusively and with the ordinary permissions, the temporary file of a save of
// `target` in `folder` (the target's own folder when empty). Its name tells whose it is: the
// target's name, a fixed marker and the id of this process. Returns the descriptor (write-only,
// close-on-exec) and its path in `temporary`, or -1 with errno set.
TW_API int CreateTemporaryFor(const std::filesystem::path& target,
                              const std::filesystem::path& folder,
                              std::filesystem::path& temporary);

// Renames a written and closed temporary file over `target`. On success the temporary files of
// `target` that processes no longer running left beside it are removed; on failure the
// temporary file is removed. Returns 0 or the errno of the failed rename.
TW_API int ReplaceWithTemporary(const std::filesystem::path& temporary,
                                const std::filesystem::path& target);

}  // namespace win
