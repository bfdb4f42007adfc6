#include "eventui/sendpack/page_flow.h"

#include <array>

#include "ui/property_sheet.h"

namespace eventui::sendpack {
namespace {

using ByKind = std::array<int, kPacketKinds>;

struct PageRoute {
    int page;
    unsigned buttons;
    ByKind back;  // indexed by SendPacketKind; kinds that never reach the page repeat a neighbour
    ByKind next;
};

constexpr unsigned kNextOnly = ui::PSWIZB_NEXT;
constexpr unsigned kBackNext = ui::PSWIZB_BACK | ui::PSWIZB_NEXT;
constexpr unsigned kBackFinish = ui::PSWIZB_BACK | ui::PSWIZB_FINISH;

// Each row is indexed by kind: IPv4, IPv6, ARP, v4TCP, v4UDP, v4ICMP, v6TCP, v6UDP, v6ICMP.
constexpr PageRoute kRoutes[] = {
    {IDD_PACK_SELECT,
     kNextOnly,
     {0, 0, 0, 0, 0, 0, 0, 0, 0},
     {IDD_PACK_ADDR, IDD_PACK_ADDR6, IDD_PACK_ARP, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR,
      IDD_PACK_ADDR6, IDD_PACK_ADDR6, IDD_PACK_ADDR6}},
    {IDD_PACK_ADDR,
     kBackNext,
     {IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT,
      IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT},
     {IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_TCP, IDD_PACK_UDP, IDD_PACK_ICMP,
      IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4}},
    {IDD_PACK_ADDR6,
     kBackNext,
     {IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT,
      IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT},
     {IDD_PACK_IPV6, IDD_PACK_IPV6, IDD_PACK_IPV6, IDD_PACK_IPV6, IDD_PACK_IPV6, IDD_PACK_IPV6,
      IDD_PACK_TCP, IDD_PACK_UDP, IDD_PACK_ICMP}},
    {IDD_PACK_TCP,
     kBackNext,
     {IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR,
      IDD_PACK_ADDR6, IDD_PACK_ADDR, IDD_PACK_ADDR},
     {IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4,
      IDD_PACK_IPV6, IDD_PACK_IPV4, IDD_PACK_IPV4}},
    {IDD_PACK_UDP,
     kBackNext,
     {IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR,
      IDD_PACK_ADDR, IDD_PACK_ADDR6, IDD_PACK_ADDR},
     {IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4,
      IDD_PACK_IPV4, IDD_PACK_IPV6, IDD_PACK_IPV4}},
    {IDD_PACK_ICMP,
     kBackNext,
     {IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR,
      IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR6},
     {IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV4,
      IDD_PACK_IPV4, IDD_PACK_IPV4, IDD_PACK_IPV6}},
    {IDD_PACK_IPV4,
     kBackFinish,
     {IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_TCP, IDD_PACK_UDP, IDD_PACK_ICMP,
      IDD_PACK_ADDR, IDD_PACK_ADDR, IDD_PACK_ADDR},
     {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {IDD_PACK_IPV6,
     kBackFinish,
     {IDD_PACK_ADDR6, IDD_PACK_ADDR6, IDD_PACK_ADDR6, IDD_PACK_ADDR6, IDD_PACK_ADDR6,
      IDD_PACK_ADDR6, IDD_PACK_TCP, IDD_PACK_UDP, IDD_PACK_ICMP},
     {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {IDD_PACK_ARP,
     kBackFinish,
     {IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT,
      IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT, IDD_PACK_SELECT},
     {0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

const PageRoute* RouteOf(int page) {
    for (const PageRoute& route : kRoutes) {
        if (route.page == page)
            return &route;
    }
    return nullptr;
}

int ByKindOf(const ByKind& table, int kind) {
    if (kind < 0 || kind >= kPacketKinds)
        return 0;
    return table[static_cast<size_t>(kind)];
}

}  // namespace

SendPacketKind PacketKindOf(int network, int transport) {
    static constexpr SendPacketKind kIpv4[] = {SEND_PACKET_IPV4, SEND_PACKET_IPV4_TCP,
                                               SEND_PACKET_IPV4_UDP, SEND_PACKET_IPV4_ICMP};
    static constexpr SendPacketKind kIpv6[] = {SEND_PACKET_IPV6, SEND_PACKET_IPV6_TCP,
                                               SEND_PACKET_IPV6_UDP, SEND_PACKET_IPV6_ICMP6};
    if (network == PACK_NET_ARP)
        return SEND_PACKET_ARP;
    const size_t t = transport >= 0 && transport <= PACK_TRANSPORT_ICMP
                         ? static_cast<size_t>(transport)
                         : static_cast<size_t>(PACK_TRANSPORT_NONE);
    return network == PACK_NET_IPV6 ? kIpv6[t] : kIpv4[t];
}

bool TransportChoosable(int network) {
    return network != PACK_NET_ARP;
}

unsigned PageButtons(int page) {
    const PageRoute* route = RouteOf(page);
    return route ? route->buttons : kBackNext;
}

int PageBack(int page, int kind) {
    const PageRoute* route = RouteOf(page);
    return route ? ByKindOf(route->back, kind) : 0;
}

int PageNext(int page, int kind) {
    const PageRoute* route = RouteOf(page);
    return route ? ByKindOf(route->next, kind) : 0;
}

std::vector<int> PagePath(int kind) {
    std::vector<int> path;
    for (int page = IDD_PACK_SELECT; page != 0 && path.size() < std::size(kRoutes);
         page = PageNext(page, kind))
        path.push_back(page);
    return path;
}

}  // namespace eventui::sendpack
