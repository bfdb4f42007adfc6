#include "core/decode_unit.h"

#include <cstdio>
#include <cstdlib>

#include "core/line_makers.h"

namespace protodec {

#if defined(TW_STRICT_READS)
void DecodeUnit::checkPastEnd(size_t at, size_t width) const {
    const tw::FrameView& frame = ctx_.frame();
    const auto unit = reinterpret_cast<uintptr_t>(data_.data());
    const auto begin = reinterpret_cast<uintptr_t>(frame.data());
    // A unit made of bytes that are not the frame's has no frame to compare with.
    if (!data_.data() || !frame.data() || unit < begin || unit - begin > frame.size())
        return;
    const size_t unitOffset = unit - begin;
    if (at > frame.size() - unitOffset || !frame.has(unitOffset + at, width))
        return;
    std::fprintf(stderr,
                 "strict read: %s read %zu byte(s) at %zu of its %zu-byte unit (frame offset "
                 "%zu of %zu): the frame holds them, the unit does not\n",
                 decoder_, width, at, data_.size(), unitOffset + at, frame.size());
    std::abort();
}
#endif

bool DecodeUnit::refuse() {
    if (failed_)
        ctx_.restoreInnermost({ctx_.innermost(), false});
    return failed_;
}

char* DecodeUnit::startLine() {
    if (refuse())
        return nullptr;
    char* text = AllocDspText(ctx_);
    failed_ = !text;
    return text;
}

bool DecodeUnit::finishLine(char* text, size_t length, const LineAttrs& attrs) {
    failed_ = !AddDspLine(ctx_, text, length, attrs);
    return !failed_;
}

bool DecodeUnit::separator() {
    return use([&] { AddSeparatorLine(ctx_); });
}

}  // namespace protodec
