#include <iterator>

#include "aliasdb/alias_api.h"
#include "core/format.h"
#include "core/names.h"
#include "names/nick_names.h"

const WordNameEntry EtherTypeNameTable[] = {
    {0x0800, "IP"},
    {0x86DD, "IPv6"},
    {0x8863, "PPPoE Discovery"},
    {0x8864, "PPPoE Session"},
    {0x0806, "ARP"},
    {0x8035, "RARP"},
    {0x8137, "IPX"},
    {0x8138, "IPX"},
    {0x814C, "SNMP"},
    {0x817D, "XTP"},
    {0x0600, "XNS"},
    {0x6002, "DEC Remote Console"},
    {0x6003, "DECnet"},
    {0x809B, "AppleTalk"},
    {0x80F3, "AppleTalk AARP"},
    {0, ""},
};

const BytePairNameEntry LlcSapNameTable[] = {
    {0x06, 0x06, "IP"},  {0xE0, 0xE0, "IPX"}, {0xF0, 0xF0, "NetBIOS"},
    {0x80, 0x80, "XNS"}, {0x00, 0x00, ""},
};

const ByteNameEntry IpProtocolNameTable[] = {
    {6, "TCP"},
    {17, "UDP"},
    {1, "ICMP"},
    {2, "IGMP"},
    {3, "GGP"},
    {5, "ST"},
    {8, "EGP"},
    {9, "IGP"},
    {11, "NVP-2"},
    {29, "ISO-TP4"},
    {41, "IPv6"},
    {43, "Routing"},
    {44, "Fragment"},
    {47, "GRE"},
    {50, "Encapsulationg Security Payload"},
    {51, "Authentication"},
    {58, "ICMPv6"},
    {60, "Destination Options"},
    {80, "CLNP"},
    {81, "VMTP"},
    {82, "SECURE-VMTP"},
    {83, "VINES"},
    {85, "NSFNET-IGP"},
    {88, "IGRP"},
    {89, "OSPF"},
    {0, "Hop-by-Hop Options"},
    {0xFF, ""},
};

const WordNameEntry TcpPortNameTable[] = {
    {100, "NEWACCT"},  {113, "IDENT"},  {164, "CMIP-AGENT"}, {456, "MACON-TCP"},
    {474, "TN-TL-W1"}, {512, "EXEC"},   {513, "LOGIN"},      {514, "SHELL"},
    {520, "EFS"},      {750, "RFILE"},  {773, "SUBMIT"},     {774, "RPASSWD"},
    {775, "ENTOMB"},   {998, "BUSBOY"}, {8058, "H.245"},     {0, ""},
};

const WordNameEntry UdpPortNameTable[] = {
    {164, "SMIP-AGENT"},
    {456, "MACON-UDP"},
    {474, "TN-TL-W2"},
    {512, "COMSAT/BIFF"},
    {513, "WHO"},
    {514, "SYSLOG"},
    {520, "ROUTER"},
    {750, "LOADAV/KERBEROS-IV"},
    {773, "NOTIFY"},
    {774, "ACMAINT_DBD"},
    {775, "ACMAINT_TRANSD"},
    {998, "PUPARP"},
    {0, ""},
};

const ByteNameEntry IpxPacketTypeNameTable[] = {
    {0, "IPX"},  {2, "ECHO"},           {3, "ERROR"}, {4, "IPX"}, {5, "SPX"},
    {17, "NCP"}, {20, "IPX Broadcast"}, {1, "RIP"},   {0xFF, ""},
};

const WordNameEntry IpxSocketNameTable[] = {
    {0x0451, "NCP"},           {0x0452, "SAP"},     {0x0453, "RIP"},
    {0x0455, "NetBIOS"},       {0x0553, "NetBIOS"}, {0x0456, "Diagnostic"},
    {0x0457, "Serialization"}, {0x9001, "NLSP"},    {0xFFFF, ""},
};

const ByteNameEntry IcmpTypeNameTable[] = {
    {0, "Echo Reply"},          {3, "Destination Unreachable"},
    {4, "Source Quench"},       {5, "Redirect"},
    {8, "Echo Request"},        {9, "Router Advertisement"},
    {10, "Router Selection"},   {11, "Time Exceeded"},
    {12, "Parameter Problem"},  {13, "Timestamp"},
    {14, "Timestamp Reply"},    {15, "Information Request"},
    {16, "Information Reply"},  {17, "Address Mask Request"},
    {18, "Address Mask Reply"}, {0xFF, ""},
};

