#pragma once

// The control ids of the packet generator's wizard pages, one set a page; a page's controls and
// a test's clicks find them by these names.
namespace packctl {

namespace select {
enum Control : int {
    kIpv4 = 2007,
    kArp = 2011,
    kIpv6 = 2050,
    kNoTransport = 2052,
    kTcp = 2053,
    kUdp = 2054,
    kIcmp = 2057,
};
}  // namespace select

// The address pages (IPv4 and IPv6) and the ARP page.
namespace addr {
enum Control : int {
    kDestinationAddress = 2012,
    kSourceMac = 2013,
    kDestinationMac = 2014,
    kSourceAddress = 2015,
};
}  // namespace addr

namespace ipv4 {
enum Control : int {
    kTosNormal = 2017,
    kTosDelay = 2018,
    kTosThroughput = 2019,
    kTosReliability = 2020,
    kTosCost = 2021,
    kTos = 2022,
    kTotalSize = 2023,
    kIdentification = 2024,
    kDontFragment = 2025,
    kFragment = 2027,
    kFlags = 2028,
    kTtl = 2029,
    kProtocol = 2031,
};
}  // namespace ipv4

namespace ipv6 {
enum Control : int {
    kTrafficClass = 2050,
    kFlowLabel = 2051,
    kPayloadLength = 2052,
    kNextHeader = 2053,
    kHopLimit = 2054,
};
}  // namespace ipv6

// The TCP and UDP pages share their port boxes.
namespace transport {
enum Control : int {
    kSourcePort = 2028,
    kDestinationPort = 2029,
};
}  // namespace transport

namespace tcp {
enum Control : int {
    kSequence = 2030,
    kAcknowledgment = 2031,
    kFlagsText = 2032,
    kDataOffset = 2033,
    kWindow = 2034,
    kUrgent = 2035,
    kUrg = 2036,
    kAck = 2037,
    kPsh = 2038,
    kRst = 2039,
    kSyn = 2040,
    kFin = 2041,
};
}  // namespace tcp

namespace udp {
enum Control : int {
    kDataSize = 2030,
};
}  // namespace udp

namespace icmp {
enum Control : int {
    kIdentifier = 2037,
    kSequence = 2038,
};
}  // namespace icmp

}  // namespace packctl
