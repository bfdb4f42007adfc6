#pragma once

#include "drivers/testing.h"
#include "win/types.h"

namespace drivers {

void FailRequests(Request request, int count, win::DWORD error);
void ClearRequestFailures();
// True when this request is to fail; *error then holds its error.
bool TakeRequestFailure(Request request, win::DWORD* error);

}  // namespace drivers
