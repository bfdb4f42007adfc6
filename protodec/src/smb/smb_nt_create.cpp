#include "core/names.h"
#include "smb/smb_decoders.h"
#include "smb/smb_fields.h"
#include "smb/smb_names.h"

namespace protodec {
namespace {

constexpr SmbBitName kCreateFlagBits[] = {
    {3, "create directory"},
    {2, "request patch oplock"},
    {1, "request oplock"},
};

constexpr SmbBitName kAccessMaskBits[] = {
    {31, "Generic Read"},
    {30, "Generic Write"},
    {29, "Generic Execute"},
    {28, "Generic All"},
    {25, "Maximum Allowed"},
    {24, "System Security"},
    {20, "Synchronize"},
    {19, "Write Owner"},
    {18, "Write DAC"},
    {17, "Read Control"},
    {16, "Delete"},
    {8, "Write Attributes"},
    {7, "Read Attributes"},
    {6, "Delete Child"},
    {5, "Execute"},
    {4, "Write EA"},
    {3, "Read EA"},
    {2, "Append"},
    {1, "Write"},
    {0, "Read"},
};

constexpr SmbBitName kShareAccessBits[] = {{2, "Delete"}, {1, "Write"}, {0, "Read"}};
constexpr SmbBitName kSecurityFlagBits[] = {{1, "EFFECTIVE_ONLY"}, {0, "CONTEXT_TRACKING"}};

const char* const kOplocks[] = {"No oplock granted", "Exclusive oplock granted",
                                "Batch oplock granted", "Level II oplock granted"};

// "label 0x%.8X%.8X" of a 64-bit field, high half first.
void wideLine(SmbBlock& b, size_t pos, const char* format) {
    b.line(b.field(pos, pos + 7), format, b.u32(pos + 4), b.u32(pos));
}

}  // namespace

SmbNext SmbNtCreateAndXRequest(SmbBlock& b, const char* title) {
    // Twenty-four words, the byte count at 49 and the name right after it (after one more
    // byte where a UTF-16 name needs an even offset).
    b.banner(title);
    if (b.count() < 51)
        return b.shortBlock();
    const uint32_t disposition = b.u32(36), impersonation = b.u32(44);
    SmbWordCountLine(b);
    SmbBytes16Line(b, 6, "[File Name Length]");
    SmbFlagsLines(b, 8, 4, "[Create Flags] 0x%.8X", kCreateFlagBits);
    b.line(b.field(12, 15), "[Root Directory FID] 0x%.8X", b.u32(12));
    SmbFlagsLines(b, 16, 4, "[Access Mask] 0x%.8X", kAccessMaskBits);
    wideLine(b, 20, "[Initial Allocation Size] 0x%.8X%.8X");
    SmbExtFileAttributesLines(b, 28);
    SmbFlagsLines(b, 32, 4, "[Share Access] 0x%.8X", kShareAccessBits);
    b.line(b.field(36, 39), "[Create Disposition] 0x%.8X %s", disposition,
           NickNameText(SmbCreateDispositionName(disposition)).c_str());
    SmbCreateOptionsLines(b, 40);
    b.line(b.field(44, 47), "[Impersonation Level] 0x%.8X %s", impersonation,
           NickNameText(SmbImpersonationName(impersonation)).c_str());
    SmbFlagsLines(b, 48, 1, "[Security Flags] 0x%.2X", kSecurityFlagBits);
    SmbByteCountLine(b, 49);
    b.wordString("[File Name] ", 51, b.count());
    return b.andXEnding();
}

SmbNext SmbNtCreateAndXResponse(SmbBlock& b, const char* title) {
    b.banner(title);
    if (b.count() < 71)
        return b.shortBlock();
    const uint8_t oplock = b.u8(5);
    const uint32_t action = b.u32(8);
    const uint16_t fileType = b.u16(64);
    const uint8_t directory = b.u8(68);
    SmbWordCountLine(b);
    b.line(b.field(5, 5), "[Oplock] %u (%s)", oplock, SmbNameOf(kOplocks, oplock));
    SmbFileHandleLine(b, 6);
    b.line(b.heading(8, 11), "[Create Action] 0x%.8X", action);
    SmbOpenFunctionLines(b, action, b.range(8, 9));
    SmbFileTimeLine(b, 12, "[Creation Time]", true);
    SmbFileTimeLine(b, 20, "[Last Accessed Time]", true);
    SmbFileTimeLine(b, 28, "[Last Written Time]", true);
    SmbFileTimeLine(b, 36, "[Last Changed Time]", true);
    SmbExtFileAttributesLines(b, 44);
    wideLine(b, 48, "[Allocation Size] 0x%.8X%.8X byte(s)");
    wideLine(b, 56, "[End of File] 0x%.8X%.8X byte(s)");
    SmbFileTypeLine(b, 64);
    SmbDeviceStateLines(b, 66, fileType);
    b.line(b.field(68, 68),
           directory == 1 ? "[Is Directory] 0x%.2X (Directory)"
                          : "[Is Directory] 0x%.2X (Not a Directory)",
           directory);
    SmbByteCountLine(b, 69);
    return b.andXEnding();
}

}  // namespace protodec
