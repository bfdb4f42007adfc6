#pragma once

#include <cstddef>
#include <cstdint>

#include "core/driver_records.h"

// The .tnw capture file in its three versions. All integers are little-endian; the records below
// are held by files byte for byte.

constexpr uint8_t CAPTURE_MAGIC[3] = {0xC9, 0xD8, 0x00};
constexpr uint8_t CAPTURE_FILE_SAVED = 1;   // written by the decoder's Save
constexpr uint8_t CAPTURE_FILE_SLICED = 2;  // HD capture, a chain of slices
constexpr uint8_t CAPTURE_FILE_CYCLIC = 3;  // HD capture, one ring of fixed slots

constexpr uint32_t CAPTURE_MAGIC_SIZE = 4;
constexpr uint32_t CAPTURE_MAX_FRAME = 1514;  // the largest frame a slot holds
constexpr uint32_t HD_SLOT_SIZE = 1524;       // a record header and the largest frame
constexpr uint32_t RING_FILE_HEADER_SIZE = 32;

#pragma pack(push, 1)
struct CaptureRecordHeader {
    uint16_t frameLength;  // 0 marks CAPTURE_RECORD_END
    uint32_t timeHigh;
    uint32_t timeLow;
};
#pragma pack(pop)
static_assert(sizeof(CaptureRecordHeader) == 10);
static_assert(offsetof(CaptureRecordHeader, timeHigh) == 2);
static_assert(offsetof(CaptureRecordHeader, timeLow) == 6);
static_assert(HD_SLOT_SIZE == sizeof(CaptureRecordHeader) + CAPTURE_MAX_FRAME);

constexpr uint32_t CAPTURE_RECORD_HEADER_SIZE = sizeof(CaptureRecordHeader);
// Ten zero bytes: a record header whose frame length is 0.
constexpr uint8_t CAPTURE_RECORD_END[CAPTURE_RECORD_HEADER_SIZE] = {};

struct RingFileHeader {
    uint8_t magic[4];    // C9 D8 00 03
    uint32_t slotCount;  // HdSliceNum / HD_SLOT_SIZE, fixed at creation
    uint32_t nextSlot;   // slot of the next record
    uint8_t created;     // 1
    uint8_t wrapped;     // 1 once the last slot has been used
    uint8_t reserved[18];
};
static_assert(sizeof(RingFileHeader) == RING_FILE_HEADER_SIZE);
static_assert(offsetof(RingFileHeader, slotCount) == 4);
static_assert(offsetof(RingFileHeader, nextSlot) == 8);
static_assert(offsetof(RingFileHeader, created) == 12);
static_assert(offsetof(RingFileHeader, wrapped) == 13);

// The ring header on disk is brought up to date whenever the next slot reaches a multiple of
// this (and when the capture ends), so after a crash the records can be up to this many slots
// ahead of it.
constexpr uint32_t RING_HEADER_INTERVAL = 100;

// Written over the header of the slot after the newest record each time records reach the
// disk, so that a reader of a ring cut off by a crash knows the newest record is whole; the
// next record, or the end record, replaces it. Its length fits no slot.
constexpr uint8_t RING_NEXT_SLOT_MARK[CAPTURE_RECORD_HEADER_SIZE] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The largest slot count whose ring still ends below 4 GiB, the size limit of a readable file.
constexpr uint32_t RING_MAX_SLOTS = (0xFFFFFFFFu - RING_FILE_HEADER_SIZE) / HD_SLOT_SIZE;

constexpr uint64_t RingSlotOffset(uint32_t slot) {
    return RING_FILE_HEADER_SIZE + uint64_t{HD_SLOT_SIZE} * slot;
}

namespace core {

// Little-endian encoding of the records, independent of the host's byte order.
void EncodeRecordHeader(uint8_t out[CAPTURE_RECORD_HEADER_SIZE], uint16_t frameLength,
                        PacketTime time);
void EncodeRingHeader(uint8_t out[RING_FILE_HEADER_SIZE], const RingFileHeader& header);
// Fills a header for a new ring of `slotCount` slots: next slot 0, not wrapped.
RingFileHeader NewRingHeader(uint32_t slotCount);

}  // namespace core
