#pragma once

#include "eventui/event_info.h"
#include "tw/export.h"

TW_EXTERN_C_BEGIN

// The Event Settings dialog under `caption` (bytes in the ANSI code page) over a private copy
// of `info`. 1 when it ended with OK and `info` now holds the edited record, which the caller
// arms with SumEvtCheck before storing it; 0 otherwise, with `info` untouched. Call on the
// thread of the windows. The name keeps the design's spelling: callers look it up by it.
TW_API int SetEvnetDlg(const char* caption, EventInfo* info);

TW_EXTERN_C_END
