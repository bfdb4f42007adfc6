#include "posix_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "win/error.h"

namespace core::files {
namespace {

// "Insufficient disk space.": the HD capture's message, and every save's on a full disk.
constexpr int kInsufficientDiskSpace = 1003;

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

int UniqueFd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

int UniqueFd::close() {
    if (fd_ < 0)
        return 0;
    int result = ::close(fd_);
    fd_ = -1;
    // Linux closes the descriptor even when close reports EINTR.
    return result == 0 || errno == EINTR ? 0 : errno;
}

int WriteAllAt(int fd, const void* data, size_t size, uint64_t offset, size_t* written) {
    auto bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    int error = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0) {
            error = ENOSPC;
            break;
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    if (written)
        *written = done;
    return error;
}

ssize_t ReadUpTo(int fd, void* data, size_t size, uint64_t offset) {
    auto bytes = static_cast<uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return static_cast<ssize_t>(done);
}

// Only a lack of handles is 202: a folder, a missing folder or a refused file is the file's
// fault, and says so.
FileMessage OpenHdFileMessage(int error) {
    return OpenSaveMessage(error);
}

FileMessage OpenSaveMessage(int error) {
    if (win::IsDiskFull(error))
        return Warning(kInsufficientDiskSpace);
    return ErrorMessage(error == EMFILE || error == ENFILE ? 202 : 203);
}

FileMessage WriteMessage(int error) {
    if (win::IsDiskFull(error))
        return Warning(kInsufficientDiskSpace);
    return ErrorMessage(error == EIO ? 201 : 203);
}

}  // namespace core::files
