#pragma once

// SMB messages for the SMB decoder tests, laid out byte by byte (low byte first) as a client
// or server would send them, and the way to decode one on its own.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dispatch/decoders.h"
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

using display::Texts;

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

// The next block's header offset patched into the AndX words of the block at `at`.
inline Bytes chained(Bytes message, size_t at, uint8_t next) {
    const auto offset = static_cast<uint16_t>(message.size());
    message[at + 1] = next;
    message[at + 3] = static_cast<uint8_t>(offset);
    message[at + 4] = static_cast<uint8_t>(offset >> 8);
    return message;
}

inline Header reply(uint8_t command, uint16_t flags2 = 0x0001) {
    return {.command = command, .flags = 0x98, .flags2 = flags2};
}

inline Bytes negotiateNtResponse(bool extended) {
    const uint32_t caps = extended ? 0x8000E3FD : 0x0000E3FD;
    const Bytes key = extended ? Bytes{} : Bytes{1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes words = le16(5) + Bytes{0x03} + le16(50) + le16(1) + le32(16644) + le32(65536) +
                        le32(0) + le32(caps) + le64(0x01C138D144FF8000ull) + le16(0) +
                        Bytes{static_cast<uint8_t>(key.size())};
    const Bytes bytes = extended ? frames::filler(16 + 10, 0x40) : key + utf16("DOMAIN");
    return header(reply(0x72, 0xC001)) + block(words, bytes);
}

// Thirteen words: the server's time 13:45:30 and date 2003-07-15 in their DOS words.
inline Bytes negotiateLanmanResponse() {
    const uint16_t time = 13 << 11 | 45 << 5 | 15, date = (2003 - 1980) << 9 | 7 << 5 | 15;
    const Bytes words = le16(1) + le16(3) + le16(4356) + le16(2) + le16(1) + le16(3) +
                        le32(0x11223344) + le16(time) + le16(date) + le16(0xFE4C) + le16(8) +
                        le16(0);
    return header(reply(0x72)) + block(words, Bytes{1, 2, 3, 4, 5, 6, 7, 8} + text("WORKGROUP"));
}

inline Bytes negotiateResponseOfFiveWords() {
    return header(reply(0x72)) + block(Bytes(10, 0x11), Bytes{9, 9}) + Bytes{0xEE, 0xEE, 0xEE};
}

// Ten words, an odd key length and 8-bit strings right behind the key.
inline Bytes sessionSetupLanman() {
    const Bytes words = andX() + le16(4356) + le16(2) + le16(1) + le32(0x55) + le16(3) + le32(0);
    return header({.command = 0x73}) + block(words, Bytes{0xA, 0xB, 0xC} + text("USER") +
                                                        text("DOM") + text("OS/2") + text("LM"));
}

// Thirteen words, no ANSI password, UTF-16 strings from the even offset behind the password.
inline Bytes sessionSetupUnicode() {
    const Bytes words = andX() + le16(4356) + le16(50) + le16(0) + le32(0) + le16(0) + le16(1) +
                        le32(0) + le32(0x000000D4);
    const Bytes bytes =
        Bytes{0x00} + utf16("") + utf16("") + utf16("Windows 2000") + utf16("Windows 2000 5.0");
    return header({.command = 0x73, .flags2 = 0xC801}) + block(words, bytes);
}

inline Bytes sessionSetupResponseBlob() {
    const Bytes blob = frames::filler(8, 0x60);
    const Bytes bytes = blob + Bytes{0} + utf16("Unix") + utf16("Samba") + utf16("WORKGROUP");
    return header(reply(0x73, 0xC801)) + block(andX() + le16(0) + le16(8), bytes);
}

inline Bytes sessionSetupResponseAscii() {
    return header(reply(0x73)) +
           block(andX() + le16(1), text("Unix") + text("Samba 2.2") + text("WORKGROUP"));
}

inline Bytes ntCreateRequest(bool unicode) {
    const Bytes name = unicode ? Bytes{0} + utf16("\\a.txt") : text("\\a.txt");
    const Bytes words = andX() + Bytes{0} + le16(unicode ? 12 : 6) + le32(0x16) + le32(0) +
                        le32(0x0002019F) + le64(0) + le32(0x80) + le32(3) + le32(1) + le32(0x44) +
                        le32(2) + Bytes{0x03};
    return header({.command = 0xA2, .flags2 = static_cast<uint16_t>(unicode ? 0xC801 : 0x0001)}) +
           block(words, name);
}

// ReadAndX reply: twelve words with 6 data bytes behind a pad byte, optionally chained to a
// further reply.
inline Bytes readAndXResponse(bool chainedToClose) {
    const uint16_t dataOffset = 32 + 1 + 24 + 2 + 1;
    const Bytes words =
        andX() + le16(0xFFFF) + le16(0) + le16(0) + le16(6) + le16(dataOffset) + Bytes(10, 0);
    Bytes message =
        header(reply(0x2E)) + block(words, Bytes{0} + Bytes{'h', 'e', 'l', 'l', 'o', '!'});
    if (!chainedToClose)
        return message + Bytes{0xEE, 0xEE};
    message = chained(message, 32, 0x04);
    return message + block({}, {});
}

// A LogOffAndX reply whose AndX offset points back into its own block.
inline Bytes andXBackwards(uint16_t offset) {
    return header(reply(0x74)) + block(Bytes{0x74, 0} + le16(offset), {}) + Bytes{1, 2, 3};
}

inline Bytes lockingAndXSmall(uint16_t unlocks, uint16_t locks) {
    const Bytes range = le16(0x0101) + le32(0x1000) + le32(0x20);
    Bytes ranges;
    for (int i = 0; i < 3; ++i)
        ranges = ranges + range;
    return header({.command = 0x24}) +
           block(andX() + le16(0x4001) + Bytes{0x00, 0} + le32(500) + le16(unlocks) + le16(locks),
                 ranges);
}

inline Bytes transactionNamedPipe() {
    const Bytes words = le16(0) + le16(4) + le16(0) + le16(1024) + Bytes{0, 0} + le16(0) + le32(0) +
                        le16(0) + le16(0) + le16(74) + le16(4) + le16(74) + Bytes{2, 0} +
                        le16(0x0026) + le16(0x4000);
    return header({.command = 0x25}) +
           block(words, text("\\PIPE\\") + Bytes{0xDE, 0xAD, 0xBE, 0xEF});
}

inline Bytes transactionResponse() {
    const Bytes words = le16(2) + le16(3) + le16(0) + le16(2) + le16(58) + le16(0) + le16(3) +
                        le16(60) + le16(0) + Bytes{1, 0} + le16(0x1234);
    return header(reply(0x32)) + block(words, Bytes{0} + Bytes{7, 0} + Bytes{1, 2, 3});
}

inline Bytes ntTransactNotify() {
    const Bytes words = Bytes{0} + le16(0) + le32(0) + le32(0) + le32(32) + le32(0) + le32(0) +
                        le32(0) + le32(0) + le32(0) + Bytes{4} + le16(4) + le32(0x17) +
                        le16(0x4002) + Bytes{1, 0};
    return header({.command = 0xA0}) + block(words, {});
}

inline Bytes ntTransactResponse() {
    const Bytes words = Bytes{0, 0, 0} + le32(4) + le32(2) + le32(4) + le32(72) + le32(0) +
                        le32(2) + le32(76) + le32(0) + Bytes{0};
    return header(reply(0xA0)) + block(words, Bytes{0} + Bytes{1, 2, 3, 4} + Bytes{5, 6});
}

inline Bytes queryInformationResponse(uint32_t lastWrite, uint32_t size) {
    return header(reply(0x08)) +
           block(le16(0x21) + le32(lastWrite) + le32(size) + Bytes(10, 0), {});
}

// Created 2001-02-03 04:05:06 (the DOS time's 2-second units), accessed with a zero date,
// written 1999-12-31 23:59:58.
inline Bytes queryInformation2Response() {
    const uint16_t created = (2001 - 1980) << 9 | 2 << 5 | 3, createdTime = 4 << 11 | 5 << 5 | 3;
    const uint16_t written = (1999 - 1980) << 9 | 12 << 5 | 31,
                   writtenTime = 23 << 11 | 59 << 5 | 29;
    const Bytes words = le16(created) + le16(createdTime) + le16(0) + le16(0x1234) + le16(written) +
                        le16(writtenTime) + le32(1000) + le32(4096) + le16(0x20);
    return header(reply(0x23)) + block(words, {});
}

inline Bytes sendMessage() {
    return header({.command = 0xD0}) + block({}, Bytes{4} + text("ALICE") + Bytes{4} + text("BOB") +
                                                     Bytes{1} + le16(3) + Bytes{'H', 'i', '!'});
}

inline Bytes renameRequest() {
    return header({.command = 0x07}) +
           block(le16(0x16), Bytes{4} + text("OLD.TXT") + Bytes{4} + text("NEW.TXT"));
}

inline Bytes closeRequest(uint32_t lastWrite) {
    return header({.command = 0x04}) + block(le16(0x4001) + le32(lastWrite), {});
}

inline Bytes openAndXRequest() {
    const Bytes words = andX() + le16(0x0007) + le16(0x0042) + le16(0x16) + le16(0x20) +
                        le32(951782400) + le16(0x11) + le32(0) + le32(0) + le32(0);
    return header({.command = 0x2D}) + block(words, text("\\DATA.BIN"));
}

inline Bytes openAndXResponse() {
    const Bytes words = andX() + le16(0x4003) + le16(0x20) + le32(1104537598) + le32(77) + le16(2) +
                        le16(1) + le16(0x85FF) + le16(0x8001) + le32(0x12345678) + le16(0);
    return header(reply(0x2D)) + block(words, {});
}

inline Bytes writeAndXRequest(uint8_t words) {
    const uint16_t dataOffset = static_cast<uint16_t>(32 + 1 + 2 * words + 2);
    Bytes w = andX() + le16(0x4001) + le32(0x100) + le32(0) + le16(0x0009) + le16(0) + le16(0) +
              le16(4) + le16(dataOffset);
    if (words == 14)
        w = w + le32(1);
    return header({.command = 0x2F}) + block(w, Bytes{'d', 'a', 't', 'a'});
}

inline Bytes treeConnectResponseUnicode() {
    return header(reply(0x75, 0xC801)) +
           block(andX() + le16(1), text("IPC") + Bytes{0} + utf16("NTFS"));
}

// Every message above, and a few small ones, for the tests that decode them all.
inline std::vector<Bytes> allMessages() {
    return {
        negotiateRequest(),
        sessionSetupAndTreeConnect(),
        lockingAndXLarge(),
        transaction2FindFirst(),
        ntCreateResponse(),
        ntCreateResponse(0),
        negotiateNtResponse(true),
        negotiateNtResponse(false),
        negotiateLanmanResponse(),
        negotiateResponseOfFiveWords(),
        sessionSetupLanman(),
        sessionSetupUnicode(),
        sessionSetupResponseBlob(),
        sessionSetupResponseAscii(),
        ntCreateRequest(false),
        ntCreateRequest(true),
        readAndXResponse(false),
        readAndXResponse(true),
        andXBackwards(32),
        andXBackwards(20),
        lockingAndXSmall(1, 2),
        lockingAndXSmall(500, 500),
        transactionNamedPipe(),
        transactionResponse(),
        ntTransactNotify(),
        ntTransactResponse(),
        queryInformationResponse(951782400, 10),
        queryInformation2Response(),
        sendMessage(),
        renameRequest(),
        closeRequest(1104537598),
        openAndXRequest(),
        openAndXResponse(),
        writeAndXRequest(12),
        writeAndXRequest(14),
        treeConnectResponseUnicode(),
        header({.command = 0x80}) + block(le16(1) + le16(2), Bytes{3}),
        header({.command = 0x2E, .status = 0xC0000022, .flags = 0x98, .flags2 = 0xC001}) +
            block({}, {}),
    };
}

}  // namespace smb
