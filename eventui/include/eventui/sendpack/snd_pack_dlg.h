#pragma once

#include <cstdint>

#include "tw/export.h"

TW_EXTERN_C_BEGIN

// Runs the packet generator wizard. `frame` is the caller's buffer of 1514 bytes, `sourceMac`
// the adapter's 6-byte address. Finish gives 12325 with the frame built into `frame` and its
// length in `*length`; any other end gives the sheet's result (2 when cancelled) with
// `*length` 0 and `frame` untouched. -1 when the wizard could not run (null buffer or length,
// or no memory: error 101). Call on the thread of the windows.
TW_API int SndPackDlg(uint8_t* frame, int* length, const uint8_t* sourceMac);

TW_EXTERN_C_END
