#include "smb/smb_fields.h"

#include "core/names.h"
#include "smb/smb_names.h"

namespace protodec {
namespace {

constexpr uint32_t kForever = 0xFFFFFFFF;

const char* const kBufferFormats[] = {"Unknown",  "Data block", "Dialect",
                                      "Pathname", "ASCII",      "Variable Block"};
const char* const kFileTypes[] = {"Disk file or directory", "Named pipe in byte mode",
                                  "Named pipe in message mode", "Spool printer",
                                  "Communication device"};
const char* const kPipeTypes[] = {"Byte stream pipe", "Message pipe"};
const char* const kReadModes[] = {"Read as a byte stream", "Messages are to be read from the pipe"};

// The whole byte is looked up, so a combination of types is unknown.
const ByteNameEntry kLockTypes[] = {
    {0x01, "Read-only lock"},
    {0x02, "Oplock break notification"},
    {0x04, "Change lock type"},
    {0x08, "Cancel outstanding request"},
    {0x10, "Large file locking format"},
    {0x00, "Unknown"},
};

}  // namespace

bool SmbBitLines(SmbBlock& b, uint32_t value, const SmbBitName* bits, size_t count, uint32_t level,
                 ByteRange range) {
    for (size_t i = 0; i < count; ++i) {
        if (!b.line(b.atLevel(level, range), "    [bit%u] %s = %u", bits[i].bit, bits[i].name,
                    value >> bits[i].bit & 1u))
            return false;
    }
    return true;
}

bool SmbFlagsLines(SmbBlock& b, size_t pos, size_t width, const char* format,
                   const SmbBitName* bits, size_t count) {
    const ByteRange r = b.range(pos, pos + width - 1);
    const uint32_t value = width == 1 ? b.u8(pos) : width == 2 ? b.u16(pos) : b.u32(pos);
    return b.line(b.heading(r), format, value) && SmbBitLines(b, value, bits, count, 2, r);
}

bool SmbBytes16Line(SmbBlock& b, size_t pos, const char* label) {
    const uint16_t value = b.u16(pos);
    return b.line(b.field(pos, pos + 1), "%s %u (0x%.4X) byte(s)", label, value, value);
}

bool SmbBytes32Line(SmbBlock& b, size_t pos, const char* label) {
    const uint32_t value = b.u32(pos);
    return b.line(b.field(pos, pos + 3), "%s %u (0x%.8X) byte(s)", label, value, value);
}

bool SmbWordCountLine(SmbBlock& b) {
    const uint8_t words = b.wordCount();
    return b.line(b.field(0, 0), "[Word Count] %u (0x%.2X) word(s)", words, words);
}

bool SmbCountLines(SmbBlock& b) {
    return SmbWordCountLine(b) && SmbByteCountLine(b, 1);
}

bool SmbByteCountLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Byte Count]");
}

bool SmbFileHandleLine(SmbBlock& b, size_t pos) {
    return b.line(b.field(pos, pos + 1), "[File Handle] 0x%.4X", b.u16(pos));
}

bool SmbFileOffsetLine(SmbBlock& b, size_t pos) {
    return SmbBytes32Line(b, pos, "[File Offset]");
}

bool SmbOffsetHighLine(SmbBlock& b, size_t pos) {
    return b.line(b.field(pos, pos + 3), "[32bits Offset High] 0x%.8X", b.u32(pos));
}

bool SmbOffsetHighAndByteCountLines(SmbBlock& b, size_t pos, bool withHigh) {
    if (!withHigh)
        return SmbByteCountLine(b, pos);
    return SmbOffsetHighLine(b, pos) && SmbByteCountLine(b, pos + 4);
}

bool SmbDialectIndexLine(SmbBlock& b, size_t pos, ByteRange range) {
    const uint16_t index = b.u16(pos);
    return b.line(b.field(range), "[Dairect Index] %u (0x%.4X)", index, index);
}

bool SmbMaxMpxLine(SmbBlock& b, size_t pos) {
    return b.line(b.field(pos, pos + 1), "[Max Mpx Count] %u", b.u16(pos));
}

bool SmbMaxVcsLine(SmbBlock& b, size_t pos) {
    return b.line(b.field(pos, pos + 1), "[Max Nor Vcs] %u", b.u16(pos));
}

bool SmbSessionKeyLine(SmbBlock& b, size_t pos) {
    return b.line(b.field(pos, pos + 3), "[Session Key] 0x%.8X", b.u32(pos));
}

