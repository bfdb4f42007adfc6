#include "folder_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>

namespace win::walk {
namespace {

constexpr int kMostLinks = 40;

std::deque<std::string> Split(std::string_view path) {
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos)
            slash = path.size();
        const std::string_view part = path.substr(start, slash - start);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        start = slash + 1;
    }
    return parts;
}

class Walker {
  public:
    explicit Walker(const Rules& rules) : rules_(rules) {}

    int Start(const FolderHandle& start, bool absolute) {
        if (absolute)
            return Enter(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (start.valid())
            return Enter(::openat(start.fd(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        return Enter(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }

    // Walks `parts`; with `name` set the last one names a file of the folder the walk ends in.
    int Run(std::deque<std::string> parts, std::string* name) {
        bool endIsLinked = false;  // the last name came from a link at the end
        while (!parts.empty()) {
            const std::string part = std::move(parts.front());
            parts.pop_front();
            const bool last = parts.empty();
            if (part == "..") {
                if (int error =
                        Enter(::openat(current_.fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC)))
                    return error;
                if (last && name)
                    return EISDIR;
                continue;
            }
            FolderHandle entry(
                ::openat(current_.fd(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!entry.valid() && errno == ENOENT && last && name) {
                if (endIsLinked)
                    return EACCES;
                *name = part;
                return 0;
            }
            if (!entry.valid() && errno == ENOENT && rules_.make)
                entry = Make(part, last && !name);
            if (!entry.valid())
                return errno;
            struct stat info {};
            if (::fstat(entry.fd(), &info) != 0)
                return errno;
            if (S_ISLNK(info.st_mode)) {
                if (int error = Follow(entry, info, parts))
                    return error;
                endIsLinked = endIsLinked || (last && name);
                continue;
            }
            if (last && name) {
                *name = part;
                return 0;
            }
            if (!S_ISDIR(info.st_mode))
                return ENOTDIR;
            if (int error = Enter(std::move(entry), info))
                return error;
        }
        return name ? EISDIR : 0;
    }

    FolderHandle Take() { return std::move(current_); }

  private:
    int Enter(int fd) {
        FolderHandle folder(fd);
        if (!folder.valid())
            return errno;
        struct stat info {};
        if (::fstat(folder.fd(), &info) != 0)
            return errno;
        return Enter(std::move(folder), info);
    }

    int Enter(FolderHandle folder, const struct stat& info) {
        if (rules_.rootsAlone && !OnlyRootMayChange(info))
            return EACCES;
        if (rules_.usersAlone && !OnlyUserAndRootMayChange(info, ::geteuid()))
            return EACCES;
        current_ = std::move(folder);
        info_ = info;
        return 0;
    }

    // The link's target goes before the names still to walk.
    int Follow(const FolderHandle& link, const struct stat& info, std::deque<std::string>& parts) {
        if (!LinkMayBeFollowed(info_, info) || (rules_.rootsAlone && info.st_uid != 0) ||
            (rules_.usersAlone && info.st_uid != 0 && info.st_uid != ::geteuid()))
            return EACCES;
        if (++hops_ > kMostLinks)
            return ELOOP;
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlinkat(link.fd(), "", target.data(), target.size());
        if (length < 0)
            return errno;
        // Changed since it was looked at: longer than it was.
        if (static_cast<size_t>(length) == target.size())
            return ELOOP;
        target.resize(static_cast<size_t>(length));
        if (target.empty())
            return ENOENT;
        const std::deque<std::string> more = Split(target);
        parts.insert(parts.begin(), more.begin(), more.end());
        if (target.front() == '/')
            return Start({}, true);
        return 0;
    }

    FolderHandle Make(const std::string& part, bool isLast) {
        // A folder that others could change what it holds would be refused at once.
        const bool alone = rules_.rootsAlone || rules_.usersAlone;
        const mode_t mode = isLast ? rules_.lastMode : alone ? 0755 : 0777;
        const bool madeHere = ::mkdirat(current_.fd(), part.c_str(), mode) == 0;
        if (!madeHere && errno != EEXIST)
            return FolderHandle();
        FolderHandle made(::openat(current_.fd(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (made.valid() && madeHere && isLast) {
            // Exactly that mode, whatever the umask.
            FolderHandle readable(::openat(made.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (readable.valid())
                ::fchmod(readable.fd(), mode);
        }
        return made;
    }

    const Rules& rules_;
    FolderHandle current_;
    struct stat info_ {};
    int hops_ = 0;
};

}  // namespace

bool OnlyRootMayChange(const struct stat& folder) {
    return folder.st_uid == 0 &&
           ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (folder.st_mode & S_ISVTX) != 0);
}

bool UsersAlone(const struct stat& info) {
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int CheckRootsFolder(const std::string& path) {
    Rules rules;
    rules.rootsAlone = true;
    FolderHandle folder;
    if (const int error = Walk({}, path, rules, folder, nullptr))
        return error;
    struct stat info {};
    if (::fstat(folder.fd(), &info) != 0)
        return errno;
    return info.st_uid == 0 && UsersAlone(info) ? 0 : EACCES;
}

bool OnlyUserAndRootMayChange(const struct stat& folder, uid_t user) {
    return (folder.st_uid == 0 || folder.st_uid == user) &&
           ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (folder.st_mode & S_ISVTX) != 0);
}

int Walk(const FolderHandle& start, const std::string& path, const Rules& rules,
         FolderHandle& folder, std::string* name) {
    try {
        if (path.empty())
            return ENOENT;
        Walker walker(rules);
        if (int error = walker.Start(start, path.front() == '/'))
            return error;
        if (int error = walker.Run(Split(path), name))
            return error;
        folder = walker.Take();
        return 0;
    } catch (...) {
        return ENOMEM;
    }
}

}  // namespace win::walk
