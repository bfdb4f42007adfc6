#pragma once

// The decoding state of one AnalyzeOutput or HexOutput call, which every decoder takes.
//
// How a decoder uses it: a decoder is `void XxxOutput(DecodeContext& ctx, tw::FrameView data)`,
// where `data` holds the bytes of its protocol unit (the rest of the frame, or what an
// enclosing length allows) and data's first byte lies at ctx.offset() in the frame. It reads
// fields and makes its lines through a DecodeUnit over `data` (core/decode_unit.h: bounded
// reads, lines with a sticky failure), gives every line a frame range with ctx.at(first, last)
// in positions relative to its first byte, and hands the bytes after its header on with
// `auto rest = ctx.handOver(data, headerLength)`, which also advances the current frame
// offset. It marks itself as the innermost header with ctx.markInnermost() right after its
// separator line.

#include <cstddef>
#include <cstdint>

#include "core/code_page.h"
#include "core/line_attrs.h"
#include "core/line_store.h"
#include "framebytes/reader.h"
#include "protodec/decoder.h"

namespace protodec {

// Most lines one call makes; a decoder whose line is refused stops, so no frame, however
// built, yields more lines than this.
inline constexpr int kMaxLinesPerCall = 2048;

class DecodeContext {
  public:
    DecodeContext(DspBuffer& buffer, tw::FrameView frame, int charCode);
    DecodeContext(const DecodeContext&) = delete;
    DecodeContext& operator=(const DecodeContext&) = delete;

    const tw::FrameView& frame() const { return frame_; }
    int charCode() const { return charCode_; }

    // The current frame offset: where the header being decoded starts.
    size_t offset() const { return offset_; }
    // Frame range of bytes first..last (inclusive) of the header at the current offset, cut
    // at the frame's end (none when it starts past the end).
    ByteRange at(int64_t first, int64_t last) const;
    ByteRange at(int64_t position) const { return at(position, position); }
    // Frame offset of the first byte of `part`, a view into the frame; the current offset when
    // `part` is empty or not inside the frame.
    size_t offsetOf(const tw::FrameView& part) const;
    // The whole of `part`; kNoRange when it is empty.
    ByteRange rangeOf(const tw::FrameView& part) const;
    // Moves the current offset past the first `length` bytes of `data` (data starting at the
    // current offset) and returns the bytes after them, empty when `data` is shorter.
    tw::FrameView handOver(const tw::FrameView& data, size_t length);
    void setOffset(size_t offset) { offset_ = offset < frame_.size() ? offset : frame_.size(); }

    // The next line made becomes the innermost header (the value AnalyzeOutput returns). When
    // that line cannot be made, the mark is dropped and the earlier one stays.
    void markInnermost() { markPending_ = true; }
    struct InnermostMark {
        int index;
        bool pending;
    };
    InnermostMark innermostMark() const { return {innermost_, markPending_}; }
    void restoreInnermost(InnermostMark mark) {
        innermost_ = mark.index;
        markPending_ = mark.pending;
    }
    int innermost() const { return innermost_; }

    // Lines made since the entry point was called.
    int lineCount() const { return buffer_.count - firstLine_; }
    // True once kMaxLinesPerCall lines are made.
    bool full() const { return lineCount() >= kMaxLinesPerCall; }
    // Lines refused so far (out of memory or the line limit): a decoder that hands work to a
    // shared line maker can tell from it whether every line was made.
    int refusedLines() const { return refused_; }

    // Field reads past the end of their unit in this call (DecodeUnit), each of which read as
    // 0: a well-formed frame makes none, so tests can tell a value shown from missing bytes.
    int pastEndReads() const { return pastEndReads_; }
    void countPastEndRead() { ++pastEndReads_; }

    // The two steps of every line; see AllocDspText and AddDspLine.
    char* allocText() {
        if (char* text = full() ? nullptr : lines_.reserveText())
            return text;
        return refuseText();
    }
    bool addLine(char* text, const LineAttrs& attrs);
    // addLine for a text that a NUL ends at text[length] (or before), which spares looking for
    // its end.
    bool addLine(char* text, size_t length, const LineAttrs& attrs) {
        if (!text) {
            markPending_ = false;
            return false;
        }
        const int index = buffer_.count;
        if (!lines_.commit(text, length, attrs))
            return refuseLine();
        if (markPending_)
            innermost_ = index;
        markPending_ = false;
        return true;
    }

  private:
    char* refuseText();
    bool refuseLine();

    DspBuffer& buffer_;
    CodePageForCall codePage_;
    LineSession lines_;
    tw::FrameView frame_;
    int charCode_;
    size_t offset_ = 0;
    int firstLine_;
    int innermost_ = 0;
    bool markPending_ = false;
    int refused_ = 0;
    int pastEndReads_ = 0;
};

}  // namespace protodec
