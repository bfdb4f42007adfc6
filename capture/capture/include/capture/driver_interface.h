#pragma once

#include <cstddef>
#include <cstdint>

#include "capture/driver_records.h"
#include "tw/export.h"

// The contract shared by grab95, grabnt and grab2k: the exports the program binds by name, over
// the records of driver_records.h. All three libraries export the same names; the
// program loads exactly one of them at run time.

// Sizes of the caller's buffers that the exports fill.
constexpr size_t SUB_PRO_NAME_SIZE = 16;
constexpr size_t ADAPTER_DESCRIPTION_SIZE = 256;
constexpr size_t ADAPTER_MAC_SIZE = 8;
constexpr size_t ADAPTER_NAME_SIZE = 256;

TW_EXTERN_C_BEGIN

// The fourteen exports the program binds, in its binding order.
TW_API int LoadDriver(const char* key);
TW_API int UnloadDriver(void);
TW_API void SubProName(char* name, uint32_t* major, uint32_t* minor);
TW_API int CheckDrverConsistency(void);
TW_API int DriverGetPara(const char* key, const char* valueName, uint32_t* value);
TW_API AdapterHandleBlock* DriverOpenAdapter(const char* key, const char* name);
TW_API void DriverCloseAdapter(AdapterHandleBlock* block);
TW_API int DriverSetPara(const char* key, const char* valueName, const uint32_t* value);
TW_API int DriverGetAdapterInfo(AdapterHandleBlock* block, char* description, uint8_t* mac,
                                uint32_t* linkSpeed);
TW_API int DriverGetDriverVersion(AdapterHandleBlock* block, uint32_t* major, uint32_t* minor);
TW_API int DriverGetAdapterNames(char* buffer, uint32_t* length);
TW_API int DriverGetLog(AdapterHandleBlock* block, DriverLog* log);
TW_API int DriverReadAdapter(AdapterHandleBlock* block, void* buffer, uint32_t size, uint32_t* got);
TW_API int DriverWriteAdapter(AdapterHandleBlock* block, const void* frame, uint32_t length,
                              uint32_t* sent);

// Exported but not bound by the program.
TW_API int CheckOS(void);
TW_API int DriverResetLog(AdapterHandleBlock* block);
// grab2k only.
TW_API int DriverOidQuery(AdapterHandleBlock* block, OidRequestRecord* record);
TW_API int DriverOidRequest(AdapterHandleBlock* block, OidRequestRecord* record);
// grab2k only, bound when present: waits at most `milliseconds` until `stopEvent` (an event
// handle) is set or a read of the adapter may find a frame; one of the DRIVER_WAIT_ answers.
TW_API int DriverWaitAdapter(AdapterHandleBlock* block, void* stopEvent, uint32_t milliseconds);

TW_EXTERN_C_END

constexpr int DRIVER_WAIT_EVENT = 0;
constexpr int DRIVER_WAIT_INPUT = 1;
constexpr int DRIVER_WAIT_TIMEOUT = 2;
// The adapter cannot tell (or is closed): wait on the event alone.
constexpr int DRIVER_WAIT_CANNOT_TELL = -1;

// Pointer types for binding the exports by name.
using LoadDriverProc = int (*)(const char*);
using UnloadDriverProc = int (*)();
using SubProNameProc = void (*)(char*, uint32_t*, uint32_t*);
using CheckDrverConsistencyProc = int (*)();
using DriverGetParaProc = int (*)(const char*, const char*, uint32_t*);
using DriverOpenAdapterProc = AdapterHandleBlock* (*)(const char*, const char*);
using DriverCloseAdapterProc = void (*)(AdapterHandleBlock*);
using DriverSetParaProc = int (*)(const char*, const char*, const uint32_t*);
using DriverGetAdapterInfoProc = int (*)(AdapterHandleBlock*, char*, uint8_t*, uint32_t*);
using DriverGetDriverVersionProc = int (*)(AdapterHandleBlock*, uint32_t*, uint32_t*);
using DriverGetAdapterNamesProc = int (*)(char*, uint32_t*);
using DriverGetLogProc = int (*)(AdapterHandleBlock*, DriverLog*);
using DriverReadAdapterProc = int (*)(AdapterHandleBlock*, void*, uint32_t, uint32_t*);
using DriverWriteAdapterProc = int (*)(AdapterHandleBlock*, const void*, uint32_t, uint32_t*);
using CheckOSProc = int (*)();
using DriverResetLogProc = int (*)(AdapterHandleBlock*);
using DriverOidRequestProc = int (*)(AdapterHandleBlock*, OidRequestRecord*);
using DriverWaitAdapterProc = int (*)(AdapterHandleBlock*, void*, uint32_t);
