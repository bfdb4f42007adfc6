#include "win/file_access.h"

#include <dirent.h>
#include <signal.h>
#include <sys/random.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>

#include "folder_walk.h"

namespace win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = ".tw-tmp.";
constexpr int kNameTries = 100;

std::atomic<SaveStepObserver> g_observer{nullptr};

void Tell(SaveStep step, const fs::path& file) {
    if (SaveStepObserver observer = g_observer.load())
        observer(step, file);
}

// The file or folder behind a descriptor, for the observer and for messages.
fs::path PathOf(int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
}

// The replacement keeps the rights of the file it replaces: its group where this process may
// set it, and its permission bits (set-id bits are never copied). When the group cannot be
// kept, the group's bits are dropped rather than given to another group. Root keeps the rights
// of its own files only: another user's file would leave that user a way into root's.
void KeepRightsOf(const struct stat& old, int fd) {
    if (!S_ISREG(old.st_mode) || (::geteuid() == 0 && old.st_uid != 0))
        return;
    mode_t mode = old.st_mode & 0777;
    struct stat now {};
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 &&
        (::fstat(fd, &now) != 0 || now.st_gid != old.st_gid))
        mode &= ~static_cast<mode_t>(S_IRWXG);
    ::fchmod(fd, mode);  // refused, the temporary file stays private (0600)
}

// ".<target name>.tw-tmp.": what every temporary file of a target starts with.
std::string TemporaryPrefix(const std::string& name) {
    return "." + name + std::string(kMarker);
}

// Sixteen hexadecimal digits nobody can foretell, so no name can be planted ahead of a save.
std::string RandomPart() {
    uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
        static thread_local std::mt19937_64 fallback{std::random_device{}()};
        value = fallback();
    }
    char digits[17] = {};
    auto [end, error] = std::to_chars(digits, digits + 16, value, 16);
    return std::string(16 - static_cast<size_t>(end - digits), '0') + std::string(digits, end);
}

// The process id in "<pid>.<hexadecimal digits>", or 0 when the text is not of that form.
pid_t OwnerOf(std::string_view rest) {
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot + 1 == rest.size())
        return 0;
    pid_t pid = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (error != std::errc() || end != rest.data() + dot || pid <= 0)
        return 0;
    for (char c : rest.substr(dot + 1)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return 0;
    }
    return pid;
}

bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

void RemoveLeftoversOf(const std::string& name, const FolderHandle& folder) {
    const int listed = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, DirCloser> dir(listed >= 0 ? ::fdopendir(listed) : nullptr);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const std::string prefix = TemporaryPrefix(name);
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view found = entry->d_name;
        if (found.compare(0, prefix.size(), prefix) == 0 &&
            IsLeftoverTemporary(folder, entry->d_name))
            ::unlinkat(folder.fd(), entry->d_name, 0);
    }
}

// Keeps a regular file's descriptor open, blocking again; anything else is closed with errno.
int RegularOnly(int fd) {
    if (fd < 0)
        return -1;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (error) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int Failed(int error) {
    errno = error;
    return -1;
}

}  // namespace

bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link) {
    const uid_t me = ::geteuid();
    if (link.st_uid == me)
        return true;
    if (me == 0 && folder.st_uid != 0)
        return false;
    const bool othersMayPlant = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !othersMayPlant || link.st_uid == folder.st_uid;
}

int OpenFolder(const fs::path& path, FolderHandle& folder, const FolderHandle& start) {
    return walk::Walk(start, path.empty() ? std::string(".") : path.string(), {}, folder, nullptr);
}

int OpenFolderOf(const fs::path& path, FolderHandle& folder, std::string& name,
                 const FolderHandle& start) {
    return walk::Walk(start, path.string(), {}, folder, &name);
}

