#include "netbios_frames/nw_netbios_lines.h"

#include <iterator>

#include "core/line_makers.h"
#include "netbios_frames/netbios_lines.h"

namespace protodec {
namespace {

constexpr size_t kNetworkWords = 8;
constexpr size_t kNameTypeFlag = 32;

constexpr const Style& kStyle = kNbStyle;

struct FlagBit {
    int bit;
    const char* set;
    const char* clear;
};
constexpr FlagBit kNameTypeBits[] = {
    {7, "Unique name", "Group name"},
    {6, "Name in use", "Name not used"},
    {2, "Name registered", "Name not registered"},
    {1, "Name duplicated", "Name not duplicated"},
    {0, "Name deregistered", "Name not deregistered"},
};

struct ControlBit {
    int bit;
    const char* format;
};
constexpr ControlBit kConnectionControlBits[] = {
    {7, "    [bit7] System packet = %u"}, {6, "    [bit6] Acknowledgement required = %u"},
    {5, "    [bit5] Attention = %u"},     {4, "    [bit4] End of message = %u"},
    {3, "    [bit3] Resend = %u"},
};

const char* dataStreamTypeSuffix(uint8_t type) {
    static constexpr const char* kSuffixes[] = {
        "",
        " (Find Name)",
        " (Name Recognized)",
        " (Check Name)",
        " (Name in Use)",
        " (Deregister Name)",
        " (Session Data)",
        " (Session End)",
        " (Session End ACK)",
        " (Status Query)",
        " (Status Response)",
        " (Directed Datagram)",
    };
    return type < std::size(kSuffixes) ? kSuffixes[type] : "";
}

void addConnectionIdLine(DecodeUnit& unit, size_t at, const char* format) {
    if (const auto id = unit.data().le16(at)) {
        const auto first = static_cast<int64_t>(at);
        unit.line(kStyle.field(unit.at(first, first + 1)), format, *id, *id);
    }
}

}  // namespace

void AddNetworkWordLines(DecodeUnit& unit, const char* label) {
    for (size_t i = 0; i < kNetworkWords && !unit.failed(); ++i) {
        const auto word = unit.data().le32(4 * i);
        const auto first = static_cast<int64_t>(4 * i);
        if (word && *word)
            unit.line(kStyle.field(unit.at(first, first + 3)), "[%s] 0x%.8X", label, *word);
    }
}

void AddNameTypeFlagLines(DecodeUnit& unit) {
    const auto flag = unit.data().u8(kNameTypeFlag);
    const ByteRange range = unit.at(kNameTypeFlag);
    if (!flag)
        return;
    unit.line(kStyle.subHeading(range), "[Name type flag] 0x%.2X", *flag);
    for (const FlagBit& b : kNameTypeBits) {
        const unsigned value = *flag >> b.bit & 1u;
        unit.line(kStyle.detail(range), "    [bit%d] %u (%s)", b.bit, value,
                  value ? b.set : b.clear);
    }
}

void AddDataStreamTypeLine(DecodeUnit& unit, size_t at) {
    if (const auto type = unit.data().u8(at))
        unit.line(kStyle.field(unit.at(static_cast<int64_t>(at))), "[Data Stream Type] %u%s", *type,
                  dataStreamTypeSuffix(*type));
}

void AddConnectionControlLines(DecodeUnit& unit) {
    const auto control = unit.data().u8(0);
    const ByteRange range = unit.at(0);
    if (!control)
        return;
    unit.line(kStyle.subHeading(range), "[Connection control] 0x%.2X", *control);
    for (const ControlBit& b : kConnectionControlBits)
        unit.line(kStyle.detail(range), b.format, *control >> b.bit & 1u);
}

void AddConnectionIdLines(DecodeUnit& unit) {
    addConnectionIdLine(unit, 2, "[Source Connection ID] %u (0x%.4X)");
    addConnectionIdLine(unit, 4, "[Destination Connection ID] %u (0x%.4X)");
}

void AddClaimNameLine(DecodeUnit& unit, size_t at) {
    if (!unit.data().u8(at))
        return;
    const auto first = static_cast<int64_t>(at);
    unit.line(kStyle.field(unit.at(first, first + 15)), "[Claim name] %s",
              NetbiosName(unit.data(), at).c_str());
}

}  // namespace protodec
