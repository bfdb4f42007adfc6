#include <algorithm>

#include "core/decoders.h"
#include "core/line_makers.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kTftpStyle;
constexpr size_t kOpcodeLength = 2;
constexpr int kMostOptions = 50;

enum Opcode : uint16_t {
    kReadRequest = 1,
    kWriteRequest = 2,
    kData = 3,
    kAcknowledgment = 4,
    kError = 5,
    kOptionAcknowledgment = 6,
};

constexpr const char* kOpcodeNames[] = {
    "Unknown",        "Read request", "Write request",        "Data",
    "Acknowledgment", "Error",        "Option Acknowledgment"};

constexpr const char* kErrorNames[] = {
    "Unknown",
    "File not found",
    "Access violation",
    "Disk full or allocation exceeded",
    "Illegal TFTP operation",
    "Unknown transfer ID",
    "File already exists",
    "No such user",
    "option negotiation",
};

template <size_t N>
const char* nameOf(const char* const (&names)[N], uint16_t code) {
    return code < N ? names[code] : names[0];
}

enum class Text { Shown, Missing, Failed };

// A NUL-terminated text at the start of `rest`: its lines run over every byte that remains,
// and `rest` moves past the text and its NUL. Nothing when no NUL remains.
Text textField(DecodeContext& ctx, tw::FrameView& rest, const char* label) {
    const auto bytes = rest.bytes(0, rest.size());
    const auto nul = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    if (nul == bytes.end())
        return Text::Missing;
    if (!AddCharFieldLines(ctx, kStyle.field(kNoRange), label, rest, static_cast<int>(rest.size())))
        return Text::Failed;
    rest = ctx.handOver(rest, static_cast<size_t>(nul - bytes.begin()) + 1);
    return Text::Shown;
}

void optionPairs(DecodeContext& ctx, tw::FrameView rest) {
    for (int i = 0; i < kMostOptions && !rest.empty(); ++i) {
        if (textField(ctx, rest, "[Option] ") != Text::Shown || rest.empty() ||
            textField(ctx, rest, "[Value] ") != Text::Shown)
            return;
    }
}

bool blockNumberLine(DecodeContext& ctx, const tw::FrameView& rest) {
    const auto block = rest.be16(0);
    return !block ||
           AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[Block No] %u (0x%.2X)", *block, *block);
}

void requestOutput(DecodeContext& ctx, tw::FrameView rest) {
    if (textField(ctx, rest, "[File Name] ") == Text::Shown &&
        textField(ctx, rest, "[Mode] ") == Text::Shown)
        optionPairs(ctx, rest);
}

void dataOutput(DecodeContext& ctx, const tw::FrameView& rest) {
    if (!blockNumberLine(ctx, rest) || rest.size() < 3)
        return;
    const tw::FrameView block = rest.from(2);
    if (AddLine(ctx, kStyle.field(ctx.rangeOf(block)), "[Data] %u (0x%.4X) byte(s)",
                static_cast<unsigned>(block.size()), static_cast<unsigned>(block.size())))
        AddHexLines(ctx, block, kStyle.detail(kNoRange));
}

void errorOutput(DecodeContext& ctx, tw::FrameView rest) {
    const auto code = rest.be16(0);
    if (!code || !AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[ErrorCode] %u (%s)", *code,
                          nameOf(kErrorNames, *code)))
        return;
    rest = ctx.handOver(rest, 2);
    textField(ctx, rest, "[Error Message] ");
}

}  // namespace

void TftpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kOpcodeLength))
        return;
    const uint16_t opcode = *data.be16(0);
    AddTitleLine(ctx, kStyle.banner(ctx.rangeOf(data)), "TFTP Packet");
    if (!AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[Opcode] %u (%s)", opcode,
                 nameOf(kOpcodeNames, opcode)))
        return;
    const tw::FrameView rest = ctx.handOver(data, kOpcodeLength);
    switch (opcode) {
        case kReadRequest:
        case kWriteRequest:
            requestOutput(ctx, rest);
            break;
        case kData:
            dataOutput(ctx, rest);
            break;
        case kAcknowledgment:
            blockNumberLine(ctx, rest);
            break;
        case kError:
            errorOutput(ctx, rest);
            break;
        case kOptionAcknowledgment:
            optionPairs(ctx, rest);
            break;
        default:
            break;
    }
}

}  // namespace protodec
