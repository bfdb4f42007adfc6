#pragma once

#include "tw/export.h"

// Path functions take '\' and '/' alike as separators. A separator in the first position
// alone does not count.
TW_EXTERN_C_BEGIN

// Points just after the last separator, or to the whole path when there is none.
TW_API const char* GetFileNamePtr(const char* path);
// Copies path into dir (at most 1024 characters, terminated) and cuts it at its last separator;
// returns the length of dir.
TW_API int RemoveFileName(const char* path, char* dir);
// Cuts name at its first '.'.
TW_API void RemoveExt(char* name);
// Upper-cases ext in place; 2 for "CSV", 1 for "PRN", else 0.
TW_API int SelFileType(char* ext);

TW_EXTERN_C_END
