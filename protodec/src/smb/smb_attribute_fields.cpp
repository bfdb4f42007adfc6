#include "smb/smb_fields.h"

namespace protodec {
namespace {

constexpr SmbBitName kAttributeBits[] = {
    {5, "Archive"}, {4, "Directory"}, {3, "Volume"}, {2, "System"}, {1, "Hidden"}, {0, "Read Only"},
};

constexpr SmbBitName kExtAttributeBits[] = {
    {31, "Write Through"},   {29, "No Buffering"}, {28, "Random Access"}, {27, "Sequential Scan"},
    {26, "Delete on Close"}, {25, "Backup"},       {24, "Posix"},         {14, "Encrypted"},
    {13, "Content Indexed"}, {12, "Offline"},      {11, "Compressed"},    {10, "Repares Point"},
    {9, "Spares"},           {8, "Temporary"},     {7, "Normal"},         {6, "Device"},
    {5, "Archive"},          {4, "Directory"},     {3, "Volume ID"},      {2, "System"},
    {1, "Hidden"},           {0, "Read Only"},
};

constexpr SmbBitName kCreateOptionBits[] = {
    {12, "Delete on Close"}, {11, "Random Access"},  {10, "8.3 Only"},
    {9, "No EA Knowledge"},  {6, "Non Directory"},   {5, "Sync I/O Nonalert"},
    {4, "Sync I/O Alert"},   {2, "Sequential Only"}, {1, "Write Through"},
    {0, "Directory"},
};

constexpr SmbBitName kWriteModeBits[] = {
    {7, "Connectionless"},   {3, "Message Start"}, {2, "Write Raw"},
    {1, "Return Remaining"}, {0, "Write Through"},
};

constexpr SmbBitName kCapabilityBits[] = {
    {9, "NT FIND"}, {7, "LEVEL2 OPLOCKS"}, {6, "STATUS32"},
    {4, "NT SMBS"}, {3, "LARGE FILES"},    {2, "UNICODE"},
};

constexpr SmbBitName kCompletionFilterBits[] = {
    {11, "Stream Write"},
    {10, "Stream Size Change"},
    {9, "Stream Name Change"},
    {8, "Security Change"},
    {7, "EA Change"},
    {6, "Created Change"},
    {5, "Last Access Change"},
    {4, "Last Write Change"},
    {3, "Size Change"},
    {2, "Attribute Change"},
    {1, "Directory Name Changee"},
    {0, "File Name Change"},
};

const char* const kReferenceModes[] = {"Unknown", "Sequential Access", "Random Access",
                                       "Random Access with some Locality"};
const char* const kSharingModes[] = {"Compatibility mode", "Deny Read/Wite/Execute", "Deny Write",
                                     "Deny Wite/Execute", "Deny None"};
const char* const kAccessModes[] = {"Read", "Write", "Read/Write", "Execute"};
const char* const kOpenActions[] = {"Fail", "Open file", "Truncate file", "Fail"};

}  // namespace

bool SmbAttributeBitLines(SmbBlock& b, uint32_t value, uint32_t level, ByteRange range) {
    return SmbBitLines(b, value, kAttributeBits, level, range);
}

bool SmbFileAttributesLine(SmbBlock& b, size_t pos) {
    const ByteRange r = b.range(pos, pos + 1);
    return b.line(b.heading(r), "[File Attributes] 0x%.4X", b.u16(pos)) &&
           SmbAttributeBitLines(b, b.u8(pos), 2, r);
}

bool SmbSearchAttributesLines(SmbBlock& b, size_t pos) {
    return SmbFlagsLines(b, pos, 2, "[Search Attributes] 0x%.4X", kAttributeBits);
}

bool SmbExtFileAttributesLines(SmbBlock& b, size_t pos) {
    return SmbFlagsLines(b, pos, 4, "[File Attributes] 0x%.8X", kExtAttributeBits);
}

bool SmbDesiredAccessLines(SmbBlock& b, size_t pos) {
    const ByteRange r = b.range(pos, pos + 1);
    const uint16_t value = b.u16(pos);
    const unsigned reference = value >> 8 & 7, sharing = value >> 4 & 7, access = value & 7;
    return b.line(b.heading(r), "[Desired Access] 0x%.4X", value) &&
           b.line(b.detail(r), "    [bit14] Write through Mode = %s",
                  value & 0x4000 ? "1 (Disabled)" : "0 (Enabled)") &&
           b.line(b.detail(r), "    [bit12] Cach Mode = %s",
                  value & 0x1000 ? "1 (Do not Cache)" : "0 (Caching Permitted)") &&
           b.line(b.detail(r), "    [bit10-8] Reference Mode = %u (%s)", reference,
                  SmbNameOf(kReferenceModes, reference)) &&
           b.line(b.detail(r), "    [bit6-4] Sharing Mode = %u (%s)", sharing,
                  SmbNameOf(kSharingModes, sharing)) &&
           b.line(b.detail(r), "    [bit2-0] Access Mode = %u (%s)", access,
                  SmbNameOf(kAccessModes, access));
}

bool SmbCreateOptionsLines(SmbBlock& b, size_t pos) {
    return SmbFlagsLines(b, pos, 4, "[Create Options] 0x%.8X", kCreateOptionBits);
}

bool SmbOpenFunctionLines(SmbBlock& b, uint32_t value, ByteRange range) {
    const unsigned create = value >> 4 & 1, open = value & 3;
    return b.line(b.detail(range), "    [bit4] Create = %u (%s if it does not exist)", create,
                  create ? "Create file" : "Fail") &&
           b.line(b.detail(range), "    [bit1-0] Open = %u (%s if it exists)", open,
                  kOpenActions[open]);
}

bool SmbWriteModeLines(SmbBlock& b, size_t pos) {
    const ByteRange r = b.range(pos, pos + 1);
    const uint16_t value = b.u16(pos);
    return b.line(b.field(r), "[Write Mode] 0x%.4X", value) &&
           SmbBitLines(b, value, kWriteModeBits, 2, r);
}

bool SmbCapabilitiesLines(SmbBlock& b, size_t pos) {
    return SmbFlagsLines(b, pos, 4, "[Capabilities] 0x%.8X", kCapabilityBits);
}

bool SmbCompletionFilterLines(SmbBlock& b, size_t pos) {
    const ByteRange r = b.range(pos, pos + 3);
    const uint32_t value = b.u32(pos);
    return b.line(b.field(r), "[Cmpletion Filter] 0x%.8X", value) &&
           SmbBitLines(b, value, kCompletionFilterBits, 2, r);
}

}  // namespace protodec
