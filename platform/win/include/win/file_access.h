#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "tw/export.h"

// Files that come from outside and files written over old ones. Every name is looked at and used
// relative to a folder held open: what is renamed or linked on the way after the walk reached
// the folder changes nothing of what the caller does there.
namespace win {

// A folder held open (or an invalid handle), closed when the handle ends.
class FolderHandle {
  public:
    FolderHandle() = default;
    explicit FolderHandle(int fd) : fd_(fd) {}
    FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FolderHandle& operator=(FolderHandle&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~FolderHandle() { reset(); }

    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // A second handle of the same folder (invalid when this one is, or on failure).
    FolderHandle Duplicate() const {
        return FolderHandle(fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1);
    }

  private:
    int fd_ = -1;
};

// Whether a link may be followed, judged by the folder that holds it and the link itself. The
// kernel's rule for shared folders (protected_symlinks) holds whatever the machine sets: in a
// sticky folder that others may write, only a link of this process's effective user or of the
// folder's owner. Run as root, a folder of another user's is shared as well: only root's own
// links in it are followed.
TW_API bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link);

// Opens the folder `path` names (relative to `start` when it is valid, else to the current
// folder), one name at a time, following each link on the way only where LinkMayBeFollowed
// allows. 0 or an errno: EACCES for a link refused, ELOOP for too many, ENOTDIR, ENOENT...
TW_API int OpenFolder(const std::filesystem::path& path, FolderHandle& folder,
                      const FolderHandle& start = {});

// Opens the folder that holds the file `path` names, as OpenFolder does, and gives the file's
// name there. A link at the end is followed as one on the way, but a file that does not exist is
// never named through a link (EACCES): it would be made wherever the link says. EISDIR for a
// path that names a folder by "." or "..".
TW_API int OpenFolderOf(const std::filesystem::path& path, FolderHandle& folder, std::string& name,
                        const FolderHandle& start = {});

// Opens `path` read-only without ever blocking on it: a named pipe, a device or a folder is
// refused before anything is read. Returns the descriptor (blocking again, close-on-exec), or
// -1 with errno set: that of the open, EISDIR for a folder, EINVAL for anything else that is not
// a regular file.
TW_API int OpenRegularFile(const std::filesystem::path& path);

// OpenRegularFile for the file `name` of a held folder; a link there is refused (EACCES).
TW_API int OpenRegularFileIn(const FolderHandle& folder, const std::string& name);

// Opens the file `name` of a held folder for writing in place, made with `mode` (less the umask)
// when missing. An existing file is emptied only once it is known to be a regular file of this
// process's effective user with no other name (a hard link would carry the bytes elsewhere);
// anything else is refused with EACCES (EISDIR for a folder) and nothing is written. Returns the
// descriptor (read and write, close-on-exec), or -1 with errno set.
TW_API int OpenFileInPlace(const FolderHandle& folder, const std::string& name, mode_t mode);

// Flushes a written file to the disk (fsync), as every save does before its rename: 0, or -1
// with errno set.
TW_API int FlushFile(int fd);

// A save of a file: a new file written beside the one it replaces (or in a folder given for it),
// then renamed over it. Its temporary file bears the target's name, a fixed marker, the id of
// this process and a random part, and is made exclusively; it takes the replaced file's mode and,
// where this process may set it, its group (run as root, another user's file is replaced by a
// file of root's alone, 0600). A save that ends without Commit removes its temporary file.
class TW_API FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Begins the save of `target` (its folder and name as OpenFolderOf gives them), with the
    // temporary file in `temporaryFolder` when one is named. Returns the temporary file's
    // descriptor (write-only, close-on-exec; the caller closes it), or -1 with errno set.
    int Begin(const std::filesystem::path& target,
              const std::filesystem::path& temporaryFolder = {});
    // The same for a file already placed: `name` in `folder`.
    int Begin(FolderHandle folder, const std::string& name, FolderHandle temporaryFolder = {});

    // Renames the written, flushed and closed temporary file over the target. On success the
    // temporary files of the target that processes no longer running left beside it are removed;
    // on failure the temporary file is removed. 0 or the errno of the failure.
    int Commit();
    // Removes the temporary file of a save that will not be committed.
    void Discard();

    // Where the temporary file is, for messages and tests (empty when none is).
    const std::filesystem::path& temporary() const { return temporaryPath_; }

  private:
    FolderHandle folder_;
    FolderHandle temporaryFolder_;
    std::string name_;
    std::string temporaryName_;
    std::filesystem::path temporaryPath_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Whether `name` in `folder` is a temporary file that a save left behind: named as a save names
// its temporary file, by a process that no longer runs, and a regular file of this process's
// effective user (a name someone else put there is theirs).
TW_API bool IsLeftoverTemporary(const FolderHandle& folder, const std::string& name);

// What a save has done to a file, as its steps happen: for tests that check the order.
enum class SaveStep { Flushed, Renamed };
using SaveStepObserver = void (*)(SaveStep step, const std::filesystem::path& file);
// For tests only: `observer` (or nobody, with null) hears of every flushed file (by its path)
// and every renamed temporary file.
TW_API void SetSaveStepObserverForTest(SaveStepObserver observer);

}  // namespace win
