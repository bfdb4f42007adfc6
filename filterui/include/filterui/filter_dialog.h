#pragma once

#include "netutil/filter_settings.h"
#include "tw/export.h"

TW_EXTERN_C_BEGIN

// Shows the filter sheet with `caption` (bytes in the ANSI code page) over a private copy of
// `record`. 1 when the sheet ended with OK and `record` now holds the edited settings; 0
// otherwise, with `record` untouched. Call on the thread of the windows.
TW_API int FilterDlg(const char* caption, FilterSettings* record);

TW_EXTERN_C_END
