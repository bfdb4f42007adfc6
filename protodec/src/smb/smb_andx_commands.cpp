#include <algorithm>

#include "smb/smb_decoders.h"
#include "smb/smb_fields.h"

namespace protodec {
namespace {

constexpr uint8_t kLargeFiles = 0x10;
constexpr size_t kLockRanges = 19;

constexpr SmbBitName kOpenFlagBits[] = {
    {2, "batch oplock requested"},
    {1, "exclusive oplock request"},
    {0, "return additional info"},
};
constexpr SmbBitName kTreeConnectFlagBits[] = {{0, "disconnect Tid"}};
constexpr SmbBitName kOptionalSupportBits[] = {
    {1, "share is in dfs"},
    {0, "support search bits"},
};

struct LockKind {
    const char* largeHeading;
    const char* heading;
};
constexpr LockKind kUnlocks{"[LargeFile Unlocking Range Format - %u]",
                            "[Unlocking Range Format - %u]"};
constexpr LockKind kLocks{"[LargeFile Locking Range Format - %u]", "[Locking Range Format - %u]"};

// Up to `number` ranges from `pos`, while whole ranges lie before `end`.
void lockRanges(SmbBlock& b, size_t pos, size_t end, unsigned number, const LockKind& kind,
                bool large) {
    const size_t size = large ? 20 : 10;
    for (unsigned i = 0; i < number && pos + size <= end && !b.failed(); ++i, pos += size) {
        b.line(b.heading(pos, pos + size - 1), large ? kind.largeHeading : kind.heading, i + 1);
        if (large)
            SmbLargeLockRangeLines(b, pos, end, 2);
        else
            SmbLockRangeLines(b, pos, end, 2);
    }
}

}  // namespace

SmbNext SmbLockingAndXRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 19)
        return b.shortBlock();
    const uint8_t lockType = b.u8(7);
    const uint16_t unlocks = b.u16(13), locks = b.u16(15), byteCount = b.u16(17);
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 5);
    SmbLockTypeLine(b, 7);
    b.line(b.field(8, 8), "[Oplock Level] %u", b.u8(8));
    SmbTimeoutLine(b, 9);
    b.line(b.field(13, 14), "[Number of Unlocks] %u (0x%.2X)", unlocks, unlocks);
    b.line(b.field(15, 16), "[Number ofLocks] %u (0x%.2X)", locks, locks);
    SmbByteCountLine(b, 17);
    // Ranges are shown only while they lie inside the byte count and the bytes present.
    const size_t end = kLockRanges + std::min<size_t>(byteCount, b.count() - kLockRanges);
    const bool large = (lockType & kLargeFiles) != 0;
    const size_t size = large ? 20 : 10;
    lockRanges(b, kLockRanges, end, unlocks, kUnlocks, large);
    lockRanges(b, kLockRanges + unlocks * size, end, locks, kLocks, large);
    return b.andXEnding();
}

SmbNext SmbAndXCountsOutput(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 7)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbByteCountLine(b, 5);
    return b.andXEnding();
}

SmbNext SmbOpenAndXRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 34)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFlagsLines(b, 5, 2, "[Flags] 0x%.4X", kOpenFlagBits);
    SmbDesiredAccessLines(b, 7);
    SmbSearchAttributesLines(b, 9);
    SmbFileAttributesLine(b, 11);
    SmbSecondsLine(b, 13, "[Created]", true);
    b.line(b.heading(17, 18), "[Open Function] 0x%.4X", b.u16(17));
    SmbOpenFunctionLines(b, b.u16(17), b.range(17, 18));
    SmbAllocationSizeLine(b, 19);
    SmbByteCountLine(b, 31);
    b.wordString("[File Name] ", 33, b.count());
    return b.andXEnding();
}

