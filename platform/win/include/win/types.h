#pragma once

#include <cstdint>

// The integer and handle types that Win32 code is written in. Sizes are the Windows ones
// (DWORD is 32 bits, LONG is 32 bits); handles are pointers.
namespace win {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using BOOL = int32_t;
using ULONGLONG = uint64_t;
using LONGLONG = int64_t;

struct WindowHandleTag;
using HWND = WindowHandleTag*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// The longest path Win32 code makes room for, terminator included.
constexpr DWORD MAX_PATH = 260;

}  // namespace win
