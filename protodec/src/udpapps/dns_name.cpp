#include "udpapps/dns_name.h"

#include <algorithm>
#include <cstring>

#include "core/char_codes.h"
#include "core/line_makers.h"

namespace protodec {
namespace {

// The top two bits of a length byte: 11 marks a pointer, 01 and 10 are no label at all.
constexpr uint8_t kKindBits = 0xC0;
constexpr uint8_t kPointerKind = 0xC0;
constexpr size_t kPointerBytes = 2;
constexpr uint16_t kOffsetMask = 0x3FFF;
constexpr size_t kMostPointedBytes = 256;
constexpr int kMostLabelsAtOneLevel = 64;
constexpr int kMostStepsInAll = 64;
constexpr size_t kLineWidth = 80;
constexpr size_t kContinuationIndent = 11;

size_t ownLength(const tw::FrameView& bytes, size_t position) {
    size_t at = position;
    while (const auto length = bytes.u8(at)) {
        if (*length == 0)
            return at + 1 - position;
        if ((*length & kKindBits) == kPointerKind)
            return std::min(at + kPointerBytes, bytes.size()) - position;
        // A length byte that is neither a label nor a pointer ends the name as the end of the
        // bytes would: it takes the rest.
        if (*length & kKindBits)
            return bytes.size() - position;
        at += 1 + *length;
    }
    return std::min(at, bytes.size()) - position;
}

}  // namespace

void ReadDomainName(const tw::FrameView& message, size_t position, size_t end, DomainName& name) {
    const tw::FrameView own = message.sub(0, end);
    name.length = position < own.size() ? ownLength(own, position) : 0;
    name.textLength = 0;
    name.text[0] = '\0';

    tw::FrameView level = own;
    size_t at = position;
    int labels = 0;
    for (int steps = 0; steps < kMostStepsInAll; ++steps) {
        const auto length = level.u8(at);
        if (!length || *length == 0)
            break;
        if ((*length & kKindBits) == kPointerKind) {
            const auto word = level.be16(at);
            if (!word)
                break;
            const size_t target = *word & kOffsetMask;
            level = message.sub(0, target + kMostPointedBytes);
            at = target;
            labels = 0;
            continue;
        }
        if ((*length & kKindBits) != 0 || labels == kMostLabelsAtOneLevel ||
            !level.has(at + 1, *length) || name.textLength + *length + 1 > kDomainNameTextSize)
            break;
        level.copy(at + 1, name.text.data() + name.textLength, *length);
        ReplaceControlBytes(name.text.data() + name.textLength, *length);
        name.textLength += *length;
        name.text[name.textLength++] = '.';
        name.text[name.textLength] = '\0';
        at += 1 + *length;
        ++labels;
    }
}

bool AddDomainNameLines(DecodeContext& ctx, const LineAttrs& attrs, const char* label,
                        const DomainName& name) {
    const size_t labelLength = std::min(std::strlen(label), kLineWidth - 1);
    const size_t width = kLineWidth - labelLength;
    size_t shown = 0;
    do {
        char* text = AllocDspText(ctx);
        if (!text)
            return false;
        size_t used = 0;
        if (shown == 0) {
            std::memcpy(text, label, labelLength);
            used = labelLength;
        } else {
            std::memset(text, ' ', kContinuationIndent);
            used = kContinuationIndent;
        }
        const size_t count = std::min(width, name.textLength - shown);
        std::memcpy(text + used, name.text.data() + shown, count);
        text[used + count] = '\0';
        shown += count;
        if (!AddDspLine(ctx, text, attrs))
            return false;
    } while (shown < name.textLength);
    return true;
}

}  // namespace protodec
