#include "win/device_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win/error.h"
#include "win/sync.h"
#include "win/system.h"

namespace win {

namespace {

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string NativePath(const char* name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

class NameTable {
  public:
    DWORD add(const std::string& name, std::shared_ptr<Device> device, bool replace) {
        std::lock_guard lock(mutex_);
        auto& slot = entries_[Lowercase(name)];
        if (slot && !replace)
            return ERROR_ALREADY_EXISTS;
        slot = std::move(device);
        return ERROR_SUCCESS;
    }
    void remove(const std::string& name) {
        std::lock_guard lock(mutex_);
        entries_.erase(Lowercase(name));
    }
    std::shared_ptr<Device> find(const std::string& name) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(Lowercase(name));
        return it == entries_.end() ? nullptr : it->second;
    }

  private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Device>> entries_;
};

NameTable& Devices() {
    static NameTable table;
    return table;
}

NameTable& Vxds() {
    static NameTable table;
    return table;
}

// An ordinary file. Share modes are not enforced: POSIX has no mandatory sharing.
class FileObject : public KernelObject {
  public:
    FileObject(int fd, std::string path, bool deleteOnClose)
        : fd_(fd), path_(std::move(path)), deleteOnClose_(deleteOnClose) {}
    ~FileObject() override {
        ::close(fd_);
        if (deleteOnClose_)
            ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }

