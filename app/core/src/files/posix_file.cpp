#include "posix_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace core::files {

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

FileMessage OpenHdFileMessage(int error) {
    bool denied = error == EACCES || error == EPERM || error == EROFS;
    return ErrorMessage(denied ? 203 : 202);
}

FileMessage OpenSaveMessage(int error) {
    return ErrorMessage(error == EMFILE || error == ENFILE ? 202 : 203);
}

FileMessage WriteMessage(int error) {
    return ErrorMessage(error == EIO ? 201 : 203);
}

FileMessage HdWriteMessage(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return Warning(1003);
    return WriteMessage(error);
}

UniqueFd CreateTemporaryBeside(const std::filesystem::path& target, std::string& name, int& error) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::filesystem::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp",
                      static_cast<unsigned long long>(random()));
        std::filesystem::path candidate = folder / ("." + target.filename().string() + suffix);
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate.string();
            return UniqueFd(fd);
        }
        if (errno != EEXIST)
            break;
    }
    error = errno;
    return {};
}

}  // namespace core::files
