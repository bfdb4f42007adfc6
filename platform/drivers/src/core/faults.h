#pragma once

#include <cstdint>
#include "drivers/testing.h"

#include "win/types.h"

namespace drivers {

void FailRequests(Request request, int count, win::DWORD error);
void ClearRequestFailures();
// True when this request is to fail; *error then holds its error.
bool TakeRequestFailure(Request request, win::DWORD* error);

void MisreportReads(int count, uint32_t length);
// The length a read reports: `delivered`, unless a misreport is pending.
uint32_t ReportedReadLength(uint32_t delivered);

}  // namespace drivers
