#pragma once

// The field lines that the SMB command decoders share. Each takes the block and the position
// of its field (bytes counted from the word count), reads the field low byte first and makes
// its line over the field's bytes at level 1 unless it takes a level; bit lines follow their
// main line one level deeper over the same bytes. Each returns false once a line of the block
// has failed.

#include <cstddef>
#include <cstdint>

#include "smb/smb_block.h"

namespace protodec {

// A bit and its name, for the lines "    [bit%u] %s = %u".
struct SmbBitName {
    uint8_t bit;
    const char* name;
};

// "    [bitN] name = %u" for every row, at `level` over `range`.
template <size_t N>
bool SmbBitLines(SmbBlock& b, uint32_t value, const SmbBitName (&bits)[N], uint32_t level,
                 ByteRange range);
bool SmbBitLines(SmbBlock& b, uint32_t value, const SmbBitName* bits, size_t count, uint32_t level,
                 ByteRange range);
template <size_t N>
bool SmbBitLines(SmbBlock& b, uint32_t value, const SmbBitName (&bits)[N], uint32_t level,
                 ByteRange range) {
    return SmbBitLines(b, value, bits, N, level, range);
}

// A flags field of `width` bytes (1, 2 or 4): `format` of its value as a heading, then the bit
// lines of its rows at level 2 over its bytes.
bool SmbFlagsLines(SmbBlock& b, size_t pos, size_t width, const char* format,
                   const SmbBitName* bits, size_t count);
template <size_t N>
bool SmbFlagsLines(SmbBlock& b, size_t pos, size_t width, const char* format,
                   const SmbBitName (&bits)[N]) {
    return SmbFlagsLines(b, pos, width, format, bits, N);
}

// names[value], or "Unknown" for a value past the table.
template <size_t N>
const char* SmbNameOf(const char* const (&names)[N], uint32_t value) {
    return value < N ? names[value] : "Unknown";
}

// "label %u (0x%.4X) byte(s)" of the 16-bit field, "label %u (0x%.8X) byte(s)" of the 32-bit
// one: the counts, sizes and offsets.
bool SmbBytes16Line(SmbBlock& b, size_t pos, const char* label);
bool SmbBytes32Line(SmbBlock& b, size_t pos, const char* label);

bool SmbWordCountLine(SmbBlock& b);
bool SmbCountLines(SmbBlock& b);  // word count, then the byte count at 1-2
bool SmbByteCountLine(SmbBlock& b, size_t pos);
bool SmbFileHandleLine(SmbBlock& b, size_t pos);
bool SmbFileOffsetLine(SmbBlock& b, size_t pos);
bool SmbOffsetHighLine(SmbBlock& b, size_t pos);
// The long form's "[32bits Offset High]" at `pos` when `withHigh`, then the byte count after it.
bool SmbOffsetHighAndByteCountLines(SmbBlock& b, size_t pos, bool withHigh);
bool SmbDialectIndexLine(SmbBlock& b, size_t pos, ByteRange range);
bool SmbMaxMpxLine(SmbBlock& b, size_t pos);
bool SmbMaxVcsLine(SmbBlock& b, size_t pos);
bool SmbSessionKeyLine(SmbBlock& b, size_t pos);
bool SmbEncryptionKeyLengthLine(SmbBlock& b, size_t pos);
// "[Encryption Key] %u (0x%.4X) byte(s)" of `length`, then the key's hex lines.
bool SmbEncryptionKeyLines(SmbBlock& b, size_t pos, size_t length);
bool SmbTotalParamCountLine(SmbBlock& b, size_t pos);
bool SmbTotalDataCountLine(SmbBlock& b, size_t pos);
bool SmbParamCountLine(SmbBlock& b, size_t pos);
bool SmbParamOffsetLine(SmbBlock& b, size_t pos);
bool SmbMaxParamCountLine(SmbBlock& b, size_t pos);
bool SmbMaxDataCountLine(SmbBlock& b, size_t pos);
bool SmbTimeoutLine(SmbBlock& b, size_t pos);
bool SmbAllocationSizeLine(SmbBlock& b, size_t pos);
bool SmbFileSizeLine(SmbBlock& b, size_t pos);
bool SmbWriteCountLine(SmbBlock& b, size_t pos);
bool SmbReadCountLine(SmbBlock& b, size_t pos);
bool SmbRemainingLine(SmbBlock& b, size_t pos);
bool SmbBufferFormatLine(SmbBlock& b, size_t pos);
bool SmbFileTypeLine(SmbBlock& b, size_t pos);
bool SmbDeviceStateLines(SmbBlock& b, size_t pos, uint16_t fileType);
bool SmbSubcommandLine(SmbBlock& b, size_t pos);
bool SmbLockTypeLine(SmbBlock& b, size_t pos);

// Attribute and mode fields with their bit lines.
bool SmbFileAttributesLine(SmbBlock& b, size_t pos);  // with SmbAttributeBitLines of its byte
bool SmbAttributeBitLines(SmbBlock& b, uint32_t value, uint32_t level, ByteRange range);
bool SmbSearchAttributesLines(SmbBlock& b, size_t pos);
bool SmbExtFileAttributesLines(SmbBlock& b, size_t pos);
bool SmbDesiredAccessLines(SmbBlock& b, size_t pos);
bool SmbCreateOptionsLines(SmbBlock& b, size_t pos);
bool SmbOpenFunctionLines(SmbBlock& b, uint32_t value, ByteRange range);
bool SmbWriteModeLines(SmbBlock& b, size_t pos);
bool SmbCapabilitiesLines(SmbBlock& b, size_t pos);
bool SmbCompletionFilterLines(SmbBlock& b, size_t pos);

// The shared data lines of the core over a block's field.
bool SmbDataLengthLine(SmbBlock& b, size_t pos);
bool SmbDataLength32Line(SmbBlock& b, size_t pos);  // the 16-bit field in the 32-bit form
bool SmbDataOffsetLine(SmbBlock& b, size_t pos);
bool SmbSequenceNoLine(SmbBlock& b, size_t pos);

// Parameter and data areas at header offsets, when their count is not 0: the parameter line
// and its hex lines, or a data block.
bool SmbParameterArea(SmbBlock& b, uint32_t offset, uint32_t count);
bool SmbDataArea(SmbBlock& b, uint32_t offset, uint32_t count);
// What the 12- and 14-word write requests (WriteAndX, WriteRaw) share after their data length
// at 21: the data offset at 23 when there is data, the 14-word form's high offset, the byte
// count and the data area.
bool SmbWriteDataLines(SmbBlock& b);
// True when the block has the 12 or 14 words of such a request and the bytes they need.
bool SmbWriteBlockComplete(const SmbBlock& b);

// Parameter areas, security blobs and lock ranges.
// "[Parameter] %u (0x%.4X) byte(s)" of `count` over `area`, then its hex lines.
bool SmbParameterLine(SmbBlock& b, const tw::FrameView& area, uint32_t count);
bool SmbSecurityBlobLengthLine(SmbBlock& b, size_t pos);
bool SmbSecurityBlobLines(SmbBlock& b, size_t pos, size_t length);
// One range of a LockingAndX request from `pos`, shown when its bytes lie before `end`.
bool SmbLockRangeLines(SmbBlock& b, size_t pos, size_t end, uint32_t level);
bool SmbLargeLockRangeLines(SmbBlock& b, size_t pos, size_t end, uint32_t level);

// The four logon strings from `pos` up to `end`, one after the other while bytes remain.
bool SmbLogonStringsUnicode(SmbBlock& b, size_t pos, size_t end);
bool SmbLogonStringsAscii(SmbBlock& b, size_t pos, size_t end);

// Times.
bool SmbLastWriteLine(SmbBlock& b, size_t pos);
// "label %.2u/%.2u/%u %.2u:%.2u:%.2u" of seconds since 1970, or "label 0x%.8X" for 0 and
// 0xFFFFFFFF unless `always`.
bool SmbSecondsLine(SmbBlock& b, size_t pos, const char* label, bool always);
// A Windows file time (low half first) in local time as "label %.2u/%.2u/%u ...". A zero half
// gives "label 00/00/0000 00:00:00" when `zeroAsDate`, else the hexadecimal form "label
// 0x%.8X%.8X" (high half first), which also stands for a time the conversion refuses.
bool SmbFileTimeLine(SmbBlock& b, size_t pos, const char* label, bool zeroAsDate);

}  // namespace protodec
