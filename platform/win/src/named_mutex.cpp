#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "registry_store.h"
#include "win/file_access.h"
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
        // The lock belongs to the registry: two instances on one registry never run at once,
        // and nothing is made outside the registry's own folder.
        FolderHandle folder;
        DWORD error = ERROR_SUCCESS;
        {
            std::lock_guard lock(registry::Mutex());
            if (int folderError = registry::HeldFolder(folder))
                error = ErrorFromErrno(folderError);
        }
        if (error) {
            SetLastError(error);
            return nullptr;
        }
        const std::string file = std::string(name) + ".mutex";
        int fd =
            ::openat(folder.fd(), file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat info {};
        if (fd >= 0 &&
            (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())) {
            ::close(fd);
            fd = -1;
            errno = EACCES;
        }
        if (fd < 0) {
            SetLastError(ErrorFromErrno(errno == ELOOP ? EACCES : errno));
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
