#pragma once

// The PPP control protocols behind a PPPoE session, and the lines they share. Positions count
// from the current offset, the first byte of the packet or of its data.

#include <cstdint>

#include "core/decode_context.h"
#include "core/decode_unit.h"
#include "core/styles.h"
#include "framebytes/reader.h"

namespace protodec {

inline constexpr const Style& kControlStyle = kPppStyle;

void LcpOutput(DecodeContext& ctx, tw::FrameView data);
void IpcpOutput(DecodeContext& ctx, tw::FrameView data);
void PapOutput(DecodeContext& ctx, tw::FrameView data);
void ChapOutput(DecodeContext& ctx, tw::FrameView data);

// The options of a configure packet, lines of `unit` (its first byte at the current offset,
// where the options start).
void LcpOptionsOutput(DecodeUnit& unit, const tw::FrameView& options);
void IpcpOptionsOutput(DecodeUnit& unit, const tw::FrameView& options);

// Lines of the control packet `unit`, the current offset at its first byte. "[Identifier]
// 0x%.2X" of byte `at`, "[Length] %u (0x%.4X) byte(s)" of the 16-bit field at `at`; a field the
// bytes do not hold gets no line.
void AddIdentifierLine(DecodeUnit& unit, size_t at);
void AddPacketLengthLine(DecodeUnit& unit, size_t at);
// "[Length] %u byte(s)" of byte `at` of `data`, which starts at the current offset.
void AddByteLengthLine(DecodeUnit& unit, const tw::FrameView& data, size_t at);

// "[Code] %u (%s)" with the code's name, then the identifier and length lines; no lines when
// the code byte is missing.
void AddControlHeaderLines(DecodeUnit& packet, const char* codeName);

// The options of a configure packet, one after the other: "--- Option %u ---..." over the
// option, "[Type] %u (%s)" with `typeName`, its length, then `valueLines` of the option's own
// bytes (from its type byte; `at` is its position). Stops at an option of length 0, one that
// runs past the bytes present, or a lost line.
using ControlOptionLines = void (*)(DecodeUnit& unit, const tw::FrameView& option, int64_t at);
void AddControlOptions(DecodeUnit& unit, const tw::FrameView& options,
                       const char* (*typeName)(uint8_t), ControlOptionLines valueLines);

// A data block of `run` (banner image 13, level 1, colours 5, 9).
void AddControlDataBlock(DecodeUnit& unit, const tw::FrameView& run);

// Bytes 0 to last, none when last is below 0.
ByteRange RangeTo(const DecodeContext& ctx, int64_t last);

}  // namespace protodec
