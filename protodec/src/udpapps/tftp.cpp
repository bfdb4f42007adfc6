#include <algorithm>

#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "dispatch/decoders.h"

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

// A NUL-terminated text at the start of `rest`: its lines run over every byte that remains,
// and `rest` moves past the text and its NUL. False when no NUL remains or a line is lost.
bool textField(DecodeUnit& tftp, tw::FrameView& rest, const char* label) {
    const auto bytes = rest.bytes(0, rest.size());
    const auto nul = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    if (nul == bytes.end())
        return false;
    if (!tftp.use([&] {
            AddCharFieldLines(tftp.ctx(), kStyle.field(kNoRange), label, rest,
                              static_cast<int>(rest.size()));
        }))
        return false;
    rest = tftp.ctx().handOver(rest, static_cast<size_t>(nul - bytes.begin()) + 1);
    return true;
}

void optionPairs(DecodeUnit& tftp, tw::FrameView rest) {
    for (int i = 0; i < kMostOptions && !rest.empty(); ++i) {
        if (!textField(tftp, rest, "[Option] ") || rest.empty() ||
            !textField(tftp, rest, "[Value] "))
            return;
    }
}

void blockNumberLine(DecodeUnit& tftp, const tw::FrameView& rest) {
    if (const auto block = rest.be16(0))
        tftp.line(kStyle.field(tftp.at(0, 1)), "[Block No] %u (0x%.2X)", *block, *block);
}

void requestOutput(DecodeUnit& tftp, tw::FrameView rest) {
    if (textField(tftp, rest, "[File Name] ") && textField(tftp, rest, "[Mode] "))
        optionPairs(tftp, rest);
}

void dataOutput(DecodeUnit& tftp, const tw::FrameView& rest) {
    blockNumberLine(tftp, rest);
    if (tftp.failed() || rest.size() < 3)
        return;
    const tw::FrameView block = rest.from(2);
    tftp.line(kStyle.field(tftp.ctx().rangeOf(block)), "[Data] %u (0x%.4X) byte(s)",
              static_cast<unsigned>(block.size()), static_cast<unsigned>(block.size()));
    tftp.use([&] { AddHexLines(tftp.ctx(), block, kStyle.detail(kNoRange)); });
}

void errorOutput(DecodeUnit& tftp, tw::FrameView rest) {
    const auto code = rest.be16(0);
    if (!code)
        return;
    tftp.line(kStyle.field(tftp.at(0, 1)), "[ErrorCode] %u (%s)", *code,
              nameOf(kErrorNames, *code));
    if (tftp.failed())
        return;
    rest = tftp.ctx().handOver(rest, 2);
    textField(tftp, rest, "[Error Message] ");
}

}  // namespace

void TftpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kOpcodeLength))
        return;
    DecodeUnit tftp(ctx, data);
    const uint16_t opcode = tftp.be16(0);
    tftp.title(kStyle.banner(ctx.rangeOf(data)), "TFTP Packet");
    tftp.line(kStyle.field(tftp.at(0, 1)), "[Opcode] %u (%s)", opcode,
              nameOf(kOpcodeNames, opcode));
    if (tftp.failed())
        return;
    const tw::FrameView rest = ctx.handOver(data, kOpcodeLength);
    switch (opcode) {
        case kReadRequest:
        case kWriteRequest:
            requestOutput(tftp, rest);
            break;
        case kData:
            dataOutput(tftp, rest);
            break;
        case kAcknowledgment:
            blockNumberLine(tftp, rest);
            break;
        case kError:
            errorOutput(tftp, rest);
            break;
        case kOptionAcknowledgment:
            optionPairs(tftp, rest);
            break;
        default:
            break;
    }
}

}  // namespace protodec
