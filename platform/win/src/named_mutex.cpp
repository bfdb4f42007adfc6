#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "win/sync.h"

namespace win {
namespace {

// Holds the lock file open (and locked, when this handle came first) until the handle closes.
class NamedMutex : public KernelObject {
  public:
    explicit NamedMutex(int fd) : fd_(fd) {}
    ~NamedMutex() override { ::close(fd_); }

  private:
    int fd_;
};

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// The runtime folder, else the user's own cache folder: never a shared one like /tmp, where
// another user could make the folder first and so keep the program from starting.
std::string LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        return std::string(runtime) + "/tarnwick";
    }
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/tarnwick";
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.cache/tarnwick";
}

// The missing folders above `folder`, private to the user like the folder itself.
void MakeParents(const std::string& folder) {
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return;
    const std::string parent = folder.substr(0, slash);
    struct stat info {};
    if (::stat(parent.c_str(), &info) == 0)
        return;
    MakeParents(parent);
    ::mkdir(parent.c_str(), 0700);
}

// The folder must be ours and closed to others.
DWORD PrepareFolder(const std::string& folder) {
    if (folder.empty())
        return ERROR_PATH_NOT_FOUND;
    MakeParents(folder);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return ErrorFromErrno(errno);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return ErrorFromErrno(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 0022)) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

bool ValidName(std::string_view name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL, const char* name) {
    if (!name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (!ValidName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    try {
        const std::string folder = LockFolder();
        if (DWORD error = PrepareFolder(folder)) {
            SetLastError(error);
            return nullptr;
        }
        const std::string path = folder + "/" + name + ".mutex";
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            SetLastError(ErrorFromErrno(errno));
            return nullptr;
        }
        std::shared_ptr<NamedMutex> object;
        try {
            object = std::make_shared<NamedMutex>(fd);
        } catch (...) {
            ::close(fd);
            throw;
        }
        bool existed = false;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                SetLastError(ErrorFromErrno(errno));
                return nullptr;
            }
            existed = true;
            break;
        }
        HANDLE handle = AddHandle(std::move(object));
        if (handle)
            SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return handle;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

}  // namespace win
