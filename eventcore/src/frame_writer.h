#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tw::events {

// Writes into the first `size` bytes of a frame buffer and never past them: a write that does
// not fit entirely is dropped, so a builder's frame length bounds everything it touches.
class FrameWriter {
  public:
    FrameWriter(uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool fits(size_t offset, size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }

    void u8(size_t offset, uint8_t value) { bytes(offset, &value, 1); }
    void be16(size_t offset, uint16_t value) {
        const uint8_t out[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        bytes(offset, out, sizeof out);
    }
    void be32(size_t offset, uint32_t value) {
        const uint8_t out[4] = {static_cast<uint8_t>(value >> 24),
                                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value)};
        bytes(offset, out, sizeof out);
    }
    // A checksum goes back in the memory order in which it was summed.
    void checksum(size_t offset, uint32_t sum) {
        const auto value = static_cast<uint16_t>(sum);
        bytes(offset, &value, sizeof value);
    }
    void bytes(size_t offset, const void* source, size_t count) {
        if (count && fits(offset, count))
            std::memcpy(data_ + offset, source, count);
    }
    void fill(size_t offset, uint8_t value, size_t count) {
        if (count && fits(offset, count))
            std::memset(data_ + offset, value, count);
    }
    // Zeroes everything from `offset` to the end of the frame.
    void clearFrom(size_t offset) {
        if (offset < size_)
            fill(offset, 0, size_ - offset);
    }

  private:
    uint8_t* data_;
    size_t size_;
};

}  // namespace tw::events
