#pragma once

// SMB messages for the SMB decoder tests, laid out byte by byte (low byte first) as a client
// or server would send them, and the way to decode one on its own.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/decoders.h"
#include "display_lines.h"
#include "frames.h"

namespace smb {

using frames::Bytes;
using frames::operator+;

inline Bytes le16(uint16_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
inline Bytes le32(uint32_t v) {
    return le16(static_cast<uint16_t>(v)) + le16(static_cast<uint16_t>(v >> 16));
}
inline Bytes le64(uint64_t v) {
    return le32(static_cast<uint32_t>(v)) + le32(static_cast<uint32_t>(v >> 32));
}
inline Bytes text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}
inline Bytes utf16(const std::string& s) {
    Bytes b;
    for (char c : s)
        b = b + Bytes{static_cast<uint8_t>(c), 0};
    return b + Bytes{0, 0};
}

inline constexpr uint8_t kResponse = 0x80;
inline constexpr uint16_t kUnicode = 0x8000, kNtStatus = 0x4000;

struct Header {
    uint8_t command = 0;
    uint32_t status = 0;
    uint8_t flags = 0x18;
    uint16_t flags2 = 0x0001;
    uint16_t tid = 0x0800, pid = 0x1234, uid = 0x0064, mid = 0x0041;
};

inline Bytes header(const Header& h) {
    return Bytes{0xFF, 'S', 'M', 'B', h.command} + le32(h.status) + Bytes{h.flags} +
           le16(h.flags2) + le16(0) + Bytes(10, 0) + le16(h.tid) + le16(h.pid) + le16(h.uid) +
           le16(h.mid);
}

// Word count, the words, byte count, the bytes.
inline Bytes block(const Bytes& words, const Bytes& bytes) {
    return Bytes{static_cast<uint8_t>(words.size() / 2)} + words +
           le16(static_cast<uint16_t>(bytes.size())) + bytes;
}

// The AndX words: next command, reserved byte, offset of the next block from the header.
inline Bytes andX(uint8_t next = 0xFF, uint16_t offset = 0) {
    return Bytes{next, 0} + le16(offset);
}

// Bytes that stand in front of the message in the test frames, so every line's bytes are
// frame offsets other than 0.
inline constexpr size_t kAt = 10;

// The message decoded on its own at frame offset kAt.
inline std::vector<display::Line> Decode(const Bytes& message) {
    display::Decoding d(frames::filler(kAt) + message, kAt);
    protodec::SmbOutput(d.ctx(), d.rest());
    return d.lines();
}

inline std::vector<std::string> Texts(const std::vector<display::Line>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(line.text);
    return out;
}

// The texts from the first line that starts with `prefix`, `count` of them.
inline std::vector<std::string> TextsFrom(const std::vector<display::Line>& lines,
                                          const std::string& prefix, size_t count) {
    auto texts = Texts(display::From(lines, prefix));
    if (texts.size() > count)
        texts.resize(count);
    return texts;
}

// --- ready-made messages --------------------------------------------------------------------

inline Bytes negotiateRequest() {
    Bytes dialects;
    for (const char* d : {"PC NETWORK PROGRAM 1.0", "LANMAN1.0", "LM1.2X002", "NT LM 0.12"})
        dialects = dialects + Bytes{2} + text(d);
    return header({.command = 0x72}) + block({}, dialects);
}

// SessionSetupAndX (13 words) chained to TreeConnectAndX, 8-bit strings.
inline Bytes sessionSetupAndTreeConnect() {
    const Bytes setupBytes =
        Bytes(24, 0xA1) + text("GUEST") + text("WORKGROUP") + text("Unix") + text("Samba");
    const Bytes setupWords = andX(0x75, 0) + le16(4356) + le16(50) + le16(0) + le32(0) + le16(24) +
                             le16(0) + le32(0) + le32(0x000000D4);
    Bytes setup = block(setupWords, setupBytes);
    const auto next = static_cast<uint16_t>(32 + setup.size());
    setup[2] = 0;
    setup[3] = static_cast<uint8_t>(next);
    setup[4] = static_cast<uint8_t>(next >> 8);
    const Bytes tree =
        block(andX() + le16(0x0008) + le16(1), Bytes{0} + text("\\\\SERVER\\IPC$") + text("?????"));
    return header({.command = 0x73}) + setup + tree;
}

inline Bytes lockingAndXLarge() {
    const Bytes unlock =
        le16(0x1234) + le16(0) + le32(1) + le32(0x10000000) + le32(0) + le32(0x100);
    const Bytes lock = le16(0x1234) + le16(0) + le32(2) + le32(0x20000000) + le32(0) + le32(0x200);
    return header({.command = 0x24}) +
           block(andX() + le16(0x4001) + Bytes{0x10, 0} + le32(0xFFFFFFFF) + le16(1) + le16(1),
                 unlock + lock);
}

inline Bytes transaction2FindFirst() {
    // Parameters: search attributes, count, flags, level, storage type, pattern "\*".
    const Bytes params = le16(0x0016) + le16(512) + le16(6) + le16(0x0104) + le32(0) + text("\\*");
    const uint16_t paramOffset = 32 + 1 + 2 * 15 + 2 + 3;  // after the words, byte count, pad
    const Bytes words = le16(static_cast<uint16_t>(params.size())) + le16(0) + le16(10) +
                        le16(4096) + Bytes{0, 0} + le16(0) + le32(0) + le16(0) +
                        le16(static_cast<uint16_t>(params.size())) + le16(paramOffset) + le16(0) +
                        le16(0) + Bytes{1, 0} + le16(0x0001);
    return header({.command = 0x32}) + block(words, Bytes(3, 0) + params);
}

// NtCreateAndX reply with a creation time and three empty ones.
inline Bytes ntCreateResponse(uint64_t created = 0x01C0E3F5A0B4C000ull) {
    const Bytes words = andX() + Bytes{0} + le16(0x4007) + le32(1) + le64(created) + le64(0) +
                        le64(0) + le64(0) + le32(0x20) + le64(4096) + le64(100) + le16(0) +
                        le16(0) + Bytes{0};
    return header({.command = 0xA2, .flags = 0x98, .flags2 = 0xC001}) + block(words, {});
}

}  // namespace smb
