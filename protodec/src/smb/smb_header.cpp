#include <cstring>

#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "smb/smb_block.h"
#include "smb/smb_names.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kSmbHeaderStyle;
constexpr uint8_t kSignature[] = {0xFF, 'S', 'M', 'B'};
constexpr uint32_t kFirstNtError = 0xC0000000;

struct FlagText {
    uint8_t bit;
    const char* set;
    const char* clear;
};

constexpr FlagText kFlagTexts[] = {
    {7, "[bit7] 1 = Server response", "[bit7] 0 = Client request"},
    {6, "[bit6] 1 = Server should notify the client on any action",
     "[bit6] 0 = SV need only notify the client about another open req"},
    {5, "[bit5] 1 = oplock on", "[bit5] 0 = oplock off"},
    {4, "[bit4] 1 = All paths are already canonicalized", "[bit4] 0 = All paths are new"},
    {3, "[bit3] 1 = All pathnames must be treated as caseless",
     "[bit3] 0 = The pathnames are case sensitive"},
    {2, "[bit2] - = Reserved", "[bit2] - = Reserved"},
    {1, "[bit1] 1 = Client guarantees that there is a receive buffer",
     "[bit1] 0 = Client don't guarantees that there is a receive buffer"},
    {0, "[bit0] 1 = Server supports the sub dialect",
     "[bit0] 0 = Server don't supports the sub dialect"},
};

constexpr FlagText kFlags2Texts[] = {
    {15, "[bit15] 1 = STRING are encoded as UNICODE", "[bit15] 0 = STRING are encoded as ASCII"},
    {14, "[bit14] 1 = Error code is a 32 bit error code",
     "[bit14] 0 = Error code is a DOS error code"},
    {13, "[bit13] 1 = A read will be permitted", "[bit13] 0 = Read will not be permitted"},
    {12, "[bit12] 1 = Any pathnames should be resolved in the Distributed FS",
     "[bit12] 0 = Any pathnames don't be resolved in the Distributed FS"},
    {1, "[bit1]  1 = Client is aware of extended attributes",
     "[bit1]  0 = Client is not aware of extended attributes"},
    {0, "[bit0]  1 = Server may return long components",
     "[bit0]  0 = Server don't return long components"},
};

struct Header {
    uint8_t command;
    uint32_t status;
    SmbMessage message;

    // An error reply: any DOS status, or an NT status of the error class.
    bool failed() const {
        if (!message.response() || status == 0)
            return false;
        return !message.ntStatus() || status >= kFirstNtError;
    }
};

void statusLines(DecodeUnit& smb, const Header& h) {
    if (!h.message.response()) {
        if (h.status != 0)
            smb.line(kStyle.field(smb.at(5, 8)), "[Status] 0x%.4X", h.status);
        else
            smb.line(kStyle.field(smb.at(5, 8)), "[Status] 0x0000 (OK)");
        return;
    }
    if (h.message.ntStatus()) {
        smb.line(kStyle.field(smb.at(5, 8)), "[32 bit error code] 0x%.8X (%s)", h.status,
                 NtStatusName(h.status));
        return;
    }
    const uint8_t errorClass = smb.u8(5);
    const uint16_t code = smb.le16(7);
    smb.line(kStyle.field(smb.at(5)), "[Error Class] 0x%.2X %s", errorClass,
             NickNameText(SmbErrorClassName(errorClass)).c_str());
    if (const char* name = SmbErrorCodeName(errorClass, code))
        smb.line(kStyle.field(smb.at(7, 8)), "[Error Code] 0x%.4X %s", code,
                 NickNameText(name).c_str());
    else
        smb.line(kStyle.field(smb.at(7, 8)), "[Error Code] 0x%.4X", code);
}

template <size_t N>
void flagLines(DecodeUnit& smb, ByteRange range, uint32_t value, const FlagText (&texts)[N]) {
    for (const auto& t : texts)
        smb.line(kStyle.detail(range), "    %s", value >> t.bit & 1 ? t.set : t.clear);
}

void headerLines(DecodeUnit& smb, const Header& h) {
    const uint16_t tid = smb.le16(24), pid = smb.le16(26), uid = smb.le16(28), mid = smb.le16(30);
    smb.title(kStyle.banner(smb.at(0, 31)), "SMB Header [Command] 0x%.2X %s [Status] %s", h.command,
              NickNameText(SmbCommandName(h.command)).c_str(), h.failed() ? "NG" : "OK");
    smb.line(kStyle.field(smb.at(0, 3)), "[Protocol] 0xFF,'SMB'");
    smb.line(kStyle.field(smb.at(4)), "[Command] 0x%.2X %s", h.command,
             NickNameText(SmbCommandName(h.command)).c_str());
    statusLines(smb, h);
    smb.line(kStyle.subHeading(smb.at(9)), "[Flags] 0x%.2X", h.message.flags);
    flagLines(smb, smb.at(9), h.message.flags, kFlagTexts);
    smb.line(kStyle.subHeading(smb.at(10, 11)), "[Flags2] 0x%.4X", h.message.flags2);
    flagLines(smb, smb.at(10, 11), h.message.flags2, kFlags2Texts);
    smb.line(kStyle.field(smb.at(12, 13)), "[PID Extra] 0x%.4X", smb.le16(12));
    smb.line(kStyle.field(smb.at(24, 31)), "[TID] 0x%.4X [PID] 0x%.4X [UID] 0x%.4X [MID] 0x%.4X",
             tid, pid, uid, mid);
}

}  // namespace

bool IsSmbMessage(const tw::FrameView& message) {
    uint8_t signature[sizeof kSignature];
    return message.size() >= kSmbHeaderLength && message.copy(0, signature, sizeof signature) &&
           std::memcmp(signature, kSignature, sizeof signature) == 0;
}

void SmbOutput(DecodeContext& ctx, tw::FrameView data) {
    // Only a whole header is shown as one; anything shorter is just bytes.
    if (data.size() < kSmbHeaderLength) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit smb(ctx, data);
    Header h{smb.u8(4), smb.le32(5), {}};
    h.message.bytes = data;
    h.message.frameOffset = ctx.offset();
    h.message.flags = smb.u8(9);
    h.message.flags2 = smb.le16(10);

    smb.separator();
    ctx.markInnermost();
    headerLines(smb, h);
    if (smb.failed())
        return;
    const auto body = ctx.handOver(data, kSmbHeaderLength);
    if (h.failed()) {
        AddDataDump(ctx, body);
        return;
    }
    h.message.chainCount = 0;
    for (SmbNext next = SmbLink{h.command, kSmbHeaderLength}; next;)
        next = SmbCommandOutput(ctx, h.message, next->start, next->command);
}

}  // namespace protodec