SmbNext SmbOpenAndXResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 33)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 5);
    SmbFileAttributesLine(b, 7);
    SmbLastWriteLine(b, 9);
    SmbFileSizeLine(b, 13);
    SmbDesiredAccessLines(b, 17);
    SmbFileTypeLine(b, 19);
    SmbDeviceStateLines(b, 21, b.u16(19));
    b.line(b.heading(23, 24), "[Action] 0x%.4X", b.u16(23));
    SmbOpenFunctionLines(b, b.u16(23), b.range(23, 24));
    b.line(b.field(25, 28), "[Server FID] 0x%.8X", b.u32(25));
    SmbByteCountLine(b, 31);
    return b.andXEnding();
}

SmbNext SmbReadAndXRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    const bool shortForm = b.wordCount() == 10;
    if (b.count() < (shortForm ? 23u : 27u))
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 5);
    SmbFileOffsetLine(b, 7);
    SmbBytes16Line(b, 11, "[Max Count]");
    SmbBytes16Line(b, 13, "[Min Count]");
    SmbOffsetHighAndByteCountLines(b, 21, !shortForm);
    return b.andXEnding();
}

SmbNext SmbReadAndXResponse(SmbBlock& b, const char* title) {
    // The byte count follows the twelve words (the last five reserved).
    b.banner(title);
    const size_t byteCount = 2 * size_t{b.wordCount()} + 1;
    if (b.count() < std::max<size_t>(17, byteCount + 2))
        return b.shortBlock();
    const uint16_t dataCount = b.u16(11), dataOffset = b.u16(13);
    SmbWordCountLine(b);
    b.line(b.field(7, 8), "[Data Compaction Mode] 0x%.4X", b.u16(7));
    SmbDataLengthLine(b, 11);
    if (dataCount != 0)
        SmbDataOffsetLine(b, 13);
    SmbByteCountLine(b, byteCount);
    SmbDataArea(b, dataOffset, dataCount);
    return b.andXEnding();
}

SmbNext SmbWriteAndXRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (!SmbWriteBlockComplete(b))
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbFileHandleLine(b, 5);
    SmbFileOffsetLine(b, 7);
    SmbWriteModeLines(b, 15);
    SmbRemainingLine(b, 17);
    SmbDataLength32Line(b, 21);
    SmbWriteDataLines(b);
    return b.andXEnding();
}

SmbNext SmbWriteAndXResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 15)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbWriteCountLine(b, 5);
    SmbByteCountLine(b, 13);
    return b.andXEnding();
}

SmbNext SmbTreeConnectAndXRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 11)
        return b.shortBlock();
    const size_t keyLength = b.u16(7);
    SmbWordCountLine(b);
    SmbFlagsLines(b, 5, 2, "[Flags] 0x%.4X", kTreeConnectFlagBits);
    SmbEncryptionKeyLengthLine(b, 7);
    SmbByteCountLine(b, 9);
    if (keyLength != 0)
        SmbEncryptionKeyLines(b, 11, keyLength);
    const size_t path = 11 + keyLength;
    const size_t service = path + b.wordString("[Path] ", path, b.count());
    b.textString("[Service] ", service, b.count());
    return b.andXEnding();
}

SmbNext SmbTreeConnectAndXResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    const uint8_t words = b.wordCount();
    if ((words == 2 && b.count() < 7) || (words == 3 && b.count() < 9))
        return b.shortBlock();
    SmbWordCountLine(b);
    if (words == 2) {
        SmbByteCountLine(b, 5);
        // The byte area only: what follows the block belongs to the next command.
        b.dataBlock(b.bytes(7, b.length() > 7 ? b.length() - 7 : 0), false);
    } else if (words == 3) {
        SmbFlagsLines(b, 5, 2, "[Optional Support] 0x%.4X", kOptionalSupportBits);
        SmbByteCountLine(b, 7);
        const size_t fileSystem = 9 + b.textString("[Service] ", 9, b.count());
        b.wordString("[Native File System] ", fileSystem, b.count());
    } else {
        SmbParameterBlockOutput(b);
    }
    return b.andXEnding();
}

}  // namespace protodec
