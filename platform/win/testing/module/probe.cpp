#include "tw/export.h"
#include "win/disk.h"

// A small library for the module-loading tests. It links the platform library, so that a
// look-up of one of that library's exports through this module shows that only the module's
// own exports count.
TW_EXTERN_C_BEGIN
TW_API int ProbeAnswer();
TW_EXTERN_C_END

int ProbeAnswer() {
    return win::GetDiskFreeSpaceExA(nullptr, nullptr, nullptr, nullptr) ? 42 : 41;
}
