#pragma once

#include <cstdint>

#include "eventcore/frame_builders.h"
#include "tw/export.h"

// The packet generator's parameter record from the sheet's start to the built frame.
namespace eventui::sendpack {

inline constexpr int kMacBytes = 6;

// The caller's MAC as source, an IPv4 total length of 46, a UDP data size of 18, all else 0.
TW_API SendPacketParams InitialSendParams(const uint8_t sourceMac[6]);

// An address page accepts its MAC cells only when all six bytes are typed.
TW_API bool MacCellsComplete(int bytesBeforeFirstEmpty);

// The ARP request: Ethernet and IP types and lengths, operation 1 and a zero target MAC are
// fixed; the sender MAC and both protocol addresses come from the page.
TW_API void StoreArpRequest(const uint8_t senderMac[6], const uint8_t senderAddress[4],
                            const uint8_t targetAddress[4], SendArpParams& arp);

// The frame of the parameters' kind, by that kind's builder, into a buffer of
// SEND_FRAME_BUFFER_SIZE bytes; its length, or 0 for an unknown kind.
TW_API int BuildSendFrame(const SendPacketParams& params, uint8_t* frame);

}  // namespace eventui::sendpack
