#include "core/decode_context.h"

#include <algorithm>

#include "msgbox/msgbox.h"

namespace protodec {
namespace {

constexpr int kInsufficientWorkingMemory = 101;

int32_t frameOffset(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

int validCharCode(int charCode) {
    return charCode >= CHARCODE_ASCII && charCode <= CHARCODE_EBCDIC ? charCode : CHARCODE_ASCII;
}

}  // namespace

DecodeContext::DecodeContext(DspBuffer& buffer, tw::FrameView frame, int charCode)
    : buffer_(buffer),
      lines_(buffer),
      frame_(frame),
      charCode_(validCharCode(charCode)),
      firstLine_(buffer.count) {}

ByteRange DecodeContext::at(int64_t first, int64_t last) const {
    // A line never describes bytes the frame does not hold: a range that starts past the end
    // is none, one that runs past it stops at the last byte.
    const auto base = static_cast<int64_t>(offset_);
    const auto end = static_cast<int64_t>(frame_.size());
    if (base + first >= end)
        return kNoRange;
    return {frameOffset(base + first), frameOffset(std::min(base + last, end - 1))};
}

size_t DecodeContext::offsetOf(const tw::FrameView& part) const {
    const uint8_t* begin = frame_.data();
    const uint8_t* p = part.data();
    if (part.empty() || !begin || p < begin || p >= begin + frame_.size())
        return offset_;
    return static_cast<size_t>(p - begin);
}

ByteRange DecodeContext::rangeOf(const tw::FrameView& part) const {
    if (part.empty())
        return kNoRange;
    const auto first = static_cast<int64_t>(offsetOf(part));
    return {frameOffset(first), frameOffset(first + static_cast<int64_t>(part.size()) - 1)};
}

tw::FrameView DecodeContext::handOver(const tw::FrameView& data, size_t length) {
    setOffset(offset_ + std::min(length, data.size()));
    return data.from(length);
}

char* DecodeContext::refuseText() {
    ++refused_;
    markPending_ = false;
    if (!full())
        ErrMessage(kInsufficientWorkingMemory);
    return nullptr;
}

bool DecodeContext::refuseLine() {
    ++refused_;
    markPending_ = false;
    ErrMessage(kInsufficientWorkingMemory);
    return false;
}

bool DecodeContext::addLine(char* text, const LineAttrs& attrs) {
    return addLine(text, kLineTextSlot, attrs);
}

}  // namespace protodec