int OpenRegularFile(const fs::path& path) {
    return RegularOnly(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

int OpenRegularFileIn(const FolderHandle& folder, const std::string& name) {
    const int fd = ::openat(folder.fd(), name.c_str(),
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP)
        return Failed(EACCES);
    return RegularOnly(fd);
}

int OpenFileInPlace(const FolderHandle& folder, const std::string& name, mode_t mode) {
    // Not emptied on opening: what it is must be known first.
    const int fd =
        ::openat(folder.fd(), name.c_str(),
                 O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return Failed(errno == ELOOP ? EACCES : errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != ::geteuid())
        error = EACCES;
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0)
        error = errno;
    if (error) {
        ::close(fd);
        return Failed(error);
    }
    return fd;
}

bool IsLeftoverTemporary(const FolderHandle& folder, const std::string& name) {
    const size_t marker = name.rfind(kMarker);
    if (name.empty() || name.front() != '.' || marker == std::string::npos || marker < 2)
        return false;
    const pid_t owner = OwnerOf(std::string_view(name).substr(marker + kMarker.size()));
    struct stat info {};
    return owner != 0 && owner != ::getpid() && ProcessIsGone(owner) &&
           ::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

int FlushFile(int fd) {
    if (::fsync(fd) != 0)
        return -1;
    if (g_observer.load())
        Tell(SaveStep::Flushed, PathOf(fd));
    return 0;
}

FileReplacement::~FileReplacement() {
    Discard();
}

int FileReplacement::Begin(const fs::path& target, const fs::path& temporaryFolder) {
    Discard();
    FolderHandle folder;
    std::string name;
    if (int error = OpenFolderOf(target, folder, name))
        return Failed(error);
    FolderHandle temporary;
    if (!temporaryFolder.empty()) {
        if (int error = OpenFolder(temporaryFolder, temporary))
            return Failed(error);
    }
    return Begin(std::move(folder), name, std::move(temporary));
}

int FileReplacement::Begin(FolderHandle folder, const std::string& name,
                           FolderHandle temporaryFolder) {
    Discard();
    try {
        if (!temporaryFolder.valid())
            temporaryFolder = folder.Duplicate();
        if (!folder.valid() || !temporaryFolder.valid())
            return Failed(EBADF);
        struct stat old {};
        const bool replacing = ::fstatat(folder.fd(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        // Private until it has the old file's rights, so a file of 0600 is never more open.
        const mode_t mode = replacing ? 0600 : 0666;
        const std::string stem = TemporaryPrefix(name) + std::to_string(::getpid()) + ".";
        for (int attempt = 0; attempt < kNameTries; ++attempt) {
            std::string candidate = stem + RandomPart();
            const int fd = ::openat(temporaryFolder.fd(), candidate.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return -1;
            struct stat made {};
            ::fstat(fd, &made);
            if (replacing)
                KeepRightsOf(old, fd);
            folder_ = std::move(folder);
            temporaryFolder_ = std::move(temporaryFolder);
            name_ = name;
            temporaryName_ = std::move(candidate);
            temporaryPath_ = PathOf(temporaryFolder_.fd()) / temporaryName_;
            device_ = made.st_dev;
            inode_ = made.st_ino;
            return fd;
        }
        return Failed(EEXIST);
    } catch (...) {
        return Failed(ENOMEM);
    }
}

int FileReplacement::Commit() {
    if (temporaryName_.empty())
        return EBADF;
    struct stat now {};
    // A file put in its place is not the one written here, and is left alone.
    const bool gone =
        ::fstatat(temporaryFolder_.fd(), temporaryName_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0;
    if (gone || now.st_dev != device_ || now.st_ino != inode_) {
        const int error = gone ? errno : EACCES;
        temporaryName_.clear();
        temporaryPath_.clear();
        return error;
    }
    if (::renameat(temporaryFolder_.fd(), temporaryName_.c_str(), folder_.fd(), name_.c_str()) !=
        0) {
        const int error = errno;
        Discard();
        return error;
    }
    Tell(SaveStep::Renamed, temporaryPath_);
    temporaryName_.clear();
    temporaryPath_.clear();
    try {
        RemoveLeftoversOf(name_, temporaryFolder_);
    } catch (...) {
        // The save itself succeeded; a leftover stays for the next one.
    }
    return 0;
}

void FileReplacement::Discard() {
    if (!temporaryName_.empty())
        ::unlinkat(temporaryFolder_.fd(), temporaryName_.c_str(), 0);
    temporaryName_.clear();
    temporaryPath_.clear();
}

void SetSaveStepObserverForTest(SaveStepObserver observer) {
    g_observer.store(observer);
}

}  // namespace win
