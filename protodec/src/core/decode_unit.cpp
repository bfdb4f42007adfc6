#include "core/decode_unit.h"

#include <cstdarg>

#include "core/format.h"
#include "core/line_makers.h"

namespace protodec {

bool DecodeUnit::refuse() {
    if (failed_)
        ctx_.restoreInnermost({ctx_.innermost(), false});
    return failed_;
}

bool DecodeUnit::line(const LineAttrs& attrs, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool made = lineV(attrs, format, args);
    va_end(args);
    return made;
}

bool DecodeUnit::lineV(const LineAttrs& attrs, const char* format, va_list args) {
    if (refuse())
        return false;
    char* text = AllocDspText(ctx_);
    if (!text) {
        failed_ = true;
        return false;
    }
    FormatText(text, DSP_TEXT_MAX + 1, format, args);
    failed_ = !AddDspLine(ctx_, text, attrs);
    return !failed_;
}

bool DecodeUnit::title(const LineAttrs& attrs, const char* format, ...) {
    if (refuse())
        return false;
    const int refused = ctx_.refusedLines();
    va_list args;
    va_start(args, format);
    AddTitleLineV(ctx_, attrs, format, args);
    va_end(args);
    failed_ = ctx_.refusedLines() != refused;
    return !failed_;
}

bool DecodeUnit::separator() {
    return use([&] { AddSeparatorLine(ctx_); });
}

}  // namespace protodec
