#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "netutil/attribute_mask.h"
#include "tw/export.h"

// Pattern files (.pat) and packet files (.pkt): a kind tag, the 1514 bytes of the frame or
// pattern (undefined bytes 0) and the mask of the defined bytes, little-endian.
namespace tw::controls {

constexpr size_t kFrameBytes = 1514;
constexpr uint32_t kPatternFileTag = 0x0000C5C0;  // bytes C0 C5 00 00
constexpr uint32_t kPacketFileTag = 0x0000CACB;   // bytes CB CA 00 00

struct PacketFile {
    uint8_t kindTag[4];
    uint8_t data[kFrameBytes];
    uint8_t mask[sizeof(AttributeMask)];  // 48 words, unaligned after the data
};
using PatternFile = PacketFile;
static_assert(sizeof(PacketFile) == 1710);
static_assert(offsetof(PacketFile, data) == 4);
static_assert(offsetof(PacketFile, mask) == 1518);

// How a read or write ended, with the message that tells the user.
struct PacketFileStatus {
    enum Kind { ok, openFailed, ioFailed, wrongTag, shortFile };
    Kind kind = ok;
    int error = 0;    // error table number (201, 202, 203, 207), or 0
    int warning = 0;  // warning table number (1001, 1003 for a full disk), or 0
};

// Reads the file into `data` and `mask` only when it is whole and carries `tag`.
TW_API PacketFileStatus ReadPacketFile(const std::filesystem::path& path, uint32_t tag,
                                       uint8_t data[kFrameBytes], AttributeMask* mask);
// Writes a temporary file beside `path` and renames it over `path`, so a failed write leaves
// the old file as it was.
TW_API PacketFileStatus WritePacketFile(const std::filesystem::path& path, uint32_t tag,
                                        const uint8_t data[kFrameBytes], const AttributeMask& mask);

}  // namespace tw::controls
