#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

// Every read of frame or file bytes goes through these two types: a read past the end fails
// cleanly instead of touching memory that is not there.
namespace tw {

// A bounded view of bytes with reads at absolute offsets. Big-endian reads are the network
// byte order of frames; little-endian reads serve files and the low-byte-first protocols.
class FrameView {
  public:
    constexpr FrameView() = default;
    constexpr FrameView(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
    explicit FrameView(std::span<const uint8_t> bytes) : FrameView(bytes.data(), bytes.size()) {}

    constexpr size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const uint8_t* data() const { return data_; }

    // True when [offset, offset + count) lies inside the view; never wraps.
    constexpr bool has(size_t offset, size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    // How many of `count` bytes from `offset` are really there.
    constexpr size_t available(size_t offset, size_t count) const {
        if (offset >= size_)
            return 0;
        return count < size_ - offset ? count : size_ - offset;
    }

    std::optional<uint8_t> u8(size_t offset) const {
        if (!has(offset, 1))
            return std::nullopt;
        return data_[offset];
    }
    std::optional<uint16_t> be16(size_t offset) const {
        if (!has(offset, 2))
            return std::nullopt;
        return static_cast<uint16_t>(data_[offset] << 8 | data_[offset + 1]);
    }
    std::optional<uint16_t> le16(size_t offset) const {
        if (!has(offset, 2))
            return std::nullopt;
        return static_cast<uint16_t>(data_[offset + 1] << 8 | data_[offset]);
    }
    std::optional<uint32_t> be24(size_t offset) const {
        if (!has(offset, 3))
            return std::nullopt;
        return uint32_t{data_[offset]} << 16 | uint32_t{data_[offset + 1]} << 8 | data_[offset + 2];
    }
    std::optional<uint32_t> be32(size_t offset) const {
        if (!has(offset, 4))
            return std::nullopt;
        return uint32_t{data_[offset]} << 24 | uint32_t{data_[offset + 1]} << 16 |
               uint32_t{data_[offset + 2]} << 8 | data_[offset + 3];
    }
    std::optional<uint32_t> le32(size_t offset) const {
        if (!has(offset, 4))
            return std::nullopt;
        return uint32_t{data_[offset + 3]} << 24 | uint32_t{data_[offset + 2]} << 16 |
               uint32_t{data_[offset + 1]} << 8 | data_[offset];
    }
    std::optional<uint64_t> be64(size_t offset) const {
        auto hi = be32(offset), lo = be32(offset + 4);
        if (!hi || !lo)
            return std::nullopt;
        return uint64_t{*hi} << 32 | *lo;
    }
    std::optional<uint64_t> le64(size_t offset) const {
        auto lo = le32(offset), hi = le32(offset + 4);
        if (!hi || !lo)
            return std::nullopt;
        return uint64_t{*hi} << 32 | *lo;
    }

    // Copies exactly `count` bytes, or nothing when they are not all there.
    bool copy(size_t offset, void* out, size_t count) const {
        if (!has(offset, count))
            return false;
        if (count)
            std::memcpy(out, data_ + offset, count);
        return true;
    }
    // The bytes that are really there of [offset, offset + count).
    std::span<const uint8_t> bytes(size_t offset, size_t count) const {
        return {data_ ? data_ + (offset < size_ ? offset : size_) : nullptr,
                available(offset, count)};
    }
    // A view of [offset, offset + count), clamped to what is present.
    FrameView sub(size_t offset, size_t count) const {
        auto span = bytes(offset, count);
        return {span.data(), span.size()};
    }
    FrameView from(size_t offset) const { return sub(offset, size_); }

  private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A cursor over a FrameView. A failed read leaves the position where it was.
class ByteReader {
  public:
    constexpr ByteReader() = default;
    explicit constexpr ByteReader(FrameView view, size_t position = 0)
        : view_(view), pos_(position <= view.size() ? position : view.size()) {}
    ByteReader(const uint8_t* data, size_t size) : ByteReader(FrameView(data, size)) {}

    const FrameView& view() const { return view_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return view_.size() - pos_; }
    bool atEnd() const { return pos_ >= view_.size(); }
    bool has(size_t count) const { return view_.has(pos_, count); }

    bool seek(size_t position) {
        if (position > view_.size())
            return false;
        pos_ = position;
        return true;
    }
    bool skip(size_t count) {
        if (!has(count))
            return false;
        pos_ += count;
        return true;
    }

    std::optional<uint8_t> u8() { return advance(view_.u8(pos_), 1); }
    std::optional<uint16_t> be16() { return advance(view_.be16(pos_), 2); }
    std::optional<uint16_t> le16() { return advance(view_.le16(pos_), 2); }
    std::optional<uint32_t> be32() { return advance(view_.be32(pos_), 4); }
    std::optional<uint32_t> le32() { return advance(view_.le32(pos_), 4); }

    bool copy(void* out, size_t count) {
        if (!view_.copy(pos_, out, count))
            return false;
        pos_ += count;
        return true;
    }
    // Up to `count` bytes from the position, as many as are there; the position moves past them.
    std::span<const uint8_t> take(size_t count) {
        auto span = view_.bytes(pos_, count);
        pos_ += span.size();
        return span;
    }

  private:
    template <typename T>
    std::optional<T> advance(std::optional<T> value, size_t count) {
        if (value)
            pos_ += count;
        return value;
    }

    FrameView view_;
    size_t pos_ = 0;
};

}  // namespace tw
