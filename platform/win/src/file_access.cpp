#include "win/file_access.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = ".tw-tmp.";
constexpr int kMostLinks = 40;

std::atomic<SaveStepObserver> g_observer{nullptr};

void Tell(SaveStep step, const fs::path& file) {
    if (SaveStepObserver observer = g_observer.load())
        observer(step, file);
}

// The file behind a descriptor, for the observer.
fs::path PathOf(int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
}

// The replacement keeps the rights of the file it replaces: its group where this process may
// set it, and its permission bits (set-id bits are never copied). When the group cannot be
// kept, the group's bits are dropped rather than given to another group.
void KeepRightsOf(const fs::path& replaced, int fd) {
    struct stat old {};
    if (::stat(replaced.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    mode_t mode = old.st_mode & 0777;
    struct stat now {};
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 &&
        (::fstat(fd, &now) != 0 || now.st_gid != old.st_gid))
        mode &= ~static_cast<mode_t>(S_IRWXG);
    ::fchmod(fd, mode);  // refused, the temporary file stays private (0600)
}

// ".<target name>.tw-tmp.": what every temporary file of `target` starts with.
std::string TemporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + std::string(kMarker);
}

// The process id in "<pid>.<sequence>", or 0 when the text is not of that form.
pid_t OwnerOf(std::string_view rest) {
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot + 1 == rest.size())
        return 0;
    pid_t pid = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (error != std::errc() || end != rest.data() + dot || pid <= 0)
        return 0;
    unsigned long sequence = 0;
    auto [seqEnd, seqError] =
        std::from_chars(rest.data() + dot + 1, rest.data() + rest.size(), sequence);
    if (seqError != std::errc() || seqEnd != rest.data() + rest.size())
        return 0;
    return pid;
}

bool ProcessIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void RemoveLeftoversOf(const fs::path& target, const fs::path& folder) {
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const pid_t owner = OwnerOf(std::string_view(name).substr(prefix.size()));
        if (owner != 0 && owner != ::getpid() && ProcessIsGone(owner))
            ::unlink(it->path().c_str());
    }
}

// Every link that reaching `path` follows, its folders' included, passes LinkMayBeFollowed.
bool LinksOnTheWayMayBeFollowed(const fs::path& path) {
    fs::path prefix;
    for (const fs::path& part : path) {
        prefix /= part;
        if (part != prefix.root_path() && !LinkMayBeFollowed(prefix))
            return false;
    }
    return true;
}

}  // namespace

bool LinkMayBeFollowed(const fs::path& link) {
    struct stat own {};
    if (::lstat(link.c_str(), &own) != 0 || !S_ISLNK(own.st_mode))
        return true;
    const fs::path folder = link.has_parent_path() ? link.parent_path() : fs::path(".");
    struct stat shared {};
    if (::stat(folder.c_str(), &shared) != 0)
        return false;
    const bool othersMayPlant = (shared.st_mode & S_ISVTX) && (shared.st_mode & S_IWOTH);
    return !othersMayPlant || own.st_uid == ::geteuid() || own.st_uid == shared.st_uid;
}

fs::path ReplacedFile(const fs::path& target) {
    try {
        fs::path file = target;
        for (int hop = 0;; ++hop) {
            if (!LinksOnTheWayMayBeFollowed(file)) {
                errno = EACCES;
                return {};
            }
            struct stat info {};
            if (::lstat(file.c_str(), &info) != 0) {
                // Through a link, a missing file would be made wherever the link says.
                if (errno == ENOENT && hop > 0) {
                    errno = EACCES;
                    return {};
                }
                return file;
            }
            if (!S_ISLNK(info.st_mode))
                return file;
            if (hop == kMostLinks) {
                errno = ELOOP;
                return {};
            }
            std::error_code error;
            const fs::path next = fs::read_symlink(file, error);
            if (error) {
                errno = error.value();
                return {};
            }
            file = next.is_absolute() ? next : file.parent_path() / next;
        }
    } catch (...) {
        errno = ENOMEM;
        return {};
    }
}

int OpenForWriting(const fs::path& path, int flags, mode_t mode) {
    const fs::path file = ReplacedFile(path);
    if (file.empty())
        return -1;
    const int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // A link put there since it was looked at is refused like any other.
    if (fd < 0 && errno == ELOOP)
        errno = EACCES;
    return fd;
}

int OpenRegularFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

int CreateTemporaryFor(const fs::path& target, const fs::path& folder, fs::path& temporary) {
    static std::atomic<unsigned long> sequence{0};
    try {
        const fs::path replaced = ReplacedFile(target);
        if (replaced.empty())
            return -1;
        const fs::path where = folder.empty() ? replaced.parent_path() : folder;
        const std::string stem = TemporaryPrefix(target) + std::to_string(::getpid()) + ".";
        std::error_code error;
        // Private until it has the old file's rights, so a file of 0600 is never more open.
        const mode_t mode = fs::exists(replaced, error) ? 0600 : 0666;
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate = where / (stem + std::to_string(sequence++));
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                KeepRightsOf(replaced, fd);
                temporary = std::move(candidate);
                return fd;
            }
            if (errno != EEXIST)
                return -1;
        }
        errno = EEXIST;
    } catch (...) {
        errno = ENOMEM;
    }
    return -1;
}

int FlushFile(int fd) {
    if (::fsync(fd) != 0)
        return -1;
    if (g_observer.load())
        Tell(SaveStep::Flushed, PathOf(fd));
    return 0;
}

int ReplaceWithTemporary(const fs::path& temporary, const fs::path& target) {
    int error = 0;
    try {
        // Looked at again: the links may have changed since the temporary file was made.
        const fs::path replaced = ReplacedFile(target);
        if (replaced.empty() || ::rename(temporary.c_str(), replaced.c_str()) != 0)
            error = errno;
    } catch (...) {
        error = ENOMEM;
    }
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    Tell(SaveStep::Renamed, temporary);
    try {
        RemoveLeftoversOf(
            target, temporary.parent_path().empty() ? fs::path(".") : temporary.parent_path());
    } catch (...) {
        // The save itself succeeded; a leftover stays for the next one.
    }
    return 0;
}

void SetSaveStepObserverForTest(SaveStepObserver observer) {
    g_observer.store(observer);
}

}  // namespace win
