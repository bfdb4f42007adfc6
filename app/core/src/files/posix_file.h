#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/file_message.h"

namespace core::files {

// One open file descriptor, closed when the object ends.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);
    // Closes now; returns 0 or the errno of a failed close (a late write error).
    int close();

  private:
    int fd_ = -1;
};

// Writes all bytes at `offset`, retrying short writes. Returns 0, or the errno of the failure
// (ENOSPC when the device accepts no more bytes); `written` gets the bytes that reached the file.
int WriteAllAt(int fd, const void* data, size_t size, uint64_t offset, size_t* written = nullptr);
// Reads up to `size` bytes at `offset`, fewer only at the end of the file. Returns the count, or
// -1 with errno set.
ssize_t ReadUpTo(int fd, void* data, size_t size, uint64_t offset);

// The messages of the file failures, by errno; a full disk is warning 1003 for each.
FileMessage OpenHdFileMessage(int error);  // 202 too many open files, else 203
FileMessage OpenSaveMessage(int error);    // 202 too many open files, else 203
FileMessage WriteMessage(int error);       // 201 hardware I/O error, else 203

}  // namespace core::files
