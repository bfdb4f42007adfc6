#include <algorithm>
#include <cstring>

#include "core/char_codes.h"
#include "core/code_page.h"
#include "core/line_makers.h"

namespace protodec {
namespace {

constexpr size_t kFieldWidth = 76;
constexpr size_t kLongestLabel = 64;
constexpr int kMostUnicodeLines = 20;

// A label and the width of the text behind it: (76 - label length) rounded down to even.
struct Wrap {
    explicit Wrap(const char* text)
        : label(text ? text : ""),
          labelLength(std::min(std::strlen(label), kLongestLabel)),
          width((kFieldWidth - labelLength) & ~size_t{1}) {}

    // Writes the label (first line) or as many blanks; returns where the text goes.
    char* start(char* line, bool first) const {
        if (first)
            std::memcpy(line, label, labelLength);
        else
            std::memset(line, ' ', labelLength);
        return line + labelLength;
    }

    const char* label;
    size_t labelLength;
    size_t width;
};

ByteRange rangeAt(size_t base, size_t first, size_t last) {
    return {static_cast<int32_t>(std::min<size_t>(base + first, INT32_MAX)),
            static_cast<int32_t>(std::min<size_t>(base + last, INT32_MAX))};
}

bool addLabelOnly(DecodeContext& ctx, LineAttrs attrs, const Wrap& wrap, ByteRange range) {
    char* text = AllocDspText(ctx);
    if (!text)
        return false;
    *wrap.start(text, true) = '\0';
    attrs.range = range;
    return AddDspLine(ctx, text, attrs);
}

}  // namespace

int AddTextFieldLines(DecodeContext& ctx, const LineAttrs& attrs, const char* label,
                      const tw::FrameView& run, int count) {
    if (count <= 0)
        return 0;
    const Wrap wrap(label);
    const size_t base = ctx.offsetOf(run);
    const auto bytes = run.bytes(0, static_cast<size_t>(count));
    if (bytes.empty()) {
        addLabelOnly(ctx, attrs, wrap, kNoRange);
        return 0;
    }
    size_t taken = 0;
    bool terminated = false;
    for (bool first = true; !terminated && (first || taken < bytes.size()); first = false) {
        char* text = AllocDspText(ctx);
        if (!text)
            return static_cast<int>(taken);
        char* out = wrap.start(text, first);
        const size_t lineStart = taken;
        while (taken < bytes.size() &&
               static_cast<size_t>(out - text) - wrap.labelLength < wrap.width && bytes[taken] != 0)
            *out++ = ShownTextByte(bytes[taken++]);
        *out = '\0';
        terminated = taken < bytes.size() && bytes[taken] == 0;
        const size_t shown = taken - lineStart;
        const size_t covered = shown + (terminated ? 1 : 0);
        LineAttrs line = attrs;
        line.range = covered ? rangeAt(base, lineStart, lineStart + covered - 1) : kNoRange;
        if (!AddDspLine(ctx, text, line))
            return static_cast<int>(taken);
    }
    return static_cast<int>(taken);
}

bool AddCharFieldLines(DecodeContext& ctx, const LineAttrs& attrs, const char* label,
                       const tw::FrameView& run, int count) {
    if (count <= 0)
        return true;
    const Wrap wrap(label);
    const size_t base = ctx.offsetOf(run);
    const auto bytes = run.bytes(0, static_cast<size_t>(count));
    if (bytes.empty())
        return addLabelOnly(ctx, attrs, wrap, kNoRange);
    for (size_t at = 0; at < bytes.size(); at += wrap.width) {
        char* text = AllocDspText(ctx);
        if (!text)
            return false;
        char* out = wrap.start(text, at == 0);
        const size_t n = std::min(wrap.width, bytes.size() - at);
        for (size_t i = 0; i < n && bytes[at + i] != 0; ++i)
            *out++ = ShownTextByte(bytes[at + i]);
        *out = '\0';
        LineAttrs line = attrs;
        line.range = rangeAt(base, at, at + n - 1);
        if (!AddDspLine(ctx, text, line))
            return false;
    }
    return true;
}

int AddUnicodeFieldLines(DecodeContext& ctx, const LineAttrs& attrs, const char* label,
                         const tw::FrameView& run, int count) {
    const Wrap wrap(label);
    const size_t base = ctx.offsetOf(run);
    const auto bytes = run.bytes(0, count > 0 ? static_cast<size_t>(count) : 0);
    size_t textBytes = 0;
    bool terminated = false;
    while (textBytes + 1 < bytes.size()) {
        if (bytes[textBytes] == 0 && bytes[textBytes + 1] == 0) {
            terminated = true;
            break;
        }
        textBytes += 2;
    }
    if (textBytes == 0) {
        if (!terminated) {
            addLabelOnly(ctx, attrs, wrap, kNoRange);
            return 0;
        }
        addLabelOnly(ctx, attrs, wrap, rangeAt(base, 0, 1));
        return 2;
    }
    size_t shown = 0;
    for (int lines = 0; lines < kMostUnicodeLines && shown < textBytes; ++lines) {
        char* text = AllocDspText(ctx);
        if (!text)
            return static_cast<int>(shown);
        const size_t n = std::min(wrap.width, textBytes - shown);
        uint16_t units[kFieldWidth / 2];
        for (size_t i = 0; i < n / 2; ++i)
            units[i] = static_cast<uint16_t>(bytes[shown + 2 * i] | bytes[shown + 2 * i + 1] << 8);
        char* out = wrap.start(text, lines == 0);
        out += WideToAnsi(units, n / 2, reinterpret_cast<uint8_t*>(out));
        *out = '\0';
        const bool last = shown + n == textBytes;
        LineAttrs line = attrs;
        line.range = rangeAt(base, shown, shown + n - 1 + (last && terminated ? 2 : 0));
        shown += n;
        if (!AddDspLine(ctx, text, line))
            return static_cast<int>(shown);
    }
    return static_cast<int>(shown + (shown == textBytes && terminated ? 2 : 0));
}

}  // namespace protodec
