#pragma once

#include <cstddef>
#include <cstdint>

#include "netutil/attribute_mask.h"
#include "tw/export.h"

// One filter in two forms: FilterSettings is the stored 8192-byte record (a .fil file holds it
// byte for byte, little-endian); DecodedFilter is the working form the packet match reads.

// Address fields of the four kinds of address filter, each as wide as its slot in the record.
struct MacAddressField {
    uint8_t bytes[6];  // wire order
    uint8_t padding[2];
};
struct Ip4AddressField {
    uint8_t bytes[4];  // network order
};
struct PortAddressField {
    uint16_t port;  // host order; the low 16 bits of the address word
    uint16_t padding;
};
struct Ip6AddressField {
    uint8_t bytes[16];  // network order
};

// AddressPairEntry::direction
inline constexpr uint32_t FILTER_DIRECTION_OFF = 0;
inline constexpr uint32_t FILTER_DIRECTION_BOTH = 1;
inline constexpr uint32_t FILTER_DIRECTION_A_TO_B = 2;
inline constexpr uint32_t FILTER_DIRECTION_B_TO_A = 3;

// One configuration of an address filter page; aSet/bSet are 0 for "All Packets".
template <typename Address>
struct AddressPairEntry {
    uint32_t aSet;
    Address addrA;
    uint32_t bSet;
    Address addrB;
    uint32_t direction;
};

using MacAddressPairEntry = AddressPairEntry<MacAddressField>;
using Ip4AddressPairEntry = AddressPairEntry<Ip4AddressField>;
using PortAddressPairEntry = AddressPairEntry<PortAddressField>;
using Ip6AddressPairEntry = AddressPairEntry<Ip6AddressField>;

inline constexpr int FILTER_ADDRESS_ENTRIES = 3;

struct SizeRange {
    uint32_t enabled;
    uint32_t minSize;
    uint32_t maxSize;
};

// Indexes into ProtocolSelection::select; 1 lets frames of the kind pass.
enum ProtocolSelectionByte : unsigned {
    PROTOCOL_SELECT_IPV4 = 4,
    PROTOCOL_SELECT_ARP = 5,
    PROTOCOL_SELECT_RARP = 6,
    PROTOCOL_SELECT_IPX = 7,
    PROTOCOL_SELECT_OTHER_NETWORK = 8,
    PROTOCOL_SELECT_USER_DEFINED = 9,
    PROTOCOL_SELECT_TCP = 10,
    PROTOCOL_SELECT_UDP = 11,
    PROTOCOL_SELECT_ICMP = 12,
    PROTOCOL_SELECT_IGMP = 13,
    PROTOCOL_SELECT_OTHER_IP = 14,
    PROTOCOL_SELECT_NETWARE_IPX = 15,
    PROTOCOL_SELECT_SPX = 16,
    PROTOCOL_SELECT_NCP = 17,
    PROTOCOL_SELECT_OTHER_NETWARE = 18,
    PROTOCOL_SELECT_NETBIOS = 19,
    PROTOCOL_SELECT_NLSP = 20,
    PROTOCOL_SELECT_SAP = 21,
    PROTOCOL_SELECT_IPX_BROADCAST = 22,
    PROTOCOL_SELECT_IPX_RIP = 23,
    PROTOCOL_SELECT_NETBIOS_IPX = 24,
    PROTOCOL_SELECT_OTHER_IPX_SOCKET = 25,
    PROTOCOL_SELECT_IPV6 = 26,
    PROTOCOL_SELECT_HIDDEN = 27,  // no dialog shows it; 1 after a reset
};

inline constexpr unsigned PROTOCOL_SELECT_FIRST = 4;
inline constexpr unsigned PROTOCOL_SELECT_LAST = 27;
inline constexpr size_t USER_PROTOCOL_NAME_SIZE = 32;
inline constexpr size_t USER_PROTOCOL_NAME_MAX = 24;  // characters before the NUL

// The 64-byte protocol selection block, the same in both records.
struct ProtocolSelection {
    uint8_t select[28];  // bytes 0-3 reserved
    char userProtocolName[USER_PROTOCOL_NAME_SIZE];
    uint8_t userDsap;
    uint8_t userSsap;
    uint16_t userProtocolType;  // compared with the classified EtherType
};

