#pragma once

#include "tw/export.h"

TW_EXTERN_C_BEGIN

// Dispatches up to 100 pending window messages of the calling thread without waiting. Run it
// right after a modal dialog or file dialog closes, on the thread that owns the windows.
TW_API void DspDelay(void);

TW_EXTERN_C_END
