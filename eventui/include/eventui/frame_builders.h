#pragma once

#include "eventcore/frame_builders.h"
#include "tw/export.h"

// The frame builder exports; each forwards to the builder of the same name in eventcore.
TW_EXTERN_C_BEGIN
TW_API int BuildIpv4Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip);
TW_API int BuildIpv6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip);
TW_API int BuildArpFrame(uint8_t* frame, const SendArpParams* arp);
TW_API int BuildTcpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                         const SendTcpParams* tcp);
TW_API int BuildUdpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                         const SendUdpParams* udp);
TW_API int BuildIcmpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                          const SendIcmpParams* icmp);
TW_API int BuildTcp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                          const SendTcpParams* tcp);
TW_API int BuildUdp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                          const SendUdpParams* udp);
TW_API int BuildIcmp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                           const SendIcmpParams* icmp);

TW_EXTERN_C_END
