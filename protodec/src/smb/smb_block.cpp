#include "smb/smb_block.h"

#include <algorithm>

#include "core/line_makers.h"

namespace protodec {

size_t SmbBlockLength(const tw::FrameView& block) {
    const auto wordCount = block.u8(0);
    if (block.size() < 3 || !wordCount)
        return 0;
    const auto byteCount = block.le16(2 * size_t{*wordCount} + 1);
    return std::min(block.size(), 2 * size_t{*wordCount} + 3 + (byteCount ? *byteCount : 0));
}

SmbBlock::SmbBlock(DecodeContext& ctx, SmbMessage& message, size_t start, uint8_t command)
    : ctx_(ctx),
      message_(message),
      start_(start),
      command_(command),
      data_(message.bytes.from(start)),
      length_(SmbBlockLength(data_)),
      unit_(ctx, data_) {}

ByteRange SmbBlock::range(size_t first, size_t last) const {
    if (last < first)
        return kNoRange;
    return ctx_.rangeOf(data_.sub(first, last - first + 1));
}

bool SmbBlock::banner(const char* title) {
    const ByteRange r = length_ ? range(0, length_ - 1) : kNoRange;
    return use([&] { AddTitleLine(ctx_, kStyle.banner(r), "%s", title); });
}

bool SmbBlock::hexLines(const tw::FrameView& run, const LineAttrs& attrs) {
    return use([&] { AddHexLines(ctx_, run, attrs); });
}

SmbNext SmbBlock::shortBlock() {
    hexLines(data_, field(kNoRange));
    return std::nullopt;
}

bool SmbBlock::dataBlock(const tw::FrameView& run, bool asBanner) {
    return use([&] { AddDataBlock(ctx_, run, atLevel(1, kNoRange, asBanner)); });
}

size_t SmbBlock::wordString(const char* label, size_t pos, size_t end) {
    if (!unicode())
        return textString(label, pos, end);
    const size_t aligned = evenFrom(pos);
    return aligned - pos + unicodeString(label, aligned, end);
}

size_t SmbBlock::textString(const char* label, size_t pos, size_t end) {
    end = std::min(end, count());
    if (failed() || pos >= end)
        return 0;
    int shown = 0;
    use([&] {
        shown = AddTextFieldLines(ctx_, field(kNoRange), label, data_.from(pos),
                                  static_cast<int>(end - pos));
    });
    return static_cast<size_t>(shown) + 1;
}

size_t SmbBlock::unicodeString(const char* label, size_t pos, size_t end) {
    end = std::min(end, count());
    if (failed() || pos >= end)
        return 0;
    int shown = 0;
    use([&] {
        shown = AddUnicodeFieldLines(ctx_, field(kNoRange), label, data_.from(pos),
                                     static_cast<int>(end - pos));
    });
    return static_cast<size_t>(shown);
}

SmbNext SmbBlock::plainEnding() {
    if (failed())
        return std::nullopt;
    AddDataDump(ctx_, ctx_.handOver(data_, length_));
    return std::nullopt;
}

SmbNext SmbBlock::andXEnding() {
    if (failed())
        return std::nullopt;
    // A block too short for the next command and its offset ends the chain.
    if (!data_.has(1, 4))
        return plainEnding();
    const uint8_t next = u8(1);
    const size_t offset = u16(3);
    // A chain only moves forward: the next block lies behind this one and inside the message,
    // so no command is decoded twice and the chain ends with the message.
    const bool forward = length_ > 0 && offset >= start_ + length_;
    if (next == kSmbNoCommand || !forward || offset >= message_.bytes.size())
        return plainEnding();
    return SmbLink{next, offset};
}

}  // namespace protodec
