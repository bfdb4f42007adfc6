#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "netutil/filter_settings.h"
#include "tw/export.h"

// The Protocol page's rules, free of widgets: which box sets which byte of the protocol
// selection block, and the user-defined protocol's name, type and SAPs.
namespace tw::filterdlg {

enum class ProtocolGroup { Network, Internet, NetWare, Ipx };

struct ProtocolBox {
    int control;
    const char* label;
    unsigned byte;
    ProtocolGroup group;
};

inline constexpr int kProtocolBoxCount = 23;
inline constexpr int kUserDefBox = 1152;

// In the order the page lays them out, group by group.
inline constexpr std::array<ProtocolBox, kProtocolBoxCount> kProtocolBoxes{{
    {1147, "IP", PROTOCOL_SELECT_IPV4, ProtocolGroup::Network},
    {2044, "IPv6", PROTOCOL_SELECT_IPV6, ProtocolGroup::Network},
    {1148, "ARP", PROTOCOL_SELECT_ARP, ProtocolGroup::Network},
    {1149, "RARP", PROTOCOL_SELECT_RARP, ProtocolGroup::Network},
    {1160, "IPX", PROTOCOL_SELECT_IPX, ProtocolGroup::Network},
    {1171, "NetBIOS", PROTOCOL_SELECT_NETBIOS, ProtocolGroup::Network},
    {1150, "Others", PROTOCOL_SELECT_OTHER_NETWORK, ProtocolGroup::Network},
    {kUserDefBox, "User Def", PROTOCOL_SELECT_USER_DEFINED, ProtocolGroup::Network},
    {1153, "TCP", PROTOCOL_SELECT_TCP, ProtocolGroup::Internet},
    {1154, "UDP", PROTOCOL_SELECT_UDP, ProtocolGroup::Internet},
    {1155, "ICMP", PROTOCOL_SELECT_ICMP, ProtocolGroup::Internet},
    {1156, "IGMP", PROTOCOL_SELECT_IGMP, ProtocolGroup::Internet},
    {1157, "Others", PROTOCOL_SELECT_OTHER_IP, ProtocolGroup::Internet},
    {1163, "IPX", PROTOCOL_SELECT_NETWARE_IPX, ProtocolGroup::NetWare},
    {1159, "SPX", PROTOCOL_SELECT_SPX, ProtocolGroup::NetWare},
    {1161, "NCP", PROTOCOL_SELECT_NCP, ProtocolGroup::NetWare},
    {1175, "RIP", PROTOCOL_SELECT_IPX_RIP, ProtocolGroup::NetWare},
    {1174, "IPX Broadcast", PROTOCOL_SELECT_IPX_BROADCAST, ProtocolGroup::NetWare},
    {1162, "Others", PROTOCOL_SELECT_OTHER_NETWARE, ProtocolGroup::NetWare},
    {1176, "NetBIOS", PROTOCOL_SELECT_NETBIOS_IPX, ProtocolGroup::Ipx},
    {1172, "NLSP", PROTOCOL_SELECT_NLSP, ProtocolGroup::Ipx},
    {1173, "SAP", PROTOCOL_SELECT_SAP, ProtocolGroup::Ipx},
    {1178, "Others", PROTOCOL_SELECT_OTHER_IPX_SOCKET, ProtocolGroup::Ipx},
}};

using ProtocolBoxStates = std::array<int, kProtocolBoxCount>;

// A box is checked when its byte is not 0; on apply it writes 1 or 0.
TW_API ProtocolBoxStates ShowProtocolBoxes(const ProtocolSelection& block);
TW_API void StoreProtocolBoxes(const ProtocolBoxStates& states, ProtocolSelection& block);

inline constexpr int kTypeChars = 4;
inline constexpr int kSapChars = 2;

// The text of a type, DSAP or SSAP edit, up to `maxChars` characters: empty or one character
// that is not a letter or digit is 0; other text must be all hexadecimal digits (else nullopt:
// warning 1102 and the edit is emptied).
TW_API std::optional<unsigned> ReadHexField(std::string_view text, int maxChars);

// Leaving one of the three edits: the value is taken (and the page changes) only when it differs
// from the one held for that edit.
struct HexEditLeave {
    bool refused = false;
    bool changed = false;
    unsigned value = 0;
};
TW_API HexEditLeave LeaveHexEdit(std::string_view text, int maxChars, unsigned held);

struct UserProtocolTexts {
    std::string name;
    std::string type;
    std::string dsap;
    std::string ssap;
    friend bool operator==(const UserProtocolTexts&, const UserProtocolTexts&) = default;
};

// What the four controls show for a stored block whose user-defined byte is set: the name,
// "%0.4X" of the type (empty when 0) and "%0.2X" of each SAP (both empty when the DSAP is 0).
TW_API UserProtocolTexts ShowUserProtocol(const ProtocolSelection& block);

// Type and SAP texts of the protocol aliases named exactly `name`; the last such entry wins.
TW_API std::optional<UserProtocolTexts> ProtocolAliasTexts(std::string_view name);

// Why a user-defined protocol was refused (warning 1102).
enum class UserProtocolFault {
    BadType,  // not hexadecimal: the type edit is emptied
    BadDsap,  // the DSAP edit is emptied
    BadSsap,  // the SSAP edit is emptied
    LoneSap,  // one SAP without the other
    NoneSet,  // neither a type nor SAPs
};

// The name (up to 24 characters), type and SAPs into the block; nothing is written on a fault.
TW_API std::optional<UserProtocolFault> StoreUserProtocol(const UserProtocolTexts& texts,
                                                          ProtocolSelection& block);

}  // namespace tw::filterdlg
