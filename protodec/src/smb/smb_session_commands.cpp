#include <algorithm>
#include <cstdint>

#include "core/format.h"

#include "smb/smb_decoders.h"
#include "smb/smb_fields.h"

namespace protodec {
namespace {

constexpr int kMostDialects = 20;
constexpr uint8_t kDialectFormat = 2;
constexpr uint32_t kExtendedSecurity = 0x80000000;

constexpr SmbBitName kNegotiateCapabilityBits[] = {
    {31, "CAP_EXTENDED_SECURITY"},
    {30, "CAP_COMPRESSED_DATA"},
    {29, "CAP_BULK_TRANSFER"},
    {14, "CAP_LARGE_READX"},
    {12, "CAP_DFS"},
    {9, "CAP_NT_FIND"},
    {8, "CAP_LOCK_AND_READ"},
    {7, "CAP_LEVEL_2_COPLOCKS"},
    {6, "CAP_STATUS32"},
    {5, "CAP_RPC_REMOTE_APIS"},
    {4, "CAP_NT_SMBS"},
    {3, "CAP_LARGE_FILES"},
    {2, "CAP_UNICODE"},
    {1, "CAP_MPX_MODE"},
    {0, "CAP_RAW_MODE"},
};
constexpr SmbBitName kGuestBits[] = {{0, "logged in as GUEST"}};

// Where the byte area of the block ends: its byte count, cut to the bytes present. A word count
// that runs past the block leaves no byte count.
size_t byteAreaEnd(const SmbBlock& b) {
    const size_t first = 2 * size_t{b.wordCount()} + 3;
    return std::min(first + b.data().le16(first - 2).value_or(0), b.count());
}

// Strings one after the other from `pos`, while bytes remain before `end`.
template <size_t N>
void stringSequence(SmbBlock& b, const char* const (&labels)[N], size_t pos, size_t end) {
    for (const char* label : labels) {
        const size_t taken = pos < end ? b.wordString(label, pos, end) : 0;
        if (taken == 0)
            return;
        pos += taken;
    }
}

// The domain name of a negotiate reply follows the key without padding.
void domainName(SmbBlock& b, size_t pos) {
    if (b.unicode())
        b.unicodeString("[Domain Name] ", pos, b.count());
    else
        b.textString("[Domain Name] ", pos, b.count());
}

// "label %u (0x%.4X) byte(s)" with the password's hex lines, or "label None".
void passwordLines(SmbBlock& b, const char* label, size_t pos, size_t length) {
    if (length == 0) {
        b.line({SmbBlock::kStyle.fieldImage(), 1, kNoRange, 0, 0}, "%s None", label);
        return;
    }
    const auto password = b.bytes(pos, length);
    b.line(b.heading(b.rangeOf(password)), "%s %u (0x%.4X) byte(s)", label, unsigned(length),
           unsigned(length));
    b.hexLines(password, b.detail(kNoRange));
}

SmbNext negotiateCore(SmbBlock& b) {
    if (b.count() < 5)
        return b.shortBlock();
    SmbWordCountLine(b);
    SmbDialectIndexLine(b, 1, b.range(1, 1));
    SmbByteCountLine(b, 3);
    return b.plainEnding();
}

// Thirteen words: security mode, buffer and multiplex sizes, raw mode, session key, the
// server's time and date words, time zone, key length and a reserved word.
SmbNext negotiateLanman(SmbBlock& b) {
    if (b.count() < 29)
        return b.shortBlock();
    const uint16_t mode = b.u16(3), raw = b.u16(11), time = b.u16(17), date = b.u16(19);
    const size_t keyLength = b.u16(23);
    SmbWordCountLine(b);
    SmbDialectIndexLine(b, 1, b.range(1, 2));
    b.line(b.field(3, 4),
           "[Security Mode] 0x%.2X [share=0/user=1] %u [challeng/response authentication] %u", mode,
           mode & 1u, mode >> 1 & 1u);
    SmbBytes16Line(b, 5, "[Max Buffer Size]");
    SmbMaxMpxLine(b, 7);
    SmbMaxVcsLine(b, 9);
    b.line(b.field(11, 12), "[Raw Mode] 0x%.4X [Read Raw] %u [Write Raw] %u", raw, raw & 1u,
           raw >> 1 & 1u);
    SmbSessionKeyLine(b, 13);
    b.line(b.field(17, 18), "[Serve Time] %.2u:%.2u:%.2u", time >> 11 & 0x1Fu, time >> 5 & 0x3Fu,
           (time & 0x1Fu) * 2);
    b.line(b.field(19, 20), "[Serve Date] %.4u/%.2u/%.2u", (date >> 9) + 1980u, date >> 5 & 0xFu,
           date & 0x1Fu);
    b.line(b.field(21, 22), "[Server Time Zone] %u", b.u16(21));
    SmbEncryptionKeyLengthLine(b, 23);
    SmbByteCountLine(b, 27);
    if (keyLength != 0)
        SmbEncryptionKeyLines(b, 29, keyLength);
    domainName(b, 29 + keyLength);
    return b.plainEnding();
}

SmbNext negotiateNt(SmbBlock& b) {
    if (b.count() < 37)
        return b.shortBlock();
    const uint8_t mode = b.u8(3), keyLength = b.u8(34);
    const uint32_t capabilities = b.u32(20);
    const bool extended = (capabilities & kExtendedSecurity) != 0;
    const ByteRange modeRange = b.range(3, 3);
    SmbWordCountLine(b);
    SmbDialectIndexLine(b, 1, b.range(1, 2));
    b.line(b.heading(modeRange), "[Security Mode] 0x%.2X", mode);
    b.line(b.detail(modeRange), "%s",
           mode & 2 ? "    [bit1] 1 = encrypt passwords" : "    [bit1] 0 = no authentication");
    b.line(b.detail(modeRange), "%s", mode & 1 ? "    [bit0] 1 = user" : "    [bit0] 0 = share");
    SmbMaxMpxLine(b, 4);
    SmbMaxVcsLine(b, 6);
    SmbBytes32Line(b, 8, "[Max Buffer Size]");
    SmbBytes32Line(b, 12, "[Max Raw Size]");
    SmbSessionKeyLine(b, 16);
    SmbFlagsLines(b, 20, 4, "[Capabilities] 0x%.8X", kNegotiateCapabilityBits);
    SmbFileTimeLine(b, 24, "[System Time]", false);
    b.line(b.field(32, 33), "[Server Time Zone] %u (0x%.4X)", b.u16(32), b.u16(32));
    b.line(b.field(34, 34), "[Encryption Key length] %u byte(s)", keyLength);
    if (!extended)
        SmbDataLengthLine(b, 35);
    if (keyLength != 0)
        SmbEncryptionKeyLines(b, 37, keyLength);
    if (b.count() > 37u + keyLength) {
        if (extended)
            b.dataBlock(b.bytes(37 + keyLength, b.u16(35)));
        else
            domainName(b, 37 + keyLength);
    }
    return b.plainEnding();
}

}  // namespace

SmbNext SmbNegotiateRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 4)
        return b.shortBlock();
    SmbCountLines(b);
    SmbBufferFormatLine(b, 3);
    if (b.u8(3) == kDialectFormat) {
        size_t pos = 4;
        for (int i = 0; i < kMostDialects && pos < b.count() && !b.failed(); ++i) {
            char label[32];
            FormatTo(label, sizeof label, "[Dialect Index %d] ", i);
            // Each dialect is followed by its NUL and the next one's buffer format byte.
            pos += b.textString(label, pos, b.count()) + 1;
        }
    }
    return b.plainEnding();
}

