#pragma once

#include <cstdint>

#include "packet_records/packet_check_info.h"
#include "tw/export.h"

// The packet classifier: one Ethernet frame (no frame check sequence) into its PacketCheckInfo.
// No state, no allocation, no message; it writes nothing but the record it is given, and reads
// nothing past `length` bytes of the frame.
TW_EXTERN_C_BEGIN

// Clears frameKind, protocolCode, upperProtocol and both offsets, then classifies a frame of at
// least 17 bytes. Other fields are written only where the classification reaches them, so the
// caller passes a zero-filled record. markFlag is never touched.
TW_API void CheckPacket(const uint8_t* frame, int length, PacketCheckInfo* info);

// Frame kind (FRAME_*) from bytes 12 to 16; for every kind but Ethernet II stores byte 15 as the
// source SAP and byte 14 as the destination SAP. The caller guarantees 17 readable bytes.
TW_API uint32_t CheckFrameType(const uint8_t* frame, uint8_t* ssap, uint8_t* dsap);

// 1 with the EtherType of an Ethernet II or SNAP frame, or with the SAP pair (byte 14 high,
// byte 15 low) of a frame whose control byte is not 3; 0 and nothing stored for an IEEE 802.2
// frame with control 3 and SAPs other than AA/AA. The caller guarantees 17 readable bytes, 22
// for a SNAP frame.
TW_API int GetProtocolType(const uint8_t* frame, uint16_t* protocolType);

TW_EXTERN_C_END
