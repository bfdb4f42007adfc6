#pragma once

#include <memory>

#include "tw/export.h"
#include "win/handle.h"
#include "win/time.h"
#include "win/types.h"

// Files and devices opened by name. "\\.\NAME" opens a device that a driver has created under
// NAME (names compare without regard to case); on the Windows 95 platform "\\.\NAME.vxd" also
// loads the virtual device driver whose file NAME.vxd lies in the current directory or the system
// directory. Any other name is an ordinary file (either separator). Failures set the last error.
namespace win {

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;

// Asynchronous I/O does not exist here; callers pass nullptr.
struct OVERLAPPED;

constexpr DWORD METHOD_BUFFERED = 0;
constexpr DWORD FILE_ANY_ACCESS = 0;
constexpr DWORD CTL_CODE(DWORD deviceType, DWORD function, DWORD method, DWORD access) {
    return deviceType << 16 | access << 14 | function << 2 | method;
}

TW_API HANDLE CreateFile(const char* name, DWORD desiredAccess, DWORD shareMode,
                         LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                         DWORD flagsAndAttributes, HANDLE templateFile);

// Buffered as Win32 does it: the input is copied into one system buffer of the larger of the two
// sizes, the driver answers in that buffer, and *returned bytes of it go back to `out`.
TW_API BOOL DeviceIoControl(HANDLE device, DWORD controlCode, void* in, DWORD inSize, void* out,
                            DWORD outSize, DWORD* returned, OVERLAPPED* overlapped);
TW_API BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped);
TW_API BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* written,
                      OVERLAPPED* overlapped);
// Times of an ordinary file opened with CreateFile; any output may be nullptr.
TW_API BOOL GetFileTime(HANDLE file, FILETIME* creationTime, FILETIME* lastAccessTime,
                        FILETIME* lastWriteTime);

// One open of a device, answered by its driver. Each call returns a Win32 error
// (ERROR_SUCCESS when it succeeded); the default answers ERROR_INVALID_FUNCTION.
class TW_API DeviceFile : public KernelObject {
  public:
    ~DeviceFile() override;
    DeviceFile* asDeviceFile() final { return this; }
    // `buffer` holds the inSize input bytes and has room for max(inSize, outSize) bytes.
    virtual DWORD control(DWORD controlCode, void* buffer, DWORD inSize, DWORD outSize,
                          DWORD* returned);
    virtual DWORD read(void* buffer, DWORD size, DWORD* read);
    virtual DWORD write(const void* buffer, DWORD size, DWORD* written);
    // Waits at most `milliseconds` until a read may find input or `wakeFd` becomes readable:
    // WAIT_OBJECT_0 input, WAIT_TIMEOUT otherwise, WAIT_FAILED when the device cannot tell (the
    // default).
    virtual DWORD waitInput(int wakeFd, DWORD milliseconds);
};

class TW_API Device {
  public:
    virtual ~Device();
    // A new open of the device, or nullptr with *error set.
    virtual std::shared_ptr<DeviceFile> open(DWORD desiredAccess, DWORD shareMode,
                                             DWORD creationDisposition, DWORD flags,
                                             DWORD* error) = 0;
};

// What drivers do: make a device reachable as "\\.\name" (ERROR_ALREADY_EXISTS when the name is
// taken) and remove it again. Opens made before the removal stay usable.
TW_API DWORD CreateDeviceName(const char* name, std::shared_ptr<Device> device);
TW_API void DeleteDeviceName(const char* name);

// A virtual device driver that "\\.\module.vxd" loads when its file is found.
TW_API void RegisterVxd(const char* module, std::shared_ptr<Device> device);
TW_API void UnregisterVxd(const char* module);

}  // namespace win
