#include <cstring>

#include "core/capture_file.h"

namespace core {
namespace {

void Put16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void EncodeRecordHeader(uint8_t out[CAPTURE_RECORD_HEADER_SIZE], uint16_t frameLength,
                        PacketTime time) {
    Put16(out, frameLength);
    Put32(out + 2, time.timeHigh);
    Put32(out + 6, time.timeLow);
}

void EncodeRingHeader(uint8_t out[RING_FILE_HEADER_SIZE], const RingFileHeader& header) {
    std::memset(out, 0, RING_FILE_HEADER_SIZE);
    std::memcpy(out, header.magic, 4);
    Put32(out + 4, header.slotCount);
    Put32(out + 8, header.nextSlot);
    out[12] = header.created;
    out[13] = header.wrapped;
}

RingFileHeader NewRingHeader(uint32_t slotCount) {
    RingFileHeader header{};
    std::memcpy(header.magic, CAPTURE_MAGIC, 3);
    header.magic[3] = CAPTURE_FILE_CYCLIC;
    header.slotCount = slotCount;
    header.created = 1;
    return header;
}

}  // namespace core
