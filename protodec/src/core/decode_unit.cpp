#include "core/decode_unit.h"

#include "core/line_makers.h"

namespace protodec {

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
