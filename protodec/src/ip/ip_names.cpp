#include "ip/ip_names.h"

#include "core/names.h"

namespace protodec {

const ByteNameEntry IcmpUnreachableCodeTable[] = {
    {0, "Net Unreachable"},
    {1, "Host Unreachable"},
    {2, "Protocol Unreachable"},
    {3, "Port Unreachable"},
    {4, "Fragmentation Needed and Don't Fragment"},
    {5, "Source Route Failded"},
    {6, "Destination Network Unknown"},
    {7, "Destination Host Unknown"},
    {8, "Source Host Isolated"},
    {9, "Communication with Destination Network is Prohibited"},
    {10, "Communication with Destination Host is Prohibited"},
    {11, "Destination Network Unreachable for TOS"},
    {12, "Destination Host Unreachable for TOS"},
    {13, "Communication Administratively Prohibited"},
    {14, "Host Precedence Violation"},
    {15, "Precedence cutoff in effect"},
    {0xFF, ""},
};

const ByteNameEntry IcmpRedirectCodeTable[] = {
    {0, "Redirect Datagram for the Network"},
    {1, "Redirect Datagram for the Host"},
    {2, "Redirect Datagram for TOS and Network"},
    {3, "Redirect Datagram for TOS and Host"},
    {0xFF, ""},
};

const ByteNameEntry Ipv4OptionNameTable[] = {
    {0, "End of Option list"},
    {1, "No Operation"},
    {2, "Security"},
    {3, "Loose Source Routing"},
    {4, "Internet Timestamp"},
    {5, "Exp. Security"},
    {7, "Record Route"},
    {8, "Stream ID"},
    {9, "Strict Source Routing"},
    {0xFF, ""},
};

const ByteNameEntry Icmp6OptionNameTable[] = {
    {1, "Source Link-Layer Address"},
    {2, "Target Link-Layer Address"},
    {3, "Prefix Information"},
    {4, "Redirected Header"},
    {5, "MTU"},
    {0xFF, ""},
};

const BytePairNameEntry Icmp6CodeNameTable[] = {
    {1, 0, "no route to destination"},
    {1, 1, "communication with destination administratively prohibited"},
    {1, 3, "Address Unreachable"},
    {1, 4, "Port Unreachable"},
    {3, 0, "hop limit exceeded in transit"},
    {3, 1, "fragment reassembly time exceeded"},
    {4, 0, "erroneous header field encountered"},
    {4, 1, "unrecognized Next Header type encountered"},
    {4, 2, "unrecognized IPv6 option encountered"},
    {0xFF, 0, ""},
};

const char* const Ipv4PrecedenceNames[8] = {
    "Routine",
    "Priority",
    "Immediate",
    "Flash",
    "Flash Override",
    "CRITIC/ECP",
    "Internetwork Control",
    "Network Control",
};

const char* IcmpUnreachableCodeToName(uint8_t code) {
    return LookupName(IcmpUnreachableCodeTable, code, uint8_t{0xFF});
}

const char* IcmpRedirectCodeToName(uint8_t code) {
    return LookupName(IcmpRedirectCodeTable, code, uint8_t{0xFF});
}

const char* Ipv4OptionToName(uint8_t number) {
    return LookupName(Ipv4OptionNameTable, number, uint8_t{0xFF});
}

const char* Icmp6OptionToName(uint8_t type) {
    return LookupName(Icmp6OptionNameTable, type, uint8_t{0xFF});
}

const char* Icmp6CodeToName(uint8_t type, uint8_t code) {
    return LookupPairName(Icmp6CodeNameTable, type, code,
                          [](const BytePairNameEntry& row) { return row.first == 0xFF; });
}

}  // namespace protodec
