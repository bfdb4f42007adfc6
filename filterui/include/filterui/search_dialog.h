#pragma once

#include "tw/export.h"

// Bytes of the caller's pattern buffer: at most 16 bytes or 32 characters are written to it.
#define SEARCH_PATTERN_SIZE 32

TW_EXTERN_C_BEGIN

// Asks what to look for: up to 16 bytes ("Binary") or 32 characters ("String"). The pattern
// goes into `pattern` (SEARCH_PATTERN_SIZE bytes) without a terminator; the result is its
// length, 0 for none (OK with nothing to look for shows warning 1402; Cancel shows nothing).
// The name keeps the design's spelling: callers look it up by it.
TW_API int SerchDlg(char* pattern);

TW_EXTERN_C_END
