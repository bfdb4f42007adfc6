#pragma once

#include <vector>

#include "eventui/frame_builders.h"
#include "tw/export.h"

// Which page of the packet generator follows which, by frame kind. Pages are named by the
// numbers of their dialogs.
namespace eventui::sendpack {

inline constexpr int IDD_PACK_SELECT = 2007;
inline constexpr int IDD_PACK_IPV4 = 2008;
inline constexpr int IDD_PACK_ADDR = 2009;
inline constexpr int IDD_PACK_TCP = 2010;
inline constexpr int IDD_PACK_UDP = 2011;
inline constexpr int IDD_PACK_ICMP = 2012;
inline constexpr int IDD_PACK_ARP = 2013;
inline constexpr int IDD_PACK_ADDR6 = 2016;
inline constexpr int IDD_PACK_IPV6 = 2017;

inline constexpr int kPacketKinds = 9;

// The network and transport choices of the first page.
enum PackNetwork : int { PACK_NET_IPV4 = 0, PACK_NET_IPV6 = 1, PACK_NET_ARP = 2 };
enum PackTransport : int {
    PACK_TRANSPORT_NONE = 0,
    PACK_TRANSPORT_TCP = 1,
    PACK_TRANSPORT_UDP = 2,
    PACK_TRANSPORT_ICMP = 3,
};

// The frame kind of a choice; ARP ignores the transport.
TW_API SendPacketKind PacketKindOf(int network, int transport);
// The transport buttons are usable for IPv4 and IPv6 only.
TW_API bool TransportChoosable(int network);

// Back, Next and Finish as the page asks for them when it becomes active (PSWIZB_* flags).
TW_API unsigned PageButtons(int page);
// The page that Back shows from `page` for `kind`; 0 where the page has no Back.
TW_API int PageBack(int page, int kind);
// The page that Next shows; 0 on a last page (it finishes instead).
TW_API int PageNext(int page, int kind);
// The pages a kind passes through from the first to the one that finishes.
TW_API std::vector<int> PagePath(int kind);

}  // namespace eventui::sendpack
