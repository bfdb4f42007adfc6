#include <algorithm>

#include "core/line_makers.h"
#include "smb/smb_decoders.h"
#include "smb/smb_fields.h"

namespace protodec {
namespace {

constexpr uint8_t kTransaction2 = 0x32;
constexpr uint16_t kNotifyChange = 4;

constexpr SmbBitName kTransactionFlagBits[] = {
    {1, "one-way transaction"},
    {0, "TID disconnect"},
};

const char* const kNtFunctions[] = {"Unknown",
                                    "Create",
                                    "IoCtl",
                                    "Set Security Desc",
                                    "Notify",
                                    "Rename",
                                    "Query Security Desc",
                                    "Get User Quota",
                                    "Set User Quota"};
const char* const kWatchTrees[] = {"Current directory only", "Subdirectories also"};

// Setup words first..words - 1 of the setup area at `pos`, while both bytes of each are there;
// false when the area runs past the bytes present.
bool setupWords(SmbBlock& b, size_t pos, size_t first, size_t words, const char* format) {
    for (size_t i = first; i < words; ++i) {
        const size_t at = pos + 2 * i;
        if (at + 2 > b.count() || b.failed())
            return false;
        b.line(b.field(at, at + 1), format, unsigned(i), b.u16(at));
    }
    return !b.failed();
}

// "[Parameters] %u (0x%.4X) byte(s)" over the area and its hex lines.
void ntParameters(SmbBlock& b, uint32_t offset, uint32_t count, bool asBanner) {
    if (count == 0)
        return;
    const auto area = b.area(offset, count);
    b.line(b.atLevel(1, b.rangeOf(area), asBanner), "[Parameters] %u (0x%.4X) byte(s)", count,
           count);
    b.hexLines(area, b.detail(kNoRange));
}

// The data of an NT transaction: a dump of its area, or the plain ending without one.
SmbNext ntData(SmbBlock& b, uint32_t offset, uint32_t count) {
    if (count == 0 || b.failed())
        return b.plainEnding();
    const auto area = b.area(offset, count);
    b.ctx().setOffset(b.message().frameOffset + offset);
    AddDataDump(b.ctx(), area);
    return std::nullopt;
}

}  // namespace

SmbNext SmbTransactionRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 32)
        return b.shortBlock();
    const uint16_t paramCount = b.u16(19), paramOffset = b.u16(21);
    const uint16_t dataCount = b.u16(23), dataOffset = b.u16(25);
    const size_t setupCount = b.u8(27);
    SmbWordCountLine(b);
    SmbTotalParamCountLine(b, 1);
    SmbTotalDataCountLine(b, 3);
    SmbMaxParamCountLine(b, 5);
    SmbMaxDataCountLine(b, 7);
    b.line(b.field(9, 9), "[Max Setup Count] %u (0x%.2X) word(s)", b.u8(9), b.u8(9));
    SmbFlagsLines(b, 11, 2, "[Flags] 0x%.4X", kTransactionFlagBits);
    SmbTimeoutLine(b, 13);
    SmbParamCountLine(b, 19);
    SmbParamOffsetLine(b, 21);
    SmbByteCountLine(b, 23);
    if (dataCount != 0)
        SmbDataOffsetLine(b, 25);
    b.line(b.field(27, 27), "[Setup Count] %u word(s)", unsigned(setupCount));
    // A Transaction2 names its subcommand in the first setup word.
    const bool subcommand = b.command() == kTransaction2 && setupCount != 0;
    if (subcommand)
        SmbSubcommandLine(b, 29);
    const size_t byteCount = 29 + 2 * setupCount;
    if (!setupWords(b, 29, subcommand ? 1 : 0, setupCount, "[Setup Word %u] 0x%.4X") ||
        byteCount + 2 > b.count())
        return b.plainEnding();
    SmbByteCountLine(b, byteCount);
    if (b.command() != kTransaction2) {
        const size_t name = byteCount + 2;
        b.wordString("[Transaction Function Code] ", name,
                     std::min(name + b.u16(byteCount), b.count()));
    }
    SmbParameterArea(b, paramOffset, paramCount);
    SmbDataArea(b, dataOffset, dataCount);
    return b.plainEnding();
}