bool SmbEncryptionKeyLengthLine(SmbBlock& b, size_t pos) {
    return b.line(b.field(pos, pos + 1), "[Encryption Key Length] %u byte(s)", b.u16(pos));
}

bool SmbEncryptionKeyLines(SmbBlock& b, size_t pos, size_t length) {
    const auto key = b.bytes(pos, length);
    const auto shown = static_cast<uint32_t>(length);
    return b.line(b.heading(b.rangeOf(key)), "[Encryption Key] %u (0x%.4X) byte(s)", shown,
                  shown) &&
           b.hexLines(key, b.detail(kNoRange));
}

bool SmbTotalParamCountLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Total Parameter Count]");
}

bool SmbTotalDataCountLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Total Data Count]");
}

bool SmbParamCountLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Parameter Count]");
}

bool SmbParamOffsetLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Prameter Offset]");
}

bool SmbMaxParamCountLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Max Parameter Count]");
}

bool SmbMaxDataCountLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Max Data Count]");
}

bool SmbTimeoutLine(SmbBlock& b, size_t pos) {
    const uint32_t timeout = b.u32(pos);
    if (timeout == kForever)
        return b.line(b.field(pos, pos + 3), "[Timeout] 0x%.8X (Forever)", timeout);
    return b.line(b.field(pos, pos + 3), "[Timeout] %u (0x%.8X) msec", timeout, timeout);
}

bool SmbAllocationSizeLine(SmbBlock& b, size_t pos) {
    return SmbBytes32Line(b, pos, "[Allocation Size]");
}

bool SmbFileSizeLine(SmbBlock& b, size_t pos) {
    return SmbBytes32Line(b, pos, "[File Size]");
}

bool SmbWriteCountLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Write Count]");
}

bool SmbReadCountLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Read Count]");
}

bool SmbRemainingLine(SmbBlock& b, size_t pos) {
    return SmbBytes16Line(b, pos, "[Remaining]");
}

bool SmbBufferFormatLine(SmbBlock& b, size_t pos) {
    const uint8_t format = b.u8(pos);
    return b.line(b.field(pos, pos), "[Buffer Format] %u (%s)", format,
                  SmbNameOf(kBufferFormats, format));
}

bool SmbFileTypeLine(SmbBlock& b, size_t pos) {
    const uint16_t type = b.u16(pos);
    return b.line(b.field(pos, pos + 1), "[File Type] %u (%s)", type, SmbNameOf(kFileTypes, type));
}

bool SmbDeviceStateLines(SmbBlock& b, size_t pos, uint16_t fileType) {
    const uint16_t state = b.u16(pos);
    const ByteRange r = b.range(pos, pos + 1);
    if (fileType != 1 && fileType != 2)
        return b.line(b.field(r), "[Device State] 0x%.4X", state);
    const unsigned blocking = state >> 15 & 1, endPoint = state >> 14 & 1;
    const unsigned pipeType = state >> 10 & 3, readMode = state >> 8 & 3;
    return b.line(b.field(r), "[IPC State] 0x%.4X", state) &&
           b.line(b.detail(r), "    [bit31] Blocking = %u (%s) ", blocking,
                  blocking ? "Reads/writes return immediately" : "Reads/writes block") &&
           b.line(b.detail(r), "    [bit30] EndPoint = %u (%s) ", endPoint,
                  endPoint ? "Server end of pipe" : "Consumer end of pipe") &&
           b.line(b.detail(r), "    [bit11-10] PipeType = %u (%s)", pipeType,
                  SmbNameOf(kPipeTypes, pipeType)) &&
           b.line(b.detail(r), "    [bit9-8] ReadMode = %u (%s) ", readMode,
                  SmbNameOf(kReadModes, readMode)) &&
           b.line(b.detail(r), "    [bit7-0] Icount = %u ", state & 0xFFu);
}

bool SmbSubcommandLine(SmbBlock& b, size_t pos) {
    const uint16_t subcommand = b.u16(pos);
    return b.line(b.field(pos, pos + 1), "[Subcommand] 0x%.4X (%s)", subcommand,
                  SmbTransaction2Name(subcommand));
}

bool SmbLockTypeLine(SmbBlock& b, size_t pos) {
    const uint8_t type = b.u8(pos);
    return b.line(b.field(pos, pos), "[LockType] 0x%.2X (%s)", type,
                  LookupName(kLockTypes, type, uint8_t{0}));
}

}  // namespace protodec
