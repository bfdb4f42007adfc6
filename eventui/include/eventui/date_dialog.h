#pragma once

#include "tw/export.h"

TW_EXTERN_C_BEGIN

// The traffic-log date dialog over the day logs of `installDir`/log. `name` (at least 13 bytes)
// is emptied first and receives the chosen day log's name ("YYYYMMDD.trf"), or stays empty.
// 1 when the dialog ended through Select, else 0. Call on the thread of the windows.
TW_API int DateSelDlg(const char* installDir, char* name);

TW_EXTERN_C_END
