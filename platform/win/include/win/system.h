#pragma once

#include <string>

#include "tw/export.h"
#include "win/sync.h"
#include "win/types.h"
#include "win/version.h"

// Folders, the ANSI code page, the beep and the installation directory; with the version query
// and Sleep, what Win32 code expects of "the system".
namespace win {

// The installation directory: the REG_SZ value "InstallDir" under HKEY_LOCAL_MACHINE
// "SOFTWARE\Ostrel\Tarnwick" when it is set and not empty, else the folder above the one that
// holds this library (bin/..). Other libraries find info/, tmp/ and log/ from it.
TW_API std::string GetInstallDir();

// The system directory: environment variable TARNWICK_SYSTEM_DIR, else <InstallDir>/system
// (where drivers/ lives). Returns the length without the terminator, or, when `size` is too
// small, the size needed with it (the buffer untouched); 0 on failure.
TW_API UINT GetSystemDirectory(char* buffer, UINT size);

// Same return rule as GetSystemDirectory.
TW_API DWORD GetCurrentDirectory(DWORD size, char* buffer);
// Takes either separator. FALSE with the last error set when the folder cannot be entered.
TW_API BOOL SetCurrentDirectory(const char* path);

// The ANSI code page: environment variable TARNWICK_ACP (a number 1-65535), else 932.
TW_API UINT GetACP();

// Rings the installed beep handler, else the terminal bell when standard error is a terminal.
// Never waits for the duration.
TW_API BOOL Beep(DWORD frequency, DWORD duration);
using BeepHandler = void (*)(DWORD frequency, DWORD duration);
// Installs a handler (nullptr: back to the bell); returns the one it replaces.
TW_API BeepHandler SetBeepHandler(BeepHandler handler);

}  // namespace win
