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

}  // namespace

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
        const fs::path where = folder.empty() ? target.parent_path() : folder;
        const std::string stem = TemporaryPrefix(target) + std::to_string(::getpid()) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate = where / (stem + std::to_string(sequence++));
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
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

int ReplaceWithTemporary(const fs::path& temporary, const fs::path& target) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    try {
        RemoveLeftoversOf(
            target, temporary.parent_path().empty() ? fs::path(".") : temporary.parent_path());
    } catch (...) {
        // The save itself succeeded; a leftover stays for the next one.
    }
    return 0;
}

}  // namespace win
