#pragma once

#include "tw/export.h"

// Numbered messages: each function looks its number up in its own table and shows the text in
// a modal box with a single OK button; the result is the button pressed. Callable from any thread.
TW_EXTERN_C_BEGIN

TW_API int FaitalError(int number);     // fatal table, caption "Error", stop icon
TW_API int ErrMessage(int number);      // error table, caption "Error", exclamation icon
TW_API int WarningMessage(int number);  // warning table, caption "Information", information icon

TW_EXTERN_C_END