// Pattern bytes compared with the frame; mask bits past them are never defined.
inline constexpr size_t FILTER_PATTERN_BYTES = 1514;
inline constexpr size_t FILTER_PATTERN_ARRAY = 1520;
inline constexpr size_t FILTER_MASK_BYTES = 192;

// FilterSettings::frameType
inline constexpr uint32_t FILTER_FRAME_ANY = 0;
inline constexpr uint32_t FILTER_FRAME_IEEE8023 = 1;
inline constexpr uint32_t FILTER_FRAME_IEEE8022_LLC = 2;
inline constexpr uint32_t FILTER_FRAME_IEEE8022_SNAP = 3;
inline constexpr uint32_t FILTER_FRAME_ETHERNET_II = 4;

inline constexpr size_t FILTER_SETTINGS_SIZE = 8192;

struct FilterSettings {
    ProtocolSelection protocols;
    uint32_t frameType;
    uint8_t reserved68[60];
    MacAddressPairEntry macEntries[FILTER_ADDRESS_ENTRIES];
    uint32_t macReverse;
    uint8_t reserved216[184];
    uint32_t patternEnabled;
    uint8_t patternData[FILTER_PATTERN_BYTES];
    // An AttributeMask as 48 little-endian words; it follows the data unaligned.
    uint8_t patternMask[FILTER_MASK_BYTES];
    uint8_t reserved2110[1318];
    Ip4AddressPairEntry ipEntries[FILTER_ADDRESS_ENTRIES];
    uint32_t ipReverse;
    uint8_t reserved3492[32];
    PortAddressPairEntry portEntries[FILTER_ADDRESS_ENTRIES];
    uint32_t portReverse;
    SizeRange sizeRanges[2];
    uint8_t reserved3612[40];
    Ip6AddressPairEntry ip6Entries[FILTER_ADDRESS_ENTRIES];
    uint32_t ip6Reverse;
    uint8_t reserved3788[4404];
};

struct DecodedFilter {
    MacAddressPairEntry macEntries[FILTER_ADDRESS_ENTRIES];
    uint32_t macReverse;
    SizeRange sizeRanges[2];
    uint32_t patternEnabled;
    uint8_t patternData[FILTER_PATTERN_ARRAY];
    AttributeMask patternMask;
    uint32_t frameType;
    ProtocolSelection protocols;
    Ip4AddressPairEntry ipEntries[FILTER_ADDRESS_ENTRIES];
    uint32_t ipReverse;
    Ip6AddressPairEntry ip6Entries[FILTER_ADDRESS_ENTRIES];
    uint32_t ip6Reverse;
    PortAddressPairEntry portEntries[FILTER_ADDRESS_ENTRIES];
    uint32_t portReverse;
};

static_assert(sizeof(MacAddressPairEntry) == 28);
static_assert(offsetof(MacAddressPairEntry, addrA) == 4);
static_assert(offsetof(MacAddressPairEntry, bSet) == 12);
static_assert(offsetof(MacAddressPairEntry, addrB) == 16);
static_assert(offsetof(MacAddressPairEntry, direction) == 24);
static_assert(sizeof(Ip4AddressPairEntry) == 20);
static_assert(offsetof(Ip4AddressPairEntry, bSet) == 8);
static_assert(offsetof(Ip4AddressPairEntry, addrB) == 12);
static_assert(offsetof(Ip4AddressPairEntry, direction) == 16);
static_assert(sizeof(PortAddressPairEntry) == 20);
static_assert(offsetof(PortAddressPairEntry, bSet) == 8);
static_assert(offsetof(PortAddressPairEntry, addrB) == 12);
static_assert(offsetof(PortAddressPairEntry, direction) == 16);
static_assert(sizeof(Ip6AddressPairEntry) == 44);
static_assert(offsetof(Ip6AddressPairEntry, bSet) == 20);
static_assert(offsetof(Ip6AddressPairEntry, addrB) == 24);
static_assert(offsetof(Ip6AddressPairEntry, direction) == 40);
static_assert(sizeof(SizeRange) == 12);

