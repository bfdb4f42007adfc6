#pragma once

#include <cstddef>
#include <cstdint>

// The requests the capture drivers answer, shared by the drivers and the capture libraries.
// Request records keep their field order and are packed; the pointers in them are native width
// (the driver runs in the caller's process and writes through them), so a record holding
// pointers is larger than on a 32-bit system by 4 bytes per pointer.
namespace snare {

// Snare95 and SnareNT: one control handle, seven requests, no output buffer in any of them.
struct LegacyControlCodes {
    uint32_t getVersion;
    uint32_t openAdapter;
    uint32_t closeAdapter;
    uint32_t read;
    uint32_t write;
    uint32_t getLog;
    uint32_t resetLog;
};

// Device type 0x8300, buffered, any access.
constexpr uint32_t SnareControlCode(uint32_t function) {
    return 0x8300u << 16 | function << 2;
}

constexpr LegacyControlCodes kSnare95Codes{1, 2, 3, 4, 5, 6, 7};
constexpr LegacyControlCodes kSnareNtCodes{SnareControlCode(0x831), SnareControlCode(0x832),
                                           SnareControlCode(0x833), SnareControlCode(0x834),
                                           SnareControlCode(0x835), SnareControlCode(0x836),
                                           SnareControlCode(0x837)};
static_assert(kSnareNtCodes.getVersion == 0x830020C4);
static_assert(kSnareNtCodes.resetLog == 0x830020DC);

constexpr size_t kPointerGrowth = sizeof(void*) - 4;

#pragma pack(push, 1)
struct DriverVersionRequest {
    uint32_t* major;
    uint32_t* minor;
};
struct DriverOpenRequest {
    uint32_t reserved;
    const char* adapterName;
    uint16_t rcvBuf;
    uint16_t rcvBufAgain;
    uint8_t* stationAddress;  // 8 bytes, 6 used
    uint16_t reserved2;
    uint32_t* linkSpeed;  // units of 100 bit/s
};
struct DriverReadRequest {
    void* buffer;
    uint16_t size;
    uint32_t* length;
};
struct DriverWriteRequest {
    uint16_t length;
    const void* frame;
};
struct DriverLogRequest {
    uint32_t* log;  // 16 words
};
#pragma pack(pop)

static_assert(sizeof(DriverVersionRequest) == 8 + 2 * kPointerGrowth);
static_assert(sizeof(DriverOpenRequest) == 22 + 3 * kPointerGrowth);
static_assert(offsetof(DriverOpenRequest, adapterName) == 4);
static_assert(offsetof(DriverOpenRequest, rcvBuf) == 8 + kPointerGrowth);
static_assert(offsetof(DriverOpenRequest, stationAddress) == 12 + kPointerGrowth);
static_assert(offsetof(DriverOpenRequest, linkSpeed) == 18 + 2 * kPointerGrowth);
static_assert(sizeof(DriverReadRequest) == 10 + 2 * kPointerGrowth);
static_assert(offsetof(DriverReadRequest, length) == 6 + kPointerGrowth);
static_assert(sizeof(DriverWriteRequest) == 6 + kPointerGrowth);
static_assert(sizeof(DriverLogRequest) == 4 + kPointerGrowth);

constexpr size_t kDriverLogWords = 16;

// snare2000: a control device and one device per bound adapter.
constexpr uint32_t PROT_IOCTL_GET_VERSION = SnareControlCode(0x831);
constexpr uint32_t PROT_IOCTL_GET_DESCRIPTION = SnareControlCode(0x832);
constexpr uint32_t PROT_IOCTL_OID_SET = SnareControlCode(0x833);
constexpr uint32_t PROT_IOCTL_OID_QUERY = SnareControlCode(0x834);
constexpr uint32_t PROT_IOCTL_GET_LOG = SnareControlCode(0x835);
constexpr uint32_t PROT_IOCTL_RESET_LOG = SnareControlCode(0x836);
constexpr uint32_t PROT_IOCTL_BINDING_STATE = SnareControlCode(0x837);
static_assert(PROT_IOCTL_BINDING_STATE == 0x830020DC);

constexpr size_t kBindingStateSize = 8192;
constexpr size_t kDescriptionSize = 256;  // bytes of UTF-16
constexpr size_t kProtocolLogWords = 14;

// An NDIS request as the driver sees it: object identifier, data length, data from +8.
constexpr size_t kOidHeaderSize = 8;
constexpr uint32_t OID_GEN_LINK_SPEED = 0x00010107;
constexpr uint32_t OID_GEN_CURRENT_PACKET_FILTER = 0x0001010E;
constexpr uint32_t OID_802_3_CURRENT_ADDRESS = 0x01010102;
constexpr uint32_t NDIS_PACKET_TYPE_PROMISCUOUS = 0x20;

}  // namespace snare