  private:
    int fd_;
    std::string path_;
    bool deleteOnClose_;
};

bool IsDevicePath(const std::string& path) {
    return path.size() > 4 && path.compare(0, 4, "//./") == 0;
}

bool IsWindows95Platform() {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof(info);
    return GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

std::string SystemDirectory() {
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectory(folder, sizeof(folder));
    return length && length < sizeof(folder) ? std::string(folder, length) : std::string();
}

// A .vxd is looked for in the current directory, then in the system directory.
bool VxdFileExists(const std::string& fileName) {
    std::error_code error;
    if (std::filesystem::is_regular_file(fileName, error))
        return true;
    const std::string system = SystemDirectory();
    return !system.empty() &&
           std::filesystem::is_regular_file(NativePath(system.c_str()) + "/" + fileName, error);
}

std::shared_ptr<Device> FindDevice(const std::string& name, DWORD* error) {
    *error = ERROR_FILE_NOT_FOUND;
    const std::string lower = Lowercase(name);
    const bool vxd = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".vxd") == 0;
    if (vxd && IsWindows95Platform()) {
        if (!VxdFileExists(name))
            return nullptr;
        return Vxds().find(name.substr(0, name.size() - 4));
    }
    return Devices().find(name);
}

HANDLE OpenDevice(const std::string& name, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags) {
    DWORD error = ERROR_SUCCESS;
    auto device = FindDevice(name, &error);
    if (!device) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    error = ERROR_GEN_FAILURE;
    auto file = device->open(access, share, disposition, flags, &error);
    if (!file) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = AddHandle(std::move(file));
    return handle ? handle : INVALID_HANDLE_VALUE;
}

bool OpenFlags(DWORD access, DWORD disposition, int* flags) {
    const bool reading = access & GENERIC_READ;
    const bool writing = access & GENERIC_WRITE;
    *flags = O_CLOEXEC | (writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (disposition) {
        case CREATE_NEW:
            *flags |= O_CREAT | O_EXCL;
            return true;
        case CREATE_ALWAYS:
            *flags |= O_CREAT | O_TRUNC;
            return true;
        case OPEN_EXISTING:
            return true;
        case OPEN_ALWAYS:
            *flags |= O_CREAT;
            return true;
        case TRUNCATE_EXISTING:
            *flags |= O_TRUNC;
            return writing;
        default:
            return false;
    }
}

HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition,
                DWORD flagsAndAttributes) {
    int flags = 0;
    if (!OpenFlags(access, disposition, &flags)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = AddHandle(
        std::make_shared<FileObject>(fd, path, flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE));
    return handle ? handle : INVALID_HANDLE_VALUE;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The steps ReadFile and WriteFile share: the count starts at zero and is set only on success,
// a device answers by itself, a file is moved by `onFile` (which counts what it moved).
template <typename OnDevice, typename OnFile>
BOOL Transfer(HANDLE handle, const void* buffer, DWORD size, DWORD* done, OnDevice onDevice,
              OnFile onFile) {
    if (done)
        *done = 0;
    auto object = LookupHandle(handle);
    if (!object)
        return FALSE;
    if (size && !buffer)
        return Fail(ERROR_NOACCESS);
    DWORD count = 0;
    DWORD error = ERROR_SUCCESS;
    if (DeviceFile* device = object->asDeviceFile()) {
        error = onDevice(*device, count);
        count = std::min(count, size);
    } else if (auto file = std::dynamic_pointer_cast<FileObject>(object)) {
        error = onFile(file->fd(), count);
    } else {
        return Fail(ERROR_INVALID_HANDLE);
    }
    if (error != ERROR_SUCCESS)
        return Fail(error);
    if (done)
        *done = count;
    return TRUE;
}

FILETIME FromTimespec(const timespec& time) {
    const auto ticks = static_cast<ULONGLONG>(time.tv_sec) * 10000000ull +
                       static_cast<ULONGLONG>(time.tv_nsec) / 100;
    return UInt64ToFileTime(kUnixEpochAsFileTime + ticks);
}

}  // namespace

DeviceFile::~DeviceFile() = default;

DWORD DeviceFile::control(DWORD, void*, DWORD, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    return ERROR_INVALID_FUNCTION;
}

DWORD DeviceFile::read(void*, DWORD, DWORD* read) {
    if (read)
        *read = 0;
    return ERROR_INVALID_FUNCTION;
}

DWORD DeviceFile::waitInput(int, DWORD) {
    return WAIT_FAILED;
}

DWORD DeviceFile::write(const void*, DWORD, DWORD* written) {
    if (written)
        *written = 0;
    return ERROR_INVALID_FUNCTION;
}

Device::~Device() = default;

DWORD CreateDeviceName(const char* name, std::shared_ptr<Device> device) {
    if (!name || !*name || !device)
        return ERROR_INVALID_PARAMETER;
    return Devices().add(name, std::move(device), false);
}

void DeleteDeviceName(const char* name) {
    if (name)
        Devices().remove(name);
}

void RegisterVxd(const char* module, std::shared_ptr<Device> device) {
    if (module && *module && device)
        Vxds().add(module, std::move(device), true);
}

void UnregisterVxd(const char* module) {
    if (module)
        Vxds().remove(module);
}

HANDLE CreateFile(const char* name, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
    if (!name || !*name) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = NativePath(name);
    if (IsDevicePath(path))
        return OpenDevice(std::string(name + 4), desiredAccess, shareMode, creationDisposition,
                          flagsAndAttributes);
    return OpenFile(path, desiredAccess, creationDisposition, flagsAndAttributes);
}

BOOL DeviceIoControl(HANDLE device, DWORD controlCode, void* in, DWORD inSize, void* out,
                     DWORD outSize, DWORD* returned, OVERLAPPED*) {
    auto object = LookupHandle(device);
    if (!object)
        return FALSE;
    auto file = std::dynamic_pointer_cast<DeviceFile>(object);
    if (!file)
        return Fail(ERROR_INVALID_FUNCTION);
    if ((inSize && !in) || (outSize && !out))
        return Fail(ERROR_NOACCESS);
    std::vector<uint8_t> system(std::max(inSize, outSize));
    if (inSize)
        std::memcpy(system.data(), in, inSize);
    DWORD answered = 0;
    const DWORD error = file->control(controlCode, system.data(), inSize, outSize, &answered);
    answered = std::min(answered, outSize);
    if (returned)
        *returned = error == ERROR_SUCCESS ? answered : 0;
    if (error != ERROR_SUCCESS)
        return Fail(error);
    if (answered)
        std::memcpy(out, system.data(), answered);
    return TRUE;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD size, DWORD* read, OVERLAPPED*) {
    auto* bytes = static_cast<char*>(buffer);
    return Transfer(
        handle, buffer, size, read,
        [&](DeviceFile& device, DWORD& got) { return device.read(buffer, size, &got); },
        [&](int fd, DWORD& total) -> DWORD {
            while (total < size) {
                const ssize_t got = ::read(fd, bytes + total, size - total);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return ErrorFromErrno(errno);
                if (got == 0)
                    break;
                total += static_cast<DWORD>(got);
            }
            return ERROR_SUCCESS;
        });
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD size, DWORD* written, OVERLAPPED*) {
    const auto* bytes = static_cast<const char*>(buffer);
    return Transfer(
        handle, buffer, size, written,
        [&](DeviceFile& device, DWORD& sent) { return device.write(buffer, size, &sent); },
        [&](int fd, DWORD& total) -> DWORD {
            while (total < size) {
                const ssize_t sent = ::write(fd, bytes + total, size - total);
                if (sent < 0 && errno == EINTR)
                    continue;
                if (sent < 0)
                    return errno == ENOSPC ? ERROR_DISK_FULL : ErrorFromErrno(errno);
                total += static_cast<DWORD>(sent);
            }
            return ERROR_SUCCESS;
        });
}

BOOL GetFileTime(HANDLE handle, FILETIME* creationTime, FILETIME* lastAccessTime,
                 FILETIME* lastWriteTime) {
    auto file = LookupHandleAs<FileObject>(handle);
    if (!file)
        return FALSE;
    struct stat status {};
    if (::fstat(file->fd(), &status) != 0)
        return Fail(ErrorFromErrno(errno));
    if (creationTime)
        *creationTime = FromTimespec(status.st_ctim);
    if (lastAccessTime)
        *lastAccessTime = FromTimespec(status.st_atim);
    if (lastWriteTime)
        *lastWriteTime = FromTimespec(status.st_mtim);
    return TRUE;
}

}  // namespace win
