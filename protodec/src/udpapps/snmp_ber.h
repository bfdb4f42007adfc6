#pragma once

// The Basic Encoding Rules, as far as SNMPv1 messages need them: an item is a tag byte, a
// length field and the content.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "framebytes/reader.h"

namespace protodec {

struct BerItem {
    uint8_t tag = 0;
    uint8_t firstLengthByte = 0;
    size_t headerSize = 0;  // the tag and the length field
    uint32_t length = 0;    // the content length the item gives
    tw::FrameView content;  // the content bytes really there, at most `length`

    bool constructed() const { return tag & 0x20; }
    bool complete() const { return content.size() == length; }
    // Tag, length field and content, as the item gives it (no overflow: at most 2^32 + 5).
    uint64_t size() const { return headerSize + uint64_t{length}; }
};

// The item at `at` of `bytes`: a first length byte below 0x80 is the length; otherwise its low
// seven bits count the big-endian length bytes that follow, 1 to 4 of them, all present.
// Nothing for fewer than 2 bytes or any other length field.
std::optional<BerItem> ReadBerItem(const tw::FrameView& bytes, size_t at);

// Walks the items of `bytes` one after the other, at most `limit` of them; ends at an item that
// cannot be read and at the end of the bytes.
class BerWalk {
  public:
    BerWalk(const tw::FrameView& bytes, int limit) : bytes_(bytes), left_(limit) {}
    std::optional<BerItem> next();
    // The bytes of the item last returned, as far as they are there.
    tw::FrameView lastItemBytes() const { return bytes_.sub(lastAt_, lastSize_); }

  private:
    tw::FrameView bytes_;
    int left_;
    size_t at_ = 0;
    size_t lastAt_ = 0;
    size_t lastSize_ = 0;
};

// Text of an object identifier: the first byte as two numbers, then the base-128
// sub-identifiers, joined by '.': nothing follows the last number, whether it ends at the
// 16-byte limit, at the content's end or is the first byte's second. Nothing when a
// sub-identifier needs more than 4 bytes or runs past the content.
bool ObjectIdentifierText(const tw::FrameView& content, char* out, size_t size);

}  // namespace protodec
