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
tw::FrameView openControlPacket(DecodeContext& ctx, const tw::FrameView& data, const char* title,
                                const char* codeName) {
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    const uint16_t length = *data.be16(2);
    AddTitleLine(ctx, kStyle.banner(RangeTo(ctx, int64_t{length} - 1)), "%s (%s)", title, codeName);
    if (!AddControlHeaderLines(ctx, data, codeName))
        return {};
    return data.sub(0, length);
}

void papRequestOutput(DecodeContext& ctx, const tw::FrameView& packet) {
    const uint8_t peerLength = *packet.u8(4);
    if (!AddLine(ctx, kStyle.field(ctx.at(4)), "[Identifier] %u byte(s)", peerLength))
        return;
    const tw::FrameView peer = packet.sub(kSmallestBody, peerLength);
    if (!AddControlDataBlock(ctx, peer))
        return;
    const size_t passwordLengthAt = kSmallestBody + peer.size();
    if (const auto passwordLength = packet.u8(passwordLengthAt))
        AddControlDataBlock(ctx, packet.sub(passwordLengthAt + 1, *passwordLength));
}

void papMessageOutput(DecodeContext& ctx, const tw::FrameView& packet) {
    AddByteLengthLine(ctx, packet, 4);
    AddControlDataBlock(ctx, packet.sub(kSmallestBody, *packet.u8(4)));
}

// The value is bounded by the bytes present, the name behind it by the length field too.
void chapValueOutput(DecodeContext& ctx, const tw::FrameView& data, const tw::FrameView& packet) {
    const uint8_t valueSize = *packet.u8(4);
    if (!AddLine(ctx, kStyle.field(ctx.at(4)), "[Value Size] %u byte(s)", valueSize))
        return;
    if (!AddControlDataBlock(ctx, data.sub(kSmallestBody, valueSize)))
        return;
    const size_t nameAt = kSmallestBody + valueSize;
    if (packet.size() > nameAt)
        AddTextFieldLines(ctx, kStyle.field(kNoRange), "[Name] ", packet.from(nameAt),
                          static_cast<int>(packet.size() - nameAt));
}

}  // namespace

void PapOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kControlHeader)
        return;
    const uint8_t code = *data.u8(0);
    const tw::FrameView packet = openControlPacket(ctx, data, "PAP Header", PapCodeToName(code));
    if (packet.size() < kSmallestBody)
        return;
    if (code == kAuthenticateRequest)
        papRequestOutput(ctx, packet);
    else if (code == kAuthenticateAck || code == kAuthenticateNak)
        papMessageOutput(ctx, packet);
}

void ChapOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kControlHeader)
        return;
    const uint8_t code = *data.u8(0);
    const tw::FrameView packet = openControlPacket(ctx, data, "CHAP Header", ChapCodeToName(code));
    if (packet.size() < kSmallestBody)
        return;
    if (code == kChallenge || code == kResponse)
        chapValueOutput(ctx, data, packet);
    else if (code == kSuccess || code == kFailure)
        AddControlDataBlock(ctx, packet.from(kControlHeader));
}

}  // namespace protodec
