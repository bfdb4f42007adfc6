#pragma once

// What the NetBIOS Frames and NetBIOS-over-IPX decoders share: the name text, their common
// field lines (lines of the caller's unit) and the hand-over to SMB.

#include <array>
#include <cstdint>

#include "core/decode_context.h"
#include "core/decode_unit.h"
#include "core/styles.h"
#include "framebytes/reader.h"

namespace protodec {

inline constexpr const Style& kNbStyle = kNetbiosStyle;

// A NetBIOS name as shown: its first 15 bytes, ending earlier at a zero byte or at the end of
// the bytes there are; the 16th byte (the name type) is never shown.
struct NetbiosNameText {
    std::array<char, 16> text{};
    const char* c_str() const { return text.data(); }
};
NetbiosNameText NetbiosName(const tw::FrameView& data, size_t at);

const char* NetbiosCommandToName(uint8_t command);

// "[Deliminater] 0x%X" of the 16-bit value at `at` (low byte first) of the unit (its first
// byte at the current offset), and the like. A field the bytes do not hold gets no line.
void AddDeliminaterLine(DecodeUnit& unit, size_t at);
void AddCommandLine(DecodeUnit& unit, size_t at);
void AddTransmitCorrelatorLine(DecodeUnit& unit, size_t at);
void AddResponseCorrelatorLine(DecodeUnit& unit, size_t at);

// The rest of a NetBIOS message: to SMB when it is an SMB message, else the data dump, or
// (dumpOthers false) nothing.
void SmbOrDataOutput(DecodeContext& ctx, tw::FrameView rest, bool dumpOthers = true);

}  // namespace protodec
