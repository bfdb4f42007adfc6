#include "core/line_makers.h"
#include "smb/smb_fields.h"

namespace protodec {
namespace {

constexpr size_t kLockRange = 10;
constexpr size_t kLargeLockRange = 20;

const char* const kLogonLabels[] = {"[Account] ", "[Primary Domain] ", "[Native OS] ",
                                    "[Native LAN Manager] "};

}  // namespace

bool SmbDataLengthLine(SmbBlock& b, size_t pos) {
    return b.use([&] { AddDataLengthLine(b.ctx(), b.field(pos, pos + 1), b.u16(pos)); });
}

bool SmbDataLength32Line(SmbBlock& b, size_t pos) {
    return b.use([&] { AddDataLength32Line(b.ctx(), b.field(pos, pos + 1), b.u16(pos)); });
}

bool SmbDataOffsetLine(SmbBlock& b, size_t pos) {
    return b.use([&] { AddDataOffsetLine(b.ctx(), b.field(pos, pos + 1), b.u16(pos)); });
}

bool SmbSequenceNoLine(SmbBlock& b, size_t pos) {
    return b.use([&] { AddSequenceNoLine(b.ctx(), b.field(pos, pos + 1), b.u16(pos)); });
}

bool SmbParameterArea(SmbBlock& b, uint32_t offset, uint32_t count) {
    return count == 0 ? !b.failed() : SmbParameterLine(b, b.area(offset, count), count);
}

bool SmbDataArea(SmbBlock& b, uint32_t offset, uint32_t count) {
    return count == 0 ? !b.failed() : b.dataBlock(b.area(offset, count));
}

bool SmbWriteDataLines(SmbBlock& b) {
    const uint16_t dataCount = b.u16(21), dataOffset = b.u16(23);
    if (dataCount != 0)
        SmbDataOffsetLine(b, 23);
    SmbOffsetHighAndByteCountLines(b, 25, b.wordCount() == 14);
    return SmbDataArea(b, dataOffset, dataCount);
}

bool SmbWriteBlockComplete(const SmbBlock& b) {
    const uint8_t words = b.wordCount();
    return (words == 12 || words == 14) && b.count() >= (words == 12 ? 27u : 31u);
}

bool SmbParameterLine(SmbBlock& b, const tw::FrameView& area, uint32_t count) {
    return b.line(b.heading(b.rangeOf(area)), "[Parameter] %u (0x%.4X) byte(s)", count, count) &&
           b.hexLines(area, b.detail(kNoRange));
}

bool SmbSecurityBlobLengthLine(SmbBlock& b, size_t pos) {
    const uint16_t length = b.u16(pos);
    return b.line(b.field(pos, pos), "[Security Blob Length] %u (0x%.4X) byte(s)", length, length);
}

bool SmbSecurityBlobLines(SmbBlock& b, size_t pos, size_t length) {
    if (length == 0)
        return b.line({SmbBlock::kStyle.fieldImage(), 1, kNoRange, 0, 0}, "[Security Blob] None");
    const auto blob = b.bytes(pos, length);
    const auto shown = static_cast<uint32_t>(length);
    return b.line(b.heading(b.rangeOf(blob)), "[Security Blob] %u (0x%.4X) byte(s)", shown,
                  shown) &&
           b.hexLines(blob, b.detail(kNoRange));
}

bool SmbLockRangeLines(SmbBlock& b, size_t pos, size_t end, uint32_t level) {
    if (pos + kLockRange > end)
        return !b.failed();
    const auto attrs = b.atLevel(level, b.range(pos, pos + kLockRange - 1));
    const uint32_t offset = b.u32(pos + 2), length = b.u32(pos + 6);
    return b.line(attrs, "[Pid] 0x%.2X", b.u16(pos)) &&
           b.line(attrs, "[File Offset] %u (0x%.8X) byte(s)", offset, offset) &&
           b.line(attrs, "[Data Length] %u (0x%.8X) byte(s)", length, length);
}

bool SmbLargeLockRangeLines(SmbBlock& b, size_t pos, size_t end, uint32_t level) {
    if (pos + kLargeLockRange > end)
        return !b.failed();
    const auto attrs = b.atLevel(level, b.range(pos, pos + kLargeLockRange - 1));
    return b.line(attrs, "[Pid] 0x%.2X", b.u16(pos)) &&
           b.line(attrs, "[OffsetHigh] 0x%.4X", b.u32(pos + 4)) &&
           b.line(attrs, "[OffsetLow] 0x%.4X", b.u32(pos + 8)) &&
           b.line(attrs, "[LengthHigh] 0x%.4X", b.u32(pos + 12)) &&
           b.line(attrs, "[LengthLow] 0x%.4X", b.u32(pos + 16));
}

bool SmbLogonStringsUnicode(SmbBlock& b, size_t pos, size_t end) {
    for (const char* label : kLogonLabels) {
        const size_t taken = pos < end ? b.unicodeString(label, pos, end) : 0;
        if (taken == 0)
            break;
        pos += taken;
    }
    return !b.failed();
}

bool SmbLogonStringsAscii(SmbBlock& b, size_t pos, size_t end) {
    for (const char* label : kLogonLabels) {
        const size_t taken = pos < end ? b.textString(label, pos, end) : 0;
        if (taken == 0)
            break;
        pos += taken;
    }
    return !b.failed();
}

}  // namespace protodec
