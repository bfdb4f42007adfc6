#pragma once

#include <cstdint>
#include <span>

#include "win/handle.h"

namespace grab2k {

// Requests longer than this are refused rather than allocated.
constexpr uint32_t kMaxOidData = 0x10000;

// Sends the NDIS request held in `record` (object identifier, data length, then that many data
// bytes) in a buffer of data length + 11 bytes, as the driver expects, and copies the answer
// back over the record. False when the buffer cannot be allocated (*allocated false) or the
// request fails.
bool SendOidRecord(win::HANDLE device, uint32_t controlCode, uint8_t* record, bool* allocated);

// The same for a request built here: `data` is sent and replaced by the answer.
bool SendOidRequest(win::HANDLE device, uint32_t controlCode, uint32_t oid, std::span<uint8_t> data,
                    bool* allocated);

}  // namespace grab2k
