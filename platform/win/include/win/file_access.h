#pragma once

#include <sys/types.h>

#include <filesystem>

#include "tw/export.h"

// Files that come from outside and files written over old ones.
namespace win {

// Opens `path` read-only without ever blocking on it: a named pipe, a device or a folder is
// refused before anything is read. Returns the descriptor (blocking again, close-on-exec), or
// -1 with errno set: that of the open, EISDIR for a folder, EINVAL for anything else that is not
// a regular file.
TW_API int OpenRegularFile(const std::filesystem::path& path);

// The kernel's rule for links in shared folders (protected_symlinks), kept whatever the machine
// sets: a link in a sticky folder that others may write is followed only when it belongs to this
// process's effective user or to the folder's owner. True for a path that is no link.
TW_API bool LinkMayBeFollowed(const std::filesystem::path& link);

// A save of `target` replaces the file at the end of its chain of symbolic links (the links
// stay), or `target` itself when it is no link. Empty, with errno set, when the save must write
// nothing: EACCES for a link on the way that may not be followed (LinkMayBeFollowed) or a chain
// that ends at no file (a new file is never made through a link), ELOOP for too long a chain.
TW_API std::filesystem::path ReplacedFile(const std::filesystem::path& target);

// Opens `path` for writing in place, with `flags` (O_RDWR, O_CREAT, O_TRUNC...) and `mode` for a
// new file: the file ReplacedFile names, opened without following a link at its end. Returns the
// descriptor (close-on-exec), or -1 with errno set (EACCES where a link is refused).
TW_API int OpenForWriting(const std::filesystem::path& path, int flags, mode_t mode);

// Creates, exclusively, the temporary file of a save of `target` in `folder` (the folder of the
// file the save replaces when empty). It takes the replaced file's mode and, where this process
// may set it, its group; with no file there yet, the ordinary permissions less the umask. Its
// name tells whose it is: the target's name, a fixed marker and the id of this process. Returns
// the descriptor (write-only, close-on-exec) and its path in `temporary`, or -1 with errno set
// (that of ReplacedFile when the save may write nothing).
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
