#include "ppp/ppp_names.h"

#include "core/names.h"

namespace protodec {
namespace {

const WordNameEntry PppProtocolNameTable[] = {
    {0x0021, "IP"},  {0x8021, "IPCP"}, {0xC021, "LCP"},
    {0xC023, "PAP"}, {0xC223, "CHAP"}, {0xFFFF, ""},
};

const WordNameEntry kPppoeTagNames[] = {
    {0x0000, "End-Of-List"},      {0x0101, "Service-Name"},
    {0x0102, "AC-Name"},          {0x0103, "Host-Uniq"},
    {0x0104, "AC-Cookie"},        {0x0105, "Vendor-Specific"},
    {0x0110, "Relay-Session-Id"}, {0x0201, "Service-Name-Error"},
    {0x0202, "AC-System-Error"},  {0x0203, "Generic-Error"},
    {0xFFFF, "Unknown"},
};

// LCP codes; IPCP has the first seven.
const ByteNameEntry kLcpCodeNames[] = {
    {1, "Configuration Request"}, {2, "Configuration Ack"},
    {3, "Configuration Nak"},     {4, "Configuration Reject"},
    {5, "Termination Request"},   {6, "Termination Ack"},
    {7, "Code Reject"},           {8, "Protocol Reject"},
    {9, "Echo Request"},          {10, "Echo Reply"},
    {11, "Discard Request"},      {12, "Identification"},
    {13, "Time Remaining"},       {0, "Unknown"},
};
constexpr uint8_t kLastIpcpCode = 7;

const ByteNameEntry kPapCodeNames[] = {
    {1, "Authenticate Request"},
    {2, "Authenticate Ack"},
    {3, "Authenticate Nak"},
    {0, "Unknown"},
};

const ByteNameEntry kChapCodeNames[] = {
    {1, "Challenge"}, {2, "Response"}, {3, "Success"}, {4, "Failure"}, {0, "Unknown"},
};

const ByteNameEntry kLcpOptionNames[] = {
    {1, "Maximum Receive Unit"},
    {2, "Async Control Character Map"},
    {3, "Authentication Protocol"},
    {4, "Quality Protocol"},
    {5, "Magic Number"},
    {7, "Protocol Field Compression"},
    {8, "Address/Control Field Compression"},
    {9, "FCS Alternatives"},
    {10, "Self-Describing Pad"},
    {11, "Numbered Mode"},
    {13, "Callback"},
    {15, "Compound Frames"},
    {17, "MRRU"},
    {18, "ultilink Short Sequence Number Header"},
    {19, "Multilink Endpoint Discriminator"},
    {21, "DCE Identifier"},
    {22, "Multilink Plus Procedure"},
    {23, "Link Discriminator"},
    {24, "LCP Authentication"},
    {25, "Consistent Overhead Byte Stuffing"},
    {26, "Prefix Elision"},
    {27, "Multilink header format"},
    {28, "Internationalization"},
    {29, "Simple Data Link"},
    {30, "PPP Muxing"},
    {0, "Unknown"},
};

const WordNameEntry kAuthenticationProtocolNames[] = {
    {0xC023, "PAP"},  {0xC027, "SPAP"}, {0xC123, "SPAP"},
    {0xC223, "CHAP"}, {0xC227, "EAP"},  {0, "Unknown"},
};

const ByteNameEntry kChapAlgorithmNames[] = {
    {5, "MD5"},
    {128, "MS-CHAPv1"},
    {129, "MS-CHAPv2"},
    {0, "Unknown"},
};

// 129 to 132 in half-width katakana: primary DNS, primary NBNS, secondary DNS and secondary
// NBNS address. The strings are split so that no hex escape runs into the next letter.
const ByteNameEntry kIpcpOptionNames[] = {
    {1, "IP Addresses"},
    {2, "IP Compression Protocol"},
    {3, "IP Address"},
    {4, "Mobile IPv4"},
    {129,
     "\xCC\xDF\xD7\xB2\xCF\xD8"
     "DNS"
     "\xB1\xC4\xDE\xDA\xBD"},
    {130,
     "\xCC\xDF\xD7\xB2\xCF\xD8"
     "NBNS"
     "\xB1\xC4\xDE\xDA\xBD"},
    {131,
     "\xBE\xB6\xDD\xC0\xDE\xD8"
     "DNS"
     "\xB1\xC4\xDE\xDA\xBD"},
    {132,
     "\xBE\xB6\xDD\xC0\xDE\xD8"
     "NBNS"
     "\xB1\xC4\xDE\xDA\xBD"},
    {0, "Unknown"},
};

// The tables above end in a key-0 row: no value 0 of these fields has a name, so the row
// answers 0 and every value without a row alike.
template <typename Row, typename Key>
const char* nameOrUnknown(const Row* table, Key key) {
    return LookupName(table, key, Key{0});
}

}  // namespace

const char* PppProtocolToName(uint16_t protocol) {
    return LookupName(PppProtocolNameTable, protocol, uint16_t{0xFFFF});
}

const char* PppoeTagToName(uint16_t tagType) {
    return LookupName(kPppoeTagNames, tagType, uint16_t{0xFFFF});
}

const char* LcpCodeToName(uint8_t code) {
    return nameOrUnknown(kLcpCodeNames, code);
}

const char* IpcpCodeToName(uint8_t code) {
    return code <= kLastIpcpCode ? nameOrUnknown(kLcpCodeNames, code) : "Unknown";
}

const char* PapCodeToName(uint8_t code) {
    return nameOrUnknown(kPapCodeNames, code);
}

const char* ChapCodeToName(uint8_t code) {
    return nameOrUnknown(kChapCodeNames, code);
}

const char* LcpOptionToName(uint8_t type) {
    return nameOrUnknown(kLcpOptionNames, type);
}

const char* AuthenticationProtocolToName(uint16_t protocol) {
    return nameOrUnknown(kAuthenticationProtocolNames, protocol);
}

const char* ChapAlgorithmToName(uint8_t algorithm) {
    return nameOrUnknown(kChapAlgorithmNames, algorithm);
}

const char* IpcpOptionToName(uint8_t type) {
    return nameOrUnknown(kIpcpOptionNames, type);
}

}  // namespace protodec
