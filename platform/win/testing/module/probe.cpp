#include "win/disk.h"

// A small library for the module-loading tests. It links the platform library, so that a
// look-up of one of that library's exports through this module shows that only the module's
// own exports count.
extern "C" __attribute__((visibility("default"))) int ProbeAnswer() {
    return win::GetDiskFreeSpaceExA(nullptr, nullptr, nullptr, nullptr) ? 42 : 41;
}
