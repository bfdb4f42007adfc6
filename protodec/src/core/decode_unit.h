#pragma once

// One protocol unit as its decoder sees it: the fields of its bytes and its lines.
//
// Reads: u8, be16, ... give a field's value, 0 when it lies past the unit's end; the context
// counts every such read (DecodeContext::pastEndReads). A decoder checks the unit's length once
// (the least its header needs) and then reads the fields that length guarantees; a field that
// may be absent is read from data() as an optional, which counts nothing. In a build with
// strict reads (TW_STRICT_READS: the sanitizer and fuzz builds) a read past the unit's end
// whose bytes the frame still holds stops the program with the decoder's name and the offset:
// the unit was cut wrongly, or the field was read at a wrong place. A frame that is itself
// short still reads as 0.
//
// Lines: once a line of the unit is lost (out of memory, or the call's line limit), every later
// line of the unit is refused without being tried, so a decoder writes its lines one after the
// other and checks failed() where it loops, decides or hands its bytes on. Lines that a shared
// maker writes go through use().

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/decode_context.h"
#include "core/format.h"
#include "core/line_makers.h"
#include "framebytes/reader.h"

namespace protodec {

class DecodeUnit {
  public:
    // `decoder` names the function that decodes the unit, for the strict reads' report.
    DecodeUnit(DecodeContext& ctx, const tw::FrameView& data,
               const char* decoder = __builtin_FUNCTION())
        : ctx_(ctx), data_(data), decoder_(decoder) {}
    DecodeUnit(const DecodeUnit&) = delete;
    DecodeUnit& operator=(const DecodeUnit&) = delete;

    DecodeContext& ctx() const { return ctx_; }
    const tw::FrameView& data() const { return data_; }
    size_t size() const { return data_.size(); }

    uint8_t u8(size_t at) const { return field(data_.u8(at), at, 1); }
    uint16_t be16(size_t at) const { return field(data_.be16(at), at, 2); }
    uint32_t be32(size_t at) const { return field(data_.be32(at), at, 4); }
    uint16_t le16(size_t at) const { return field(data_.le16(at), at, 2); }
    uint32_t le32(size_t at) const { return field(data_.le32(at), at, 4); }
    uint64_t le64(size_t at) const { return field(data_.le64(at), at, 8); }

    // Frame range of the unit's bytes first..last (see DecodeContext::at).
    ByteRange at(int64_t first, int64_t last) const { return ctx_.at(first, last); }
    ByteRange at(int64_t position) const { return ctx_.at(position); }

    bool failed() const { return failed_; }
    // One line; false, and every later line refused, when it is lost.
    template <typename... Args>
    bool line(const LineAttrs& attrs, FormatString<Args...> format, Args... args) {
        char* text = startLine();
        if (!text)
            return false;
        return finishLine(text, FormatTo(text, DSP_TEXT_MAX + 1, format, args...), attrs);
    }
    // A banner (AddTitleLine).
    template <typename... Args>
    bool title(const LineAttrs& attrs, FormatString<Args...> format, Args... args) {
        return use([&] { AddTitleLine(ctx_, attrs, format, args...); });
    }
    bool separator();
    // Lines made by a shared maker, counted as the unit's own: `make` runs only while no line
    // is lost, and a line it could not make refuses every later one.
    template <typename Make>
    bool use(Make&& make) {
        if (refuse())
            return false;
        const int refused = ctx_.refusedLines();
        make();
        failed_ = ctx_.refusedLines() != refused;
        return !failed_;
    }

  private:
    template <typename T>
    T field(std::optional<T> value, size_t at, size_t width) const {
        if (value)
            return *value;
        ctx_.countPastEndRead();
#if defined(TW_STRICT_READS)
        checkPastEnd(at, width);
#else
        (void)at;
        (void)width;
#endif
        return 0;
    }
#if defined(TW_STRICT_READS)
    // Stops the program when the frame holds the `width` bytes at `at` that the unit lacks.
    void checkPastEnd(size_t at, size_t width) const;
#endif
    // True once a line is lost; a line not tried takes no innermost mark either.
    bool refuse();
    // The text of the unit's next line, nullptr (and the unit failed) when it is not made.
    char* startLine();
    bool finishLine(char* text, size_t length, const LineAttrs& attrs);

    DecodeContext& ctx_;
    tw::FrameView data_;
    [[maybe_unused]] const char* decoder_;  // read by the strict reads only
    bool failed_ = false;
};

}  // namespace protodec
