#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tw/export.h"
#include "win/types.h"

// Shared libraries in the Win32 shape. "name.dll" (or "name" alone) stands for "libname.so";
// a path with a folder (either separator) loads from that folder, a bare name is looked for
// beside the program, then beside this library, then where the dynamic loader looks.
// "kernel32.dll" is this library itself, so that run-time look-ups of the system's calls
// (GetDiskFreeSpaceExA) find them. Failures set the last error (ERROR_MOD_NOT_FOUND,
// ERROR_PROC_NOT_FOUND, ERROR_INVALID_HANDLE).
namespace win {

struct ModuleTag;
using HMODULE = ModuleTag*;
using HINSTANCE = HMODULE;
using FARPROC = void (*)();

TW_API HMODULE LoadLibrary(const char* fileName);
TW_API FARPROC GetProcAddress(HMODULE module, const char* procName);
TW_API BOOL FreeLibrary(HMODULE module);

// The file LoadLibrary opens for a name that holds a folder, or the bare file name it looks
// for ("C:\x\grab95.dll" -> "C:/x/libgrab95.so", "grab95.dll" -> "libgrab95.so").
TW_API std::string SharedObjectName(std::string_view fileName);

// The folder of the running program's own file (the one /proc/self/exe names): the only place
// its capture libraries are loaded from. Empty when it cannot be read.
TW_API std::filesystem::path ProgramFolder();
// Makes ProgramFolder answer `folder` until it is called again (an empty path: the real folder).
// For tests only (win_testing::ScopedProgramFolder).
TW_API void SetProgramFolderForTest(std::filesystem::path folder);

}  // namespace win
