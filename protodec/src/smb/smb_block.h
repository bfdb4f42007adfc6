#pragma once

// One SMB message and the parameter block of one of its commands, as every SMB decoder sees
// them.
//
// Positions inside a block count from its word count (byte 0); offsets found in the message
// (AndX, parameter and data offsets) count from the SMB header, and `area` turns them into
// bytes. Every read is bounded by the bytes present; a decoder's minimum count guarantees
// the fixed fields it reads, and anything past the end reads as 0 and shows no bytes.
//
// Lines: the block's lines are those of its DecodeUnit: once one is lost every further line of
// the block is refused, so a decoder may write its lines one after the other and check
// `failed()` only where it loops or decides.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/decode_context.h"
#include "core/decode_unit.h"
#include "core/styles.h"
#include "framebytes/reader.h"

namespace protodec {

inline constexpr size_t kSmbHeaderLength = 32;
inline constexpr uint8_t kSmbNoCommand = 0xFF;

struct SmbMessage {
    tw::FrameView bytes;     // from the header's first byte to the message's end
    size_t frameOffset = 0;  // frame offset of the header
    uint8_t flags = 0;
    uint16_t flags2 = 0;
    int chainCount = 0;  // commands decoded so far

    bool response() const { return (flags & 0x80) != 0; }
    bool unicode() const { return (flags2 & 0x8000) != 0; }
    bool ntStatus() const { return (flags2 & 0x4000) != 0; }
};

// The next command of an AndX chain: its command byte and its header offset.
struct SmbLink {
    uint8_t command;
    size_t start;
};
using SmbNext = std::optional<SmbLink>;

// 0 below 3 bytes, else the smaller of the bytes present and 2 * WC + 3 + BC.
size_t SmbBlockLength(const tw::FrameView& block);

class SmbBlock {
  public:
    SmbBlock(DecodeContext& ctx, SmbMessage& message, size_t start, uint8_t command);

    DecodeContext& ctx() const { return ctx_; }
    const SmbMessage& message() const { return message_; }
    uint8_t command() const { return command_; }
    size_t start() const { return start_; }
    const tw::FrameView& data() const { return data_; }
    size_t count() const { return data_.size(); }
    size_t length() const { return length_; }  // SmbBlockLength
    uint8_t wordCount() const { return u8(0); }
    bool unicode() const { return message_.unicode(); }
    bool failed() const { return unit_.failed(); }

    uint8_t u8(size_t pos) const { return unit_.u8(pos); }
    uint16_t u16(size_t pos) const { return unit_.le16(pos); }
    uint32_t u32(size_t pos) const { return unit_.le32(pos); }
    uint64_t u64(size_t pos) const { return unit_.le64(pos); }

    // Bytes of the block, clamped to those present.
    tw::FrameView bytes(size_t pos, size_t count) const { return data_.sub(pos, count); }
    // Bytes at a header offset taken from the message, clamped to the message.
    tw::FrameView area(size_t headerOffset, size_t count) const {
        return message_.bytes.sub(headerOffset, count);
    }
    // The first even header offset at or after block position `pos`, as a block position.
    size_t evenFrom(size_t pos) const { return pos + ((start_ + pos) & 1); }

    // Frame range of block bytes first..last, cut to those present.
    ByteRange range(size_t first, size_t last) const;
    ByteRange rangeOf(const tw::FrameView& part) const { return ctx_.rangeOf(part); }

    static constexpr const Style& kStyle = kSmbCommandStyle;
    LineAttrs field(ByteRange r) const { return kStyle.field(r); }
    LineAttrs field(size_t first, size_t last) const { return field(range(first, last)); }
    LineAttrs detail(ByteRange r) const { return kStyle.detail(r); }
    LineAttrs detail(size_t first, size_t last) const { return detail(range(first, last)); }
    LineAttrs heading(ByteRange r) const { return kStyle.subHeading(r); }
    LineAttrs heading(size_t first, size_t last) const { return heading(range(first, last)); }
    LineAttrs atLevel(uint32_t level, ByteRange r, bool asBanner = false) const {
        return kStyle.atLevel(level, r, asBanner);
    }

    // One line of the block's own; false (and every later line refused) when it failed.
    template <typename... Args>
    bool line(const LineAttrs& attrs, FormatString<Args...> format, Args... args) {
        return unit_.line(attrs, format, args...);
    }
    // Lines made by a shared maker, counted as the block's own: `make` runs only while no
    // line has failed, and a line it could not make refuses every later one.
    template <typename Make>
    bool use(Make&& make) {
        return unit_.use(make);
    }
    // The decoder's banner over bytes 0 to length - 1.
    bool banner(const char* title);
    // Hex lines of `run` with the attributes' image, level and colours.
    bool hexLines(const tw::FrameView& run, const LineAttrs& attrs);
    // Hex lines of every byte present at level 1: the form of a block too short for its
    // decoder.
    SmbNext shortBlock();
    // A data block (banner image, level 1) of `run`.
    bool dataBlock(const tw::FrameView& run, bool asBanner = true);

    // Strings, each bounded by block position `end`; they return the bytes they occupy. A
    // word string is UTF-16 (from an even header offset) when the header says so, else 8-bit.
    size_t wordString(const char* label, size_t pos, size_t end);
    size_t textString(const char* label, size_t pos, size_t end);
    size_t unicodeString(const char* label, size_t pos, size_t end);

    // The endings: plain (the rest of the message after the block as a data dump) and AndX
    // (the next command, or the plain ending when there is none or its offset does not lie
    // behind this block inside the message).
    SmbNext plainEnding();
    SmbNext andXEnding();

  private:
    DecodeContext& ctx_;
    SmbMessage& message_;
    size_t start_;
    uint8_t command_;
    tw::FrameView data_;
    size_t length_;
    DecodeUnit unit_;
};

// A command decoder; `title` is its banner text.
using SmbDecoder = SmbNext (*)(SmbBlock& block, const char* title);

// Decodes the command whose block starts at header offset `start`; returns the next command
// of its chain, if any.
SmbNext SmbCommandOutput(DecodeContext& ctx, SmbMessage& message, size_t start, uint8_t command);

// The generic display of a block: its words eight to a line and its bytes as hex lines.
bool SmbParameterBlockOutput(SmbBlock& block);
SmbNext SmbUnknownOutput(SmbBlock& block, const char* title = "SMB_Unknown");

}  // namespace protodec
