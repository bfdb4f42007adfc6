#pragma once

#include <cstdint>

#include "capture/driver_records.h"
#include "protocol_block.h"

namespace grab2k {

ProtocolAdapterBlock* OpenAdapter(const char* name);
void CloseAdapter(ProtocolAdapterBlock* block);
int GetDriverVersion(ProtocolAdapterBlock* block, uint32_t* major, uint32_t* minor);
int GetAdapterInfo(ProtocolAdapterBlock* block, char* description, uint8_t* mac,
                   uint32_t* linkSpeed);
int ReadAdapter(ProtocolAdapterBlock* block, void* buffer, uint32_t size, uint32_t* got);
int WaitAdapter(ProtocolAdapterBlock* block, void* stopEvent, uint32_t milliseconds);
int WriteAdapter(ProtocolAdapterBlock* block, const void* frame, uint32_t length, uint32_t* sent);
int GetLog(ProtocolAdapterBlock* block, DriverLog* log);
int ResetLog(ProtocolAdapterBlock* block);
int OidRequest(ProtocolAdapterBlock* block, uint32_t controlCode, OidRequestRecord* record);

// Cuts the UTF-16 description before the packet scheduler's name and keeps the low byte of each
// character, up to the first character whose low byte is 0 or the end of the 256 bytes.
void DescriptionText(uint8_t* utf16, size_t size, char* description, size_t descriptionSize);

}  // namespace grab2k