const ByteNameEntry Icmp6TypeNameTable[] = {
    {1, "Destination Unreachable"},
    {2, "Packet is Too Big"},
    {3, "Time Exceed"},
    {4, "Parameter Problem"},
    {128, "Echo Request"},
    {129, "Echo Reply"},
    {130, "Multicast Listener Query"},
    {131, "Multicast Listener Report"},
    {132, "Multicast Listener Done"},
    {133, "Router Solicitation"},
    {134, "Router Advertisement"},
    {135, "Neighbor Solicitation"},
    {136, "Neighbor Advertisement"},
    {137, "Redirect"},
    {0xFF, ""},
};

const ByteNameEntry PppoeCodeNameTable[] = {
    {0x09, "PADI"}, {0x07, "PADO"},          {0x19, "PADR"},    {0x65, "PADS"},
    {0xA7, "PADT"}, {0x00, "Session Stage"}, {0xFF, "Unknown"},
};

namespace {

using protodec::LookupName;

// Holds the port alias of the thread's last PortToName call.
thread_local char portAlias[ALIAS_NAME_BUFFER_SIZE];

}  // namespace

const char* EtherTypeToName(uint16_t etherType) {
    return LookupName(EtherTypeNameTable, etherType, uint16_t{0});
}

const char* LlcSapToName(uint8_t dsap, uint8_t ssap) {
    return protodec::LookupPairName(LlcSapNameTable, dsap, ssap, [](const BytePairNameEntry& row) {
        return row.first == 0 && row.second == 0;
    });
}

const char* IpProtocolToName(uint8_t protocol) {
    return LookupName(IpProtocolNameTable, protocol, uint8_t{0xFF});
}

const char* NwPacketToName(uint8_t packetType) {
    return LookupName(IpxPacketTypeNameTable, packetType, uint8_t{0xFF});
}

const char* NwSocketToName(uint16_t socket) {
    return LookupName(IpxSocketNameTable, socket, uint16_t{0xFFFF});
}

const char* IcmpTypeInfoToName(uint8_t type) {
    return LookupName(IcmpTypeNameTable, type, uint8_t{0xFF});
}

const char* IcmpV6TypeInfoToName(uint8_t type) {
    return LookupName(Icmp6TypeNameTable, type, uint8_t{0xFF});
}

const char* PPPSessionToName(uint8_t code) {
    return LookupName(PppoeCodeNameTable, code, uint8_t{0xFF});
}

const char* TcpPortToName(uint16_t port) {
    return LookupName(TcpPortNameTable, port, uint16_t{0});
}

const char* UdpPortToName(uint16_t port) {
    return LookupName(UdpPortNameTable, port, uint16_t{0});
}

const char* WellKnownPortToName(uint16_t port) {
    return port < std::size(PortNameTable) ? PortNameTable[port] : "";
}

const char* PortToName(uint16_t port, int ipProtocol) {
    char key[8];
    protodec::FormatTo(key, sizeof key, "%u", port);
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    if (tw::alias::PortStrToNickName(key, alias) == 1) {
        protodec::FormatTo(portAlias, sizeof portAlias, "%s", alias);
        return portAlias;
    }
    const char* name = WellKnownPortToName(port);
    if (*name)
        return name;
    if (ipProtocol == 6)
        return TcpPortToName(port);
    if (ipProtocol == 17)
        return UdpPortToName(port);
    return "";
}

namespace protodec {

NickText EtherTypeNickText(uint16_t etherType) {
    const char* name = EtherTypeToName(etherType);
    if (*name)
        return NickText(name);
    char key[8];
    protodec::FormatTo(key, sizeof key, "%04X", etherType);
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    return tw::alias::ProtocolTypeToName(key, alias) == 1 ? NickText(alias) : NickText();
}

NickText SapNickText(uint8_t dsap, uint8_t ssap) {
    const char* name = LlcSapToName(dsap, ssap);
    if (*name)
        return NickText(name);
    char d[4], s[4];
    protodec::FormatTo(d, sizeof d, "%02X", dsap);
    protodec::FormatTo(s, sizeof s, "%02X", ssap);
    char alias[ALIAS_NAME_BUFFER_SIZE] = {};
    return tw::alias::SapToName(d, s, alias) == 1 ? NickText(alias) : NickText();
}

}  // namespace protodec
