#pragma once

#include "filterrules/aliasdlg/station_addr_item.h"
#include "tw/export.h"

TW_EXTERN_C_BEGIN

// Shows the "Alias Settings" sheet over the process-wide alias lists. `items` holds `count`
// pointers to the caller's stations; they are read only while the sheet is up, and the caller
// may free them as soon as the call returns. 1 when the sheet ended with OK, else 0.
TW_API int ControlDlg(StationAddrItem* const* items, int count);

TW_EXTERN_C_END
