#include "smb/smb_decoders.h"
#include "smb/smb_fields.h"

namespace protodec {
namespace {

struct DosDateTime {
    unsigned year, month, day, hours, minutes, seconds;
};

// The DOS date word (day, month, years since 1980) and time word (hours, minutes, seconds in
// 2-second units).
DosDateTime dosDateTime(uint16_t date, uint16_t time) {
    return {(date >> 9) + 1980u, date >> 5 & 0xFu,  date & 0x1Fu,
            time >> 11 & 0x1Fu,  time >> 5 & 0x3Fu, (time & 0x1Fu) * 2};
}

bool dosTimeLine(SmbBlock& b, size_t pos, const char* label, bool yearFirst) {
    const uint16_t date = b.u16(pos), time = b.u16(pos + 2);
    const auto attrs = b.field(pos, pos + 3);
    if (date == 0 || time == 0) {
        return yearFirst ? b.line(attrs, "%s 0000/00/00 00:00:00", label)
                         : b.line(attrs, "%s 00/00/0000 00:00:00", label);
    }
    const DosDateTime t = dosDateTime(date, time);
    if (yearFirst) {
        return b.line(attrs, "%s %u/%.2u/%.2u %.2u:%.2u:%.2u", label, t.year, t.month, t.day,
                      t.hours, t.minutes, t.seconds);
    }
    return b.line(attrs, "%s %.2u/%.2u/%u %.2u:%.2u:%.2u", label, t.month, t.day, t.year, t.hours,
                  t.minutes, t.seconds);
}

// Word count, byte count, buffer format and the name after it up to block position `end`.
SmbNext bufferedNameRequest(SmbBlock& b, const char* title, const char* label, size_t end) {
    b.banner(title);
    if (b.count() < 4)
        return b.shortBlock();
    SmbCountLines(b);
    SmbBufferFormatLine(b, 3);
    b.wordString(label, 4, end);
    return b.plainEnding();
}

// Word count, search attributes, byte count and buffer format: the lead of Delete and Rename.
void searchRequestLines(SmbBlock& b) {
    SmbWordCountLine(b);
    SmbSearchAttributesLines(b, 1);
    SmbByteCountLine(b, 3);
    SmbBufferFormatLine(b, 5);
}

// A request of the file handle alone.
SmbNext fileHandleRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 5)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    SmbByteCountLine(b, 3);
    return b.plainEnding();
}

}  // namespace

SmbNext SmbCountsOutput(SmbBlock& b, const char* title) {
    b.banner(title);
    SmbCountLines(b);
    return b.plainEnding();
}

SmbNext SmbDirectoryRequest(SmbBlock& b, const char* title) {
    return bufferedNameRequest(b, title, "[Directory] ", b.count());
}

SmbNext SmbOpenRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 9)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbDesiredAccessLines(b, 1);
    SmbFileAttributesLine(b, 3);
    SmbByteCountLine(b, 5);
    SmbBufferFormatLine(b, 7);
    b.wordString("[File Name] ", 8, b.count());
    return b.plainEnding();
}

SmbNext SmbOpenResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 17)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    SmbFileAttributesLine(b, 3);
    SmbLastWriteLine(b, 5);
    SmbFileSizeLine(b, 9);
    SmbDesiredAccessLines(b, 13);
    SmbByteCountLine(b, 15);
    return b.plainEnding();
}

SmbNext SmbCloseRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 9)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 1);
    SmbLastWriteLine(b, 3);
    SmbByteCountLine(b, 7);
    return b.plainEnding();
}

SmbNext SmbFlushRequest(SmbBlock& b, const char* title) {
    return fileHandleRequest(b, title);
}

SmbNext SmbDeleteRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 6)
        return b.shortBlock();
    searchRequestLines(b);
    b.wordString("[File Name] ", 6, b.count());
    return b.plainEnding();
}

SmbNext SmbRenameRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 8)
        return b.shortBlock();
    searchRequestLines(b);
    // The new name's buffer format byte follows the old name right away.
    const size_t format = 6 + b.wordString("[Old File Name] ", 6, b.count());
    if (format < b.count()) {
        SmbBufferFormatLine(b, format);
        b.wordString("[New File Name] ", format + 1, b.count());
    }
    return b.plainEnding();
}

SmbNext SmbQueryInfomationRequest(SmbBlock& b, const char* title) {
    return bufferedNameRequest(b, title, "[File Name] ", b.count());
}

SmbNext SmbQueryInfomationResponse(SmbBlock& b, const char* title) {
    // Ten words: attributes, last write, file size and five reserved words, then the byte
    // count.
    b.banner(title);
    if (b.count() < 23)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileAttributesLine(b, 1);
    if (b.u32(7) != 0)
        SmbLastWriteLine(b, 3);
    SmbFileSizeLine(b, 7);
    SmbByteCountLine(b, 21);
    return b.plainEnding();
}

SmbNext SmbCheckDirectoryRequest(SmbBlock& b, const char* title) {
    // The name ends where the byte count says, not at the block's end.
    return bufferedNameRequest(b, title, "[Directory] ", 4 + size_t{b.u16(1)});
}

SmbNext SmbQueryInformation2Request(SmbBlock& b, const char* title) {
    return fileHandleRequest(b, title);
}

SmbNext SmbQueryInformation2Response(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 25)
        return b.shortBlock();
    SmbWordCountLine(b);
    dosTimeLine(b, 1, "[Created]", false);
    dosTimeLine(b, 5, "[Last Accessed Time]", false);
    dosTimeLine(b, 9, "[Last Written Time]", true);
    SmbBytes32Line(b, 13, "[End of File]");
    SmbAllocationSizeLine(b, 17);
    SmbFileAttributesLine(b, 21);
    SmbByteCountLine(b, 23);
    return b.plainEnding();
}

}  // namespace protodec
