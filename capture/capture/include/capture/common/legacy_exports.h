#pragma once

// The exports grab95 and grabnt have in common, over the library's LegacyLibrary. Included by
// exactly one source of each of the two libraries, which also defines ThisLibrary, CheckOS and
// SubProName.

#include "capture/common/exported.h"
#include "capture/common/legacy_library.h"
#include "capture/common/registry_values.h"
#include "capture/driver_interface.h"

namespace capture {
LegacyLibrary& ThisLibrary();

inline LegacyAdapterBlock* LegacyBlock(AdapterHandleBlock* block) {
    return reinterpret_cast<LegacyAdapterBlock*>(block);
}
}  // namespace capture

extern "C" {

int LoadDriver(const char* key) {
    return capture::Exported(0, [&] { return capture::ThisLibrary().loadDriver(key); });
}

int UnloadDriver(void) {
    return capture::Exported(1, [] { return capture::ThisLibrary().unloadDriver(); });
}

int CheckDrverConsistency(void) {
    return 0;
}

int DriverGetPara(const char* key, const char* valueName, uint32_t* value) {
    return capture::Exported(static_cast<int>(win::ERROR_GEN_FAILURE), [&] {
        return static_cast<int>(capture::ReadMachineDword(key, valueName, value));
    });
}

int DriverSetPara(const char* key, const char* valueName, const uint32_t* value) {
    return capture::Exported(static_cast<int>(win::ERROR_GEN_FAILURE), [&] {
        if (!value)
            return static_cast<int>(win::ERROR_INVALID_PARAMETER);
        return static_cast<int>(capture::WriteMachineDword(key, valueName, *value));
    });
}

int DriverGetAdapterNames(char* buffer, uint32_t* length) {
    return capture::Exported(
        -1, [&] { return capture::ThisLibrary().getAdapterNames(buffer, length); });
}

AdapterHandleBlock* DriverOpenAdapter(const char* key, const char* name) {
    return capture::Exported(static_cast<AdapterHandleBlock*>(nullptr), [&] {
        return reinterpret_cast<AdapterHandleBlock*>(capture::ThisLibrary().openAdapter(key, name));
    });
}

void DriverCloseAdapter(AdapterHandleBlock* block) {
    capture::ExportedVoid(
        [&] { capture::ThisLibrary().closeAdapter(capture::LegacyBlock(block)); });
}

int DriverGetDriverVersion(AdapterHandleBlock*, uint32_t* major, uint32_t* minor) {
    return capture::Exported(0,
                             [&] { return capture::ThisLibrary().getDriverVersion(major, minor); });
}

int DriverGetAdapterInfo(AdapterHandleBlock* block, char* description, uint8_t* mac,
                         uint32_t* linkSpeed) {
    return capture::Exported(0, [&] {
        return capture::ThisLibrary().getAdapterInfo(capture::LegacyBlock(block), description, mac,
                                                     linkSpeed);
    });
}

int DriverReadAdapter(AdapterHandleBlock* block, void* buffer, uint32_t size, uint32_t* got) {
    return capture::Exported(0, [&] {
        return capture::ThisLibrary().read(capture::LegacyBlock(block), buffer, size, got);
    });
}

int DriverWriteAdapter(AdapterHandleBlock* block, const void* frame, uint32_t length,
                       uint32_t* sent) {
    return capture::Exported(0, [&] {
        return capture::ThisLibrary().write(capture::LegacyBlock(block), frame, length, sent);
    });
}

int DriverGetLog(AdapterHandleBlock* block, DriverLog* log) {
    return capture::Exported(
        0, [&] { return capture::ThisLibrary().getLog(capture::LegacyBlock(block), log); });
}

int DriverResetLog(AdapterHandleBlock* block) {
    return capture::Exported(
        0, [&] { return capture::ThisLibrary().resetLog(capture::LegacyBlock(block)); });
}

}  // extern "C"
