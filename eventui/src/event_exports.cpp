#include "eventui/event_info.h"
#include "eventui/frame_builders.h"

// Each export forwards to the operation of the same name in eventcore.

void EventInfoClear(EventInfo* info) {
    tw::events::EventInfoClear(info);
}
void TrfEvtClear(EventInfo* info) {
    tw::events::TrfEvtClear(info);
}
void ErrEvtClear(CountEventItem* errorItems) {
    tw::events::ErrEvtClear(errorItems);
}
void TimEvtClear(EventTimeItems* timeItems) {
    tw::events::TimEvtClear(timeItems);
}
int EventInfoCheck(const EventInfo* info) {
    return tw::events::EventInfoCheck(info);
}
int TrfEvtCheck(const EventInfo* info) {
    return tw::events::TrfEvtCheck(info);
}
int ErrEvtCheck(const CountEventItem* errorItems) {
    return tw::events::ErrEvtCheck(errorItems);
}
int TimEvtCheck(const EventTimeItems* timeItems) {
    return tw::events::TimEvtCheck(timeItems);
}
void SumEvtCheck(EventInfo* info, const NetworkStatistics* stats) {
    tw::events::SumEvtCheck(info, stats);
}
int BuildIpv4Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip) {
    return tw::events::BuildIpv4Frame(frame, mac, ip);
}
int BuildIpv6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip) {
    return tw::events::BuildIpv6Frame(frame, mac, ip);
}
int BuildArpFrame(uint8_t* frame, const SendArpParams* arp) {
    return tw::events::BuildArpFrame(frame, arp);
}
int BuildTcpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                  const SendTcpParams* tcp) {
    return tw::events::BuildTcpFrame(frame, mac, ip, tcp);
}
int BuildUdpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                  const SendUdpParams* udp) {
    return tw::events::BuildUdpFrame(frame, mac, ip, udp);
}
int BuildIcmpFrame(uint8_t* frame, const SendMacParams* mac, const SendIpv4Params* ip,
                   const SendIcmpParams* icmp) {
    return tw::events::BuildIcmpFrame(frame, mac, ip, icmp);
}
int BuildTcp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                   const SendTcpParams* tcp) {
    return tw::events::BuildTcp6Frame(frame, mac, ip, tcp);
}
int BuildUdp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                   const SendUdpParams* udp) {
    return tw::events::BuildUdp6Frame(frame, mac, ip, udp);
}
int BuildIcmp6Frame(uint8_t* frame, const SendMacParams* mac, const SendIpv6Params* ip,
                    const SendIcmpParams* icmp) {
    return tw::events::BuildIcmp6Frame(frame, mac, ip, icmp);
}
