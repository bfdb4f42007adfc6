// PAP and CHAP: both bound their data by the smaller of the bytes present and their length
// field.

#include <algorithm>

#include "core/line_makers.h"
#include "ppp/ppp_decoders.h"
#include "ppp/ppp_names.h"

namespace protodec {
namespace {

constexpr size_t kControlHeader = 4, kSmallestBody = 5;
constexpr uint8_t kAuthenticateRequest = 1, kAuthenticateAck = 2, kAuthenticateNak = 3;
constexpr uint8_t kChallenge = 1, kResponse = 2, kSuccess = 3, kFailure = 4;

constexpr const Style& kStyle = kControlStyle;

// Separator, banner over the length field's bytes and the code, identifier and length lines;
// the packet bounded by its length field, or an empty view when decoding ends here.
tw::FrameView openControlPacket(DecodeUnit& control, const char* title, const char* codeName) {
    control.separator();
    control.ctx().markInnermost();
    const uint16_t length = control.be16(2);
    control.title(kStyle.banner(RangeTo(control.ctx(), int64_t{length} - 1)), "%s (%s)", title,
                  codeName);
    AddControlHeaderLines(control, codeName);
    if (control.failed())
        return {};
    return control.data().sub(0, length);
}

// `packet` holds at least the header and the byte after it.
void papRequestOutput(DecodeUnit& pap, const tw::FrameView& packet) {
    const uint8_t peerLength = packet.bytes(4, 1)[0];
    pap.line(kStyle.field(pap.at(4)), "[Identifier] %u byte(s)", peerLength);
    const tw::FrameView peer = packet.sub(kSmallestBody, peerLength);
    AddControlDataBlock(pap, peer);
    const size_t passwordLengthAt = kSmallestBody + peer.size();
    if (const auto passwordLength = packet.u8(passwordLengthAt))
        AddControlDataBlock(pap, packet.sub(passwordLengthAt + 1, *passwordLength));
}

void papMessageOutput(DecodeUnit& pap, const tw::FrameView& packet) {
    AddByteLengthLine(pap, packet, 4);
    AddControlDataBlock(pap, packet.sub(kSmallestBody, packet.bytes(4, 1)[0]));
}

// The value is bounded by the bytes present, the name behind it by the length field too.
void chapValueOutput(DecodeUnit& chap, const tw::FrameView& packet) {
    const uint8_t valueSize = packet.bytes(4, 1)[0];
    chap.line(kStyle.field(chap.at(4)), "[Value Size] %u byte(s)", valueSize);
    AddControlDataBlock(chap, chap.data().sub(kSmallestBody, valueSize));
    const size_t nameAt = kSmallestBody + valueSize;
    if (packet.size() > nameAt)
        chap.use([&] {
            AddTextFieldLines(chap.ctx(), kStyle.field(kNoRange), "[Name] ", packet.from(nameAt),
                              static_cast<int>(packet.size() - nameAt));
        });
}

}  // namespace

void PapOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kControlHeader)
        return;
    DecodeUnit pap(ctx, data);
    const uint8_t code = pap.u8(0);
    const tw::FrameView packet = openControlPacket(pap, "PAP Header", PapCodeToName(code));
    if (packet.size() < kSmallestBody)
        return;
    if (code == kAuthenticateRequest)
        papRequestOutput(pap, packet);
    else if (code == kAuthenticateAck || code == kAuthenticateNak)
        papMessageOutput(pap, packet);
}

void ChapOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kControlHeader)
        return;
    DecodeUnit chap(ctx, data);
    const uint8_t code = chap.u8(0);
    const tw::FrameView packet = openControlPacket(chap, "CHAP Header", ChapCodeToName(code));
    if (packet.size() < kSmallestBody)
        return;
    if (code == kChallenge || code == kResponse)
        chapValueOutput(chap, packet);
    else if (code == kSuccess || code == kFailure)
        AddControlDataBlock(chap, packet.from(kControlHeader));
}

}  // namespace protodec
