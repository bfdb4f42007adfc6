#pragma once

// The PPP control protocols behind a PPPoE session, and the lines they share. Positions count
// from the current offset, the first byte of the packet or of its data.

#include <cstdint>

#include "core/decode_context.h"
#include "core/styles.h"
#include "framebytes/reader.h"

namespace protodec {

inline constexpr const Style& kControlStyle = kPppStyle;

void LcpOutput(DecodeContext& ctx, tw::FrameView data);
void IpcpOutput(DecodeContext& ctx, tw::FrameView data);
void PapOutput(DecodeContext& ctx, tw::FrameView data);
void ChapOutput(DecodeContext& ctx, tw::FrameView data);

void LcpOptionsOutput(DecodeContext& ctx, tw::FrameView options);
void IpcpOptionsOutput(DecodeContext& ctx, tw::FrameView options);

// The shared lines: one that cannot be made is left out. "[Identifier] 0x%.2X" of byte `at`,
// "[Length] %u (0x%.4X) byte(s)" of the 16-bit field at `at`, "[Length] %u byte(s)" of the
// byte at `at`.
void AddIdentifierLine(DecodeContext& ctx, const tw::FrameView& data, size_t at);
void AddPacketLengthLine(DecodeContext& ctx, const tw::FrameView& data, size_t at);
void AddByteLengthLine(DecodeContext& ctx, const tw::FrameView& data, size_t at);

// "[Code] %u (%s)" with the code's name, then the identifier and length lines. False when the
// code line could not be made.
bool AddControlHeaderLines(DecodeContext& ctx, const tw::FrameView& packet, const char* codeName);

// The options of a configure packet, one after the other: "--- Option %u ---..." over the
// option, "[Type] %u (%s)" with `typeName`, its length, then `valueLines` of the option's own
// bytes (from its type byte; `at` is its position). Stops at an option of length 0, one that
// runs past the bytes present, or a line that could not be made.
using ControlOptionLines = bool (*)(DecodeContext& ctx, const tw::FrameView& option, int64_t at);
void AddControlOptions(DecodeContext& ctx, const tw::FrameView& options,
                       const char* (*typeName)(uint8_t), ControlOptionLines valueLines);

// A data block of `run` (banner image 13, level 1, colours 5, 9).
bool AddControlDataBlock(DecodeContext& ctx, const tw::FrameView& run);

// Bytes 0 to last, none when last is below 0.
ByteRange RangeTo(const DecodeContext& ctx, int64_t last);

}  // namespace protodec
