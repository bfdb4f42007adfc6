#pragma once

#include <string>

#include "capture/driver_interface.h"
#include "win/module.h"

namespace core {

// The loaded capture-driver interface library and its fourteen bound exports, in binding order.
struct CaptureProcs {
    win::HMODULE m_hCaptureLib = nullptr;
    LoadDriverProc m_pfnLoadDriver = nullptr;
    UnloadDriverProc m_pfnUnloadDriver = nullptr;
    SubProNameProc m_pfnSubProName = nullptr;
    CheckDrverConsistencyProc m_pfnCheckDrverConsistency = nullptr;
    DriverGetParaProc m_pfnDriverGetPara = nullptr;
    DriverOpenAdapterProc m_pfnDriverOpenAdapter = nullptr;
    DriverCloseAdapterProc m_pfnDriverCloseAdapter = nullptr;
    DriverSetParaProc m_pfnDriverSetPara = nullptr;
    DriverGetAdapterInfoProc m_pfnDriverGetAdapterInfo = nullptr;
    DriverGetDriverVersionProc m_pfnDriverGetDriverVersion = nullptr;
    DriverGetAdapterNamesProc m_pfnDriverGetAdapterNames = nullptr;
    DriverGetLogProc m_pfnDriverGetLog = nullptr;
    DriverReadAdapterProc m_pfnDriverReadAdapter = nullptr;
    DriverWriteAdapterProc m_pfnDriverWriteAdapter = nullptr;
    // Not one of the fourteen: bound when the library has it, so that a quiet capture thread
    // sleeps until a frame comes.
    DriverWaitAdapterProc m_pfnDriverWaitAdapter = nullptr;
};

// The library chosen for this Windows; unloads it when it ends.
struct CaptureLibrary : CaptureProcs {
    CaptureLibrary() = default;
    ~CaptureLibrary();
    CaptureLibrary(const CaptureLibrary&) = delete;
    CaptureLibrary& operator=(const CaptureLibrary&) = delete;

    void Unload();
};

// OsKind of the running Windows: 1 for the 95 family; for NT, 3 from major version 5 and 2
// below; 0 for anything else.
int GetOsKind();

// Chooses the library by the Windows version (grab95 for the 95 family, grabnt for NT 4,
// grab2k for NT 5), loads it from the program's own folder (win::ProgramFolder), never from
// where the registry's InstallDir points, and binds the fourteen exports by name, in order. 0
// when there is no library for this Windows, it does not load, or an export is missing (those
// bound so far stay set). `osKind` is set once the library is chosen. DriverWaitAdapter is bound
// beside them when the library has it.
int BindCaptureLibrary(CaptureLibrary& library, int& osKind);

// The line start-up writes on standard error when the bin folder below `installDir` is not the
// program's own folder (code comes from the latter, data from `installDir`); empty otherwise.
std::string ForeignInstallDirNote(const std::string& installDir);

}  // namespace core
