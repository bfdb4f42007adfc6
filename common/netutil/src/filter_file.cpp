#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "framebytes/reader.h"
#include "msgbox/msgbox.h"
#include "netutil/filter_settings.h"
#include "netutil/pump.h"
#include "win/error.h"
#include "win/file_access.h"
#include "win/ui.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFilterFileFilter = "Filter Settings (*.fil)|*.fil||";
constexpr const char* kFilterExtension = "fil";
constexpr const char* kFilterDefaultName = "Filter";

constexpr int kErrNoMemory = 101;
constexpr int kErrHardwareIo = 201;
constexpr int kErrNoFileHandles = 202;
constexpr int kErrFileAccess = 203;
constexpr int kErrShortRead = 207;
constexpr int kWarnNothingToSave = 1403;
constexpr int kWarnInsufficientDiskSpace = 1003;

// The file dialogs may move the current directory; callers open files relative to it.
class CurrentDirectoryKeeper {
  public:
    CurrentDirectoryKeeper() { saved_ = fs::current_path(error_); }
    ~CurrentDirectoryKeeper() { restore(); }
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
    CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

    void restore() {
        if (restored_ || error_)
            return;
        restored_ = true;
        std::error_code ignored;
        fs::current_path(saved_, ignored);
    }

  private:
    fs::path saved_;
    std::error_code error_;
    bool restored_ = false;
};

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now so that a failing close is seen; returns 0 or the errno of the failure.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

int OpenErrorNumber(int error) {
    return error == EMFILE || error == ENFILE ? kErrNoFileHandles : kErrFileAccess;
}

int IoErrorNumber(int error) {
    return error == EIO ? kErrHardwareIo : kErrFileAccess;
}

// A save that fails tells a full disk as the HD capture does, anything else by `number`.
void ShowSaveFailure(int error, int number) {
    if (win::IsDiskFull(error))
        WarningMessage(kWarnInsufficientDiskSpace);
    else
        ErrMessage(number);
}

bool ChooseFilterFile(bool open, std::string& path) {
    win::FileDialogRequest request;
    request.open = open;
    request.defaultExtension = kFilterExtension;
    request.filter = kFilterFileFilter;
    request.fileName = open ? "" : kFilterDefaultName;
    request.fileMustExist = open;
    request.overwritePrompt = !open;
    request.kind = win::FileKind::Filters;
    const bool chosen = win::ChooseFile(request);
    DspDelay();
    if (!chosen || request.fileName.empty())
        return false;
    path = request.fileName;
    return true;
}

// Reads up to count bytes; returns the number read, or -1 with errno set.
ssize_t ReadFully(int fd, uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd, buffer + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool WriteFully(int fd, const uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd, buffer + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

void ForceUserProtocolNameEnd(FilterSettings& settings) {
    char* name = settings.protocols.userProtocolName;
    if (std::memchr(name, 0, USER_PROTOCOL_NAME_MAX + 1) == nullptr) {
        name[USER_PROTOCOL_NAME_MAX] = '\0';
    }
}

int ReadFilterFile(FilterSettings& dst) {
    CurrentDirectoryKeeper directory;
    std::string path;
    if (!ChooseFilterFile(true, path))
        return 0;

    FileDescriptor file(win::OpenRegularFile(path));
    if (!file.valid()) {
        const int error = errno;
        directory.restore();
        ErrMessage(OpenErrorNumber(error));
        return 0;
    }
    directory.restore();

    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[FILTER_SETTINGS_SIZE]);
    if (!buffer) {
        ErrMessage(kErrNoMemory);
        return 0;
    }
    const ssize_t got = ReadFully(file.get(), buffer.get(), FILTER_SETTINGS_SIZE);
    if (got < 0) {
        ErrMessage(IoErrorNumber(errno));
        return 0;
    }
    file.close();
    // A file shorter than the record is not a filter file.
    tw::FrameView bytes(buffer.get(), static_cast<size_t>(got));
    FilterSettings loaded;
    if (!bytes.copy(0, &loaded, sizeof loaded)) {
        ErrMessage(kErrShortRead);
        return 0;
    }
    ForceUserProtocolNameEnd(loaded);
    dst = loaded;
    return 1;
}

// Written beside the target and renamed over it, so a failed write keeps the old file.
int WriteFilterFile(const FilterSettings& src) {
    DecodedFilter decoded;
    FilDecode(&decoded, &src);
    if (!CheckFiltering(&decoded)) {
        WarningMessage(kWarnNothingToSave);
        return 0;
    }

    CurrentDirectoryKeeper directory;
    std::string chosen;
    if (!ChooseFilterFile(false, chosen))
        return 0;
    std::error_code error;
    const fs::path target = fs::absolute(chosen, error);
    if (error) {
        directory.restore();
        ErrMessage(kErrFileAccess);
        return 0;
    }
    win::FileReplacement save;
    FileDescriptor file(save.Begin(target));
    if (!file.valid()) {
        const int openError = errno;
        directory.restore();
        ShowSaveFailure(openError, OpenErrorNumber(openError));
        return 0;
    }
    directory.restore();

    int writeError = 0;
    if (!WriteFully(file.get(), reinterpret_cast<const uint8_t*>(&src), sizeof src) ||
        win::FlushFile(file.get()) != 0) {
        writeError = errno;
    }
    const int closeError = file.close();
    if (!writeError)
        writeError = closeError;
    if (!writeError)
        writeError = save.Commit();
    if (writeError) {
        ShowSaveFailure(writeError, IoErrorNumber(writeError));
        return 0;
    }
    return 1;
}

}  // namespace

int ReadFilter(FilterSettings* dst) {
    if (!dst)
        return 0;
    try {
        return ReadFilterFile(*dst);
    } catch (const std::bad_alloc&) {
        ErrMessage(kErrNoMemory);
    } catch (...) {
        ErrMessage(kErrFileAccess);
    }
    return 0;
}

int WriteFilter(const FilterSettings* src) {
    if (!src)
        return 0;
    try {
        return WriteFilterFile(*src);
    } catch (const std::bad_alloc&) {
        ErrMessage(kErrNoMemory);
    } catch (...) {
        ErrMessage(kErrFileAccess);
    }
    return 0;
}
