#pragma once

#include <cstddef>
#include <cstdint>

// The records that travel between a capture-driver interface library and the program: time
// stamps, captured frames, the driver's counters. Files hold them byte for byte, little-endian.

// A raw day number at or below this limit is a day count; above it, seconds since 1970.
constexpr uint32_t PACKET_TIME_DAY_LIMIT = 0x100000;

// Longest frame a record carries (destination address first, no frame check sequence), and the
// longest record a read returns.
constexpr uint32_t DRIVER_MAX_FRAME = 1518;
constexpr uint32_t DRIVER_MAX_RECORD = 8 + DRIVER_MAX_FRAME;

// After rebasing: timeHigh <= PACKET_TIME_DAY_LIMIT is days since 1997-01-01 with timeLow the
// milliseconds since midnight; otherwise seconds since 1970-01-01 UTC and microseconds.
struct PacketTime {
    uint32_t timeHigh;
    uint32_t timeLow;
};
static_assert(sizeof(PacketTime) == 8);

// One read returns a time stamp followed by the frame; the returned length counts both.
struct DriverPacketRecord {
    PacketTime time;
    uint8_t frame[DRIVER_MAX_FRAME];
};
static_assert(offsetof(DriverPacketRecord, frame) == 8);

// Sixteen cumulative driver counters. A counter the driver does not keep holds 0xFFFFFFFF.
struct DriverLog {
    uint32_t packetLoss;
    uint32_t bufferUsed;  // in units of RcvBuf
    uint32_t bufferPeak;
    uint32_t crcErrors;
    uint32_t alignmentErrors;
    uint32_t overrunErrors;
    uint32_t driverWords[8];  // words 6-13: the driver's own, not used by the program
    uint32_t longPackets;     // frames longer than 1514 bytes
    uint32_t shortPackets;    // frames shorter than 60 bytes not sent by this adapter
};
static_assert(sizeof(DriverLog) == 64);
static_assert(offsetof(DriverLog, crcErrors) == 12);
static_assert(offsetof(DriverLog, longPackets) == 56);
static_assert(offsetof(DriverLog, shortPackets) == 60);

constexpr uint32_t DRIVER_LOG_NOT_KEPT = 0xFFFFFFFF;

// An NDIS request: object identifier and data length, then the data at +8 (grab2k only). The
// caller's record holds 8 + length bytes.
struct OidRequestRecord {
    uint32_t oid;
    uint32_t length;
};
static_assert(sizeof(OidRequestRecord) == 8);

inline uint8_t* OidRequestData(OidRequestRecord* record) {
    return reinterpret_cast<uint8_t*>(record) + sizeof(OidRequestRecord);
}

// The per-adapter handle, owned by the library from open to close; opaque to the caller.
struct AdapterHandleBlock;