static_assert(sizeof(ProtocolSelection) == 64);
static_assert(offsetof(ProtocolSelection, userProtocolName) == 28);
static_assert(offsetof(ProtocolSelection, userDsap) == 60);
static_assert(offsetof(ProtocolSelection, userSsap) == 61);
static_assert(offsetof(ProtocolSelection, userProtocolType) == 62);

static_assert(sizeof(FilterSettings) == FILTER_SETTINGS_SIZE);
static_assert(offsetof(FilterSettings, frameType) == 64);
static_assert(offsetof(FilterSettings, reserved68) == 68);
static_assert(offsetof(FilterSettings, macEntries) == 128);
static_assert(offsetof(FilterSettings, macReverse) == 212);
static_assert(offsetof(FilterSettings, reserved216) == 216);
static_assert(offsetof(FilterSettings, patternEnabled) == 400);
static_assert(offsetof(FilterSettings, patternData) == 404);
static_assert(offsetof(FilterSettings, patternMask) == 1918);
static_assert(offsetof(FilterSettings, reserved2110) == 2110);
static_assert(offsetof(FilterSettings, ipEntries) == 3428);
static_assert(offsetof(FilterSettings, ipReverse) == 3488);
static_assert(offsetof(FilterSettings, reserved3492) == 3492);
static_assert(offsetof(FilterSettings, portEntries) == 3524);
static_assert(offsetof(FilterSettings, portReverse) == 3584);
static_assert(offsetof(FilterSettings, sizeRanges) == 3588);
static_assert(offsetof(FilterSettings, reserved3612) == 3612);
static_assert(offsetof(FilterSettings, ip6Entries) == 3652);
static_assert(offsetof(FilterSettings, ip6Reverse) == 3784);
static_assert(offsetof(FilterSettings, reserved3788) == 3788);

static_assert(sizeof(AttributeMask) == FILTER_MASK_BYTES);
static_assert(sizeof(DecodedFilter) == 2160);
static_assert(offsetof(DecodedFilter, macReverse) == 84);
static_assert(offsetof(DecodedFilter, sizeRanges) == 88);
static_assert(offsetof(DecodedFilter, patternEnabled) == 112);
static_assert(offsetof(DecodedFilter, patternData) == 116);
static_assert(offsetof(DecodedFilter, patternMask) == 1636);
static_assert(offsetof(DecodedFilter, frameType) == 1828);
static_assert(offsetof(DecodedFilter, protocols) == 1832);
static_assert(offsetof(DecodedFilter, ipEntries) == 1896);
static_assert(offsetof(DecodedFilter, ipReverse) == 1956);
static_assert(offsetof(DecodedFilter, ip6Entries) == 1960);
static_assert(offsetof(DecodedFilter, ip6Reverse) == 2092);
static_assert(offsetof(DecodedFilter, portEntries) == 2096);
static_assert(offsetof(DecodedFilter, portReverse) == 2156);

// Integer results are 1 for success or a true answer, 0 otherwise.
TW_EXTERN_C_BEGIN

TW_API DecodedFilter* FilDecode(DecodedFilter* out, const FilterSettings* in);
TW_API void FilEncode(FilterSettings* out, const DecodedFilter* in);
TW_API void ResetFilter(FilterSettings* filter);

TW_API int CheckFiltering(const DecodedFilter* filter);
TW_API int CheckLengthFiltering(const DecodedFilter* filter);
TW_API int CheckStationAddressFilter(const DecodedFilter* filter);
TW_API int CheckIpAddressFilter(const DecodedFilter* filter);
TW_API int CheckIp6AddressFilter(const DecodedFilter* filter);
TW_API int CheckPortNoFilter(const DecodedFilter* filter);
TW_API int CheckProtocolFiltering(const DecodedFilter* filter);

// Open and save dialogs for .fil files; every failure is shown and leaves the record unchanged.
TW_API int ReadFilter(FilterSettings* dst);
TW_API int WriteFilter(const FilterSettings* src);

TW_EXTERN_C_END
