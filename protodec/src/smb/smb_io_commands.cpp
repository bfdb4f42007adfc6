#include "smb/smb_decoders.h"
#include "smb/smb_fields.h"

namespace protodec {
namespace {

const char* const kSeekModes[] = {"Begin", "Current", "End"};

constexpr SmbBitName kRawWriteModeBits[] = {
    {1, "pipe/dev"},
    {0, "complete write to disk and send response"},
};

}  // namespace

SmbNext SmbReadRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 13)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    SmbReadCountLine(b, 3);
    SmbFileOffsetLine(b, 5);
    SmbRemainingLine(b, 9);
    SmbByteCountLine(b, 11);
    return b.plainEnding();
}

SmbNext SmbReadResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 16)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbReadCountLine(b, 1);
    SmbByteCountLine(b, 11);
    SmbBufferFormatLine(b, 13);
    SmbDataLengthLine(b, 14);
    return b.plainEnding();
}

SmbNext SmbWriteRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 16)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    SmbWriteCountLine(b, 3);
    SmbFileOffsetLine(b, 5);
    SmbRemainingLine(b, 9);
    SmbByteCountLine(b, 11);
    SmbBufferFormatLine(b, 13);
    SmbDataLengthLine(b, 14);
    if (const uint16_t length = b.u16(14))
        b.dataBlock(b.bytes(16, length));
    return b.plainEnding();
}

SmbNext SmbWriteResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 5)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbWriteCountLine(b, 1);
    SmbByteCountLine(b, 3);
    return b.plainEnding();
}

SmbNext SmbSeekRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 11)
        return b.shortBlock();
    const uint16_t mode = b.u16(3);
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    b.line(b.field(3, 4), "[Mode] %u (%s)", mode, SmbNameOf(kSeekModes, mode));
    SmbFileOffsetLine(b, 5);
    SmbByteCountLine(b, 9);
    return b.plainEnding();
}

SmbNext SmbSeekResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 7)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileOffsetLine(b, 1);
    SmbByteCountLine(b, 5);
    return b.plainEnding();
}

SmbNext SmbReadRawOutput(SmbBlock& b, const char* title) {
    b.banner(title);
    const bool shortForm = b.wordCount() == 8;
    if (b.count() < (shortForm ? 19u : 23u))
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    SmbFileOffsetLine(b, 3);
    SmbBytes16Line(b, 7, "[Max Count]");
    SmbBytes16Line(b, 9, "[Min Count]");
    SmbTimeoutLine(b, 11);
    const size_t byteCount = shortForm ? 17 : 21;
    if (!shortForm)
        SmbOffsetHighLine(b, 17);
    b.line(b.field(byteCount, byteCount + 1), "[Byte Count] %u byte(s)", b.u16(byteCount));
    return b.plainEnding();
}

SmbNext SmbWriteRawRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (!SmbWriteBlockComplete(b))
        return b.shortBlock();
    const uint16_t mode = b.u16(15);
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    SmbWriteCountLine(b, 3);
    SmbFileOffsetLine(b, 7);
    SmbTimeoutLine(b, 11);
    b.line(b.field(15, 16), "[Write Mode] 0x%.4X", mode);
    SmbBitLines(b, mode, kRawWriteModeBits, 1, b.range(15, 16));
    SmbDataLengthLine(b, 21);
    SmbWriteDataLines(b);
    return b.plainEnding();
}

SmbNext SmbWriteRawResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 5)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbRemainingLine(b, 1);
    SmbByteCountLine(b, 3);
    return b.plainEnding();
}

}  // namespace protodec
