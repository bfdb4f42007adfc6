#pragma once

// NetBIOS over TCP/IP: the three decoders' shared pieces, and the name-service field lines that
// the DNS decoder and the UDP application decoders use as well (flags, counts, class, address
// lines). Each line maker returns false only when a line could not be made; a field whose
// bytes are not all there makes no line and is no failure.

#include <array>
#include <cstdint>

#include "core/decode_context.h"
#include "core/styles.h"
#include "framebytes/reader.h"
#include "protodec/names.h"

namespace protodec {

inline constexpr const Style& kNbtStyle = kNetbiosStyle;

// Terminator 0xFF with the empty text.
extern const ByteNameEntry NbssTypeNameTable[];
extern const ByteNameEntry NbdsTypeNameTable[];

// The 16 characters of a first-level encoded name: `name` holds its length byte and the 32
// bytes after it. Empty when the length byte is 64 or more (a compression pointer) or when
// the bytes are not all there.
struct NetbiosNameChars {
    std::array<char, 17> text{};
    bool decoded = false;
    const char* c_str() const { return text.data(); }
};
NetbiosNameChars DecodeNetbiosName(const tw::FrameView& name);

// The label and the 16 decoded characters; no line for a pointer or a name cut short.
bool AddNetbiosNameLine(DecodeContext& ctx, const tw::FrameView& name, const char* label,
                        ByteRange range);

// R, OPCODE, (responses) AA TC RD RA, B unless left out, (responses) RCODE; one range.
bool AddNameServiceFlagLines(DecodeContext& ctx, const LineAttrs& attrs, uint16_t flags,
                             bool withBroadcast);
bool AddCountsLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t questions, uint16_t answers,
                   uint16_t authorities, uint16_t additionals);
// Always in the NetBIOS style.
bool AddQuestionTypeLine(DecodeContext& ctx, ByteRange range, uint16_t type);
bool AddClassLine(DecodeContext& ctx, const LineAttrs& attrs, uint16_t recordClass);
// The address in the first 4 (16) bytes of `bytes` with its alias; no line when they are not
// all there.
bool AddIpAddressLine(DecodeContext& ctx, const LineAttrs& attrs, const tw::FrameView& bytes);
bool AddIp6AddressLine(DecodeContext& ctx, const LineAttrs& attrs, const tw::FrameView& bytes);
// "[NAME_FLAGS]" with the banner image, then its bits at level 2; the node-status form adds
// the deregister, conflict, active and permanent flags.
bool AddNameFlagLines(DecodeContext& ctx, ByteRange range, uint16_t flags, bool nodeStatusForm);

// The rest after a NetBIOS header: to SmbOutput when it is an SMB message, else dumped.
void NbtSmbOrDataOutput(DecodeContext& ctx, tw::FrameView rest);

}  // namespace protodec
