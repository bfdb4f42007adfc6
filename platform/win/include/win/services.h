#pragma once

#include <memory>

#include "tw/export.h"
#include "win/handle.h"
#include "win/types.h"

// The service control manager of the NT platform (on the Windows 95 platform OpenSCManager
// fails with ERROR_CALL_NOT_IMPLEMENTED). The service database is the registry key
// HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Services", one subkey per service with the values
// Type, Start, ErrorControl, ImagePath, DisplayName and Group. Only kernel-driver services run
// here: starting one starts the kernel driver registered under its image's file name (without
// folder and extension). Failures set the last error.
namespace win {

using SC_HANDLE = HANDLE;

constexpr DWORD SC_MANAGER_CONNECT = 0x0001;
constexpr DWORD SC_MANAGER_CREATE_SERVICE = 0x0002;
constexpr DWORD SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;

constexpr DWORD SERVICE_QUERY_CONFIG = 0x0001;
constexpr DWORD SERVICE_CHANGE_CONFIG = 0x0002;
constexpr DWORD SERVICE_QUERY_STATUS = 0x0004;
constexpr DWORD SERVICE_START = 0x0010;
constexpr DWORD SERVICE_STOP = 0x0020;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;

constexpr DWORD SERVICE_KERNEL_DRIVER = 0x1;
constexpr DWORD SERVICE_FILE_SYSTEM_DRIVER = 0x2;
constexpr DWORD SERVICE_WIN32_OWN_PROCESS = 0x10;

constexpr DWORD SERVICE_BOOT_START = 0;
constexpr DWORD SERVICE_SYSTEM_START = 1;
constexpr DWORD SERVICE_AUTO_START = 2;
constexpr DWORD SERVICE_DEMAND_START = 3;
constexpr DWORD SERVICE_DISABLED = 4;

constexpr DWORD SERVICE_ERROR_IGNORE = 0;
constexpr DWORD SERVICE_ERROR_NORMAL = 1;

constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;

constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

struct SERVICE_STATUS {
    DWORD dwServiceType;
    DWORD dwCurrentState;
    DWORD dwControlsAccepted;
    DWORD dwWin32ExitCode;
    DWORD dwServiceSpecificExitCode;
    DWORD dwCheckPoint;
    DWORD dwWaitHint;
};

// Rights that change the database (SC_MANAGER_CREATE_SERVICE and above) need write access to
// the machine's registry.
TW_API SC_HANDLE OpenSCManager(const char* machineName, const char* databaseName,
                               DWORD desiredAccess);
// ERROR_SERVICE_EXISTS when the service is already in the database.
TW_API SC_HANDLE CreateService(SC_HANDLE manager, const char* serviceName, const char* displayName,
                               DWORD desiredAccess, DWORD serviceType, DWORD startType,
                               DWORD errorControl, const char* binaryPathName,
                               const char* loadOrderGroup, DWORD* tagId, const char* dependencies,
                               const char* serviceStartName, const char* password);
// ERROR_SERVICE_DOES_NOT_EXIST when it is not in the database.
TW_API SC_HANDLE OpenService(SC_HANDLE manager, const char* serviceName, DWORD desiredAccess);
// ERROR_SERVICE_ALREADY_RUNNING when its driver runs; ERROR_FILE_NOT_FOUND when the image file is
// missing; ERROR_BAD_EXE_FORMAT when no driver answers to the image.
TW_API BOOL StartService(SC_HANDLE service, DWORD argumentCount, const char** arguments);
TW_API BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
TW_API BOOL CloseServiceHandle(SC_HANDLE handle);

// What a kernel driver provides to the manager.
class TW_API KernelDriver {
  public:
    virtual ~KernelDriver();
    // Starts the driver (its devices appear); a Win32 error.
    virtual DWORD start() = 0;
    // SERVICE_STOPPED, SERVICE_START_PENDING or SERVICE_RUNNING.
    virtual DWORD state() const = 0;
};

// Registers (or with nullptr removes) the driver that answers to an image name such as
// "SnareNT" for "...\SnareNT.sys"; names compare without regard to case.
TW_API void RegisterKernelDriver(const char* imageName, std::shared_ptr<KernelDriver> driver);

}  // namespace win
