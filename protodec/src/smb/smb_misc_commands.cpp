#include <algorithm>

#include "smb/smb_decoders.h"
#include "smb/smb_fields.h"

namespace protodec {
namespace {

constexpr uint8_t kDataBlockFormat = 1;

}  // namespace

SmbNext SmbIoCtlRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 19 || b.wordCount() != 14)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    b.line(b.field(3, 4), "[Device Category] 0x%.4X", b.u16(3));
    b.line(b.field(5, 6), "[Device Function] 0x%.4X", b.u16(5));
    SmbTotalParamCountLine(b, 7);
    SmbTotalDataCountLine(b, 9);
    SmbMaxParamCountLine(b, 11);
    SmbMaxDataCountLine(b, 13);
    SmbTimeoutLine(b, 15);
    return b.plainEnding();
}

SmbNext SmbIoCtlResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 5 || b.wordCount() != 8)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbParameterBlockOutput(b);
    return b.plainEnding();
}

SmbNext SmbEchoRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 5)
        return b.shortBlock();
    SmbWordCountLine(b);
    b.line(b.field(1, 2), "[Echo Count] %u (0x%.4X)", b.u16(1), b.u16(1));
    SmbByteCountLine(b, 3);
    return b.plainEnding();
}

SmbNext SmbEchoResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 5)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbSequenceNoLine(b, 1);
    SmbByteCountLine(b, 3);
    return b.plainEnding();
}

SmbNext SmbFindClose2Request(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 5)
        return b.shortBlock();
    b.line(b.field(1, 2), "[SID] 0x%.4X", b.u16(1));
    SmbByteCountLine(b, 3);
    return b.plainEnding();
}

SmbNext SmbSendMessageOutput(SmbBlock& b, const char* title) {
    // Two names, each behind its buffer format byte, then a data block behind a third one:
    // its 16-bit length low byte first, then the text.
    b.banner(title);
    if (b.count() < 4) {
        SmbCountLines(b);
        return std::nullopt;
    }
    SmbWordCountLine(b);
    SmbByteCountLine(b, 1);
    SmbBufferFormatLine(b, 3);
    const size_t second = 4 + b.wordString("[Originator Name] ", 4, b.count());
    if (second >= b.count())
        return b.plainEnding();
    SmbBufferFormatLine(b, second);
    const size_t third = second + 1 + b.wordString("[Destination Name] ", second + 1, b.count());
    if (third >= b.count())
        return b.plainEnding();
    SmbBufferFormatLine(b, third);
    if (b.u8(third) == kDataBlockFormat && third + 3 <= b.count()) {
        const uint16_t length = b.u16(third + 1);
        SmbDataLengthLine(b, third + 1);
        if (length != 0)
            b.dataBlock(b.bytes(third + 3, length));
    }
    return b.plainEnding();
}

}  // namespace protodec