SmbNext SmbTransactionResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 23)
        return b.shortBlock();
    const uint16_t paramCount = b.u16(7), paramOffset = b.u16(9);
    const uint16_t dataCount = b.u16(13), dataOffset = b.u16(15);
    const uint8_t setupCount = b.u8(19);
    SmbWordCountLine(b);
    SmbTotalParamCountLine(b, 1);
    SmbTotalDataCountLine(b, 3);
    SmbParamCountLine(b, 7);
    SmbParamOffsetLine(b, 9);
    SmbBytes16Line(b, 11, "[Parameter Displacement]");
    SmbByteCountLine(b, 13);
    if (dataCount != 0)
        SmbDataOffsetLine(b, 15);
    SmbBytes16Line(b, 17, "[Data Displacement]");
    b.line(b.field(19, 19), "[Setup Count] %u (0x%.4X) word(s)", setupCount, setupCount);
    if (!setupWords(b, 21, 0, setupCount, "[Setup Word %u] 0x%.4X"))
        return b.plainEnding();
    SmbParameterArea(b, paramOffset, paramCount);
    SmbDataArea(b, dataOffset, dataCount);
    return b.plainEnding();
}

SmbNext SmbNtTransactRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    // The setup count follows nineteen words; the setup words and the byte count follow it.
    const size_t setupCount = b.count() > 36 ? b.u8(36) : 0;
    if (b.count() < 41 + 2 * setupCount)
        return b.shortBlock();
    const uint32_t paramCount = b.u32(20), paramOffset = b.u32(24);
    const uint32_t dataCount = b.u32(28), dataOffset = b.u32(32);
    const uint16_t function = b.u16(37);
    SmbWordCountLine(b);
    b.line(b.field(1, 1), "[Max Setup Count] %u (0x%.2X) word(s)", b.u8(1), b.u8(1));
    SmbBytes32Line(b, 4, "[Total Parameter Count]");
    SmbBytes32Line(b, 8, "[Total Data Count]");
    SmbBytes32Line(b, 12, "[Max Parameter Count]");
    SmbBytes32Line(b, 16, "[Max Data Count]");
    SmbBytes32Line(b, 20, "[Parameter Count]");
    SmbBytes32Line(b, 24, "[Parameter Offset]");
    SmbBytes32Line(b, 28, "[Data Count]");
    SmbBytes32Line(b, 32, "[Data Offset]");
    b.line(b.field(36, 36), "[Setup Count] %u (0x%.2X) word(s)", unsigned(setupCount),
           unsigned(setupCount));
    b.line(b.field(37, 38), "[Function Code] 0x%.4X (%s)", function,
           SmbNameOf(kNtFunctions, function));
    // A change notification's setup is its filter, the handle and the subtree flag.
    if (function == kNotifyChange && setupCount >= 4) {
        const uint8_t watchTree = b.u8(45);
        SmbCompletionFilterLines(b, 39);
        b.line(b.field(43, 44), "[FID] 0x%.4X", b.u16(43));
        b.line(b.field(45, 45), "[Watch Tree] %u (%s)", watchTree,
               SmbNameOf(kWatchTrees, watchTree));
    } else {
        setupWords(b, 39, 0, setupCount, "[Setup Word - %u] 0x%.4X");
    }
    SmbByteCountLine(b, 39 + 2 * setupCount);
    ntParameters(b, paramOffset, paramCount, true);
    return ntData(b, dataOffset, dataCount);
}

SmbNext SmbNtTransactResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.wordCount() == 0) {
        SmbCountLines(b);
        return b.plainEnding();
    }
    if (b.count() < 39)
        return b.shortBlock();
    const uint32_t paramCount = b.u32(12), paramOffset = b.u32(16);
    const uint32_t dataCount = b.u32(24), dataOffset = b.u32(28);
    const size_t setupCount = b.wordCount() >= 19 ? b.u8(36) : 0;
    SmbWordCountLine(b);
    SmbBytes32Line(b, 4, "[Total Parameter Count]");
    SmbBytes32Line(b, 8, "[Total Data Count]");
    SmbBytes32Line(b, 12, "[Parameter Count]");
    SmbBytes32Line(b, 16, "[Parameter Offset]");
    SmbBytes32Line(b, 20, "[Parameter Displacement]");
    SmbBytes32Line(b, 24, "[Data Count]");
    SmbBytes32Line(b, 28, "[Data Offset]");
    SmbBytes32Line(b, 32, "[Data Displacement]");
    if (b.wordCount() >= 19) {
        b.line(b.field(36, 36), "[Setup Word Count] %u word(s)", unsigned(setupCount));
        if (!setupWords(b, 37, 0, setupCount, "[Setup Word - %u] 0x%.4X"))
            return b.plainEnding();
    }
    if (37 + 2 * setupCount + 2 <= b.count())
        SmbByteCountLine(b, 37 + 2 * setupCount);
    ntParameters(b, paramOffset, paramCount, false);
    return ntData(b, dataOffset, dataCount);
}

}  // namespace protodec
