#pragma once

#include <cstdint>

namespace capture {

bool RunningOnWindows95Platform();
bool RunningOnNtPlatform();
uint32_t NtMajorVersion();  // 0 off the NT platform

// SubProName: the library's system name (cut to the caller's 16 bytes) and version 2.0.
void SetSubProgram(char* name, uint32_t* major, uint32_t* minor, const char* systemName);

}  // namespace capture