SmbNext SmbNegotiateResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    switch (b.wordCount()) {
        case 1:
            return negotiateCore(b);
        case 13:
            return negotiateLanman(b);
        case 17:
            return negotiateNt(b);
        default:
            SmbWordCountLine(b);
            return b.plainEnding();
    }
}

SmbNext SmbSessionSetupAndXRequest(SmbBlock& b, const char* title) {
    b.banner(title);
    const uint8_t words = b.wordCount();
    const size_t minimum = words == 10 ? 23 : words == 12 ? 27 : words == 13 ? 29 : SIZE_MAX;
    if (b.count() < minimum)
        return b.shortBlock();
    const uint16_t vc = b.u16(9);
    const size_t end = byteAreaEnd(b);
    SmbWordCountLine(b);
    SmbBytes16Line(b, 5, "[Max Buffer Size]");
    SmbMaxMpxLine(b, 7);
    if (vc != 0)
        b.line(b.field(9, 10), "[Vc No] %u (additional)", vc);
    else
        b.line(b.field(9, 10), "[Vc No] 0 (first)");
    SmbSessionKeyLine(b, 11);
    size_t strings = 0;
    if (words == 10) {
        const size_t keyLength = b.u16(15);
        SmbEncryptionKeyLengthLine(b, 15);
        SmbByteCountLine(b, 21);
        if (keyLength != 0)
            SmbEncryptionKeyLines(b, 23, keyLength);
        strings = 23 + keyLength;
    } else if (words == 12) {
        const size_t blobLength = b.u16(15);
        SmbSecurityBlobLengthLine(b, 15);
        SmbCapabilitiesLines(b, 21);
        SmbByteCountLine(b, 25);
        if (b.u16(25) != 0) {
            SmbSecurityBlobLines(b, 27, blobLength);
            const size_t os = b.evenFrom(27 + blobLength);
            const size_t lanManager = os + b.unicodeString("[Native OS] ", os, end);
            if (lanManager < end)
                b.unicodeString("[Native LAN Manager] ", lanManager, end);
        }
        return b.andXEnding();
    } else {
        const size_t ansi = b.u16(15), unicode = b.u16(17);
        SmbBytes16Line(b, 15, "[ANSI Password Length]");
        SmbBytes16Line(b, 17, "[Unicode Password Length]");
        SmbCapabilitiesLines(b, 23);
        SmbByteCountLine(b, 27);
        passwordLines(b, "[ANSI Password]", 29, ansi);
        passwordLines(b, "[Unicode Password]", 29 + ansi, unicode);
        strings = 29 + ansi + unicode;
    }
    if (b.unicode())
        SmbLogonStringsUnicode(b, b.evenFrom(strings), end);
    else
        SmbLogonStringsAscii(b, strings, end);
    return b.andXEnding();
}

SmbNext SmbSessionSetupAndXResponse(SmbBlock& b, const char* title) {
    static const char* const kLabels[] = {"[Native OS] ", "[Native LAN Manager] ",
                                          "[Primary Domain] "};
    b.banner(title);
    const bool withBlob = b.wordCount() == 4;
    const size_t shift = withBlob ? 2 : 0;
    if (b.count() < 9 + shift)
        return b.shortBlock();
    const size_t blobLength = withBlob ? b.u16(7) : 0;
    SmbWordCountLine(b);
    SmbFlagsLines(b, 5, 2, "[Request Mode] 0x%.4X", kGuestBits);
    if (withBlob)
        SmbSecurityBlobLengthLine(b, 7);
    SmbByteCountLine(b, 7 + shift);
    if (b.u16(7 + shift) != 0) {
        size_t pos = 9 + shift;
        if (blobLength != 0) {
            SmbSecurityBlobLines(b, pos, blobLength);
            pos += blobLength;
        }
        stringSequence(b, kLabels, pos, byteAreaEnd(b));
    }
    return b.andXEnding();
}

}  // namespace protodec
