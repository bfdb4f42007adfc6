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

// A save of `target` replaces the file at the end of its chain of symbolic links (the links
// stay), or `target` itself when it is no link.
TW_API std::filesystem::path ReplacedFile(const std::filesystem::path& target);

// Creates, exclusively, the temporary file of a save of `target` in `folder` (the folder of the
// file the save replaces when empty). It takes the replaced file's mode and, where this process
// may set it, its group; with no file there yet, the ordinary permissions less the umask. Its
// name tells whose it is: the target's name, a fixed marker and the id of this process. Returns
// the descriptor (write-only, close-on-exec) and its path in `temporary`, or -1 with errno set.
TW_API int CreateTemporaryFor(const std::filesystem::path& target,
                              const std::filesystem::path& folder,
                              std::filesystem::path& temporary);

// Flushes a written file to the disk (fsync), as every save does before its rename: 0, or -1
// with errno set.
TW_API int FlushFile(int fd);

// Renames a written, flushed and closed temporary file over the file a save of `target`
// replaces. On success the temporary files of `target` that processes no longer running left
// beside it are removed; on failure the temporary file is removed. Returns 0 or the errno of
// the failed rename.
TW_API int ReplaceWithTemporary(const std::filesystem::path& temporary,
                                const std::filesystem::path& target);

// What a save has done to a file, as its steps happen: for tests that check the order.
enum class SaveStep { Flushed, Renamed };
using SaveStepObserver = void (*)(SaveStep step, const std::filesystem::path& file);
// For tests only: `observer` (or nobody, with null) hears of every flushed file (by its path)
// and every renamed temporary file.
TW_API void SetSaveStepObserverForTest(SaveStepObserver observer);

}  // namespace win
