#include <gtest/gtest.h>

#include <random>

#include "smb_messages.h"

namespace {

using namespace smb;

// Texts within 128 characters, every range inside the first `length` bytes of the frame.
void expectInside(const std::vector<display::Line>& lines, size_t length, const char* what) {
    for (const auto& line : lines) {
        ASSERT_LE(line.text.size(), 128u) << what << ": " << line.text;
        const bool none = line.last == 0 || (line.first == -1 && line.last == -1);
        if (none)
            continue;
        ASSERT_GE(line.first, 0) << what << ": " << line.text;
        ASSERT_LE(line.first, line.last) << what << ": " << line.text;
        ASSERT_LT(line.last, static_cast<int32_t>(length)) << what << ": " << line.text;
    }
}

std::vector<display::Line> decodeAs(const Bytes& message, int charCode) {
    display::Decoding d(frames::filler(kAt) + message, kAt, charCode);
    protodec::SmbOutput(d.ctx(), d.rest());
    return d.lines();
}

// Run under the sanitizers this also shows that no decoder reads past a message's end.
TEST(SmbLengths, EveryMessageDecodesAtEveryShorterLength) {
    for (const Bytes& full : allMessages()) {
        for (size_t length = 0; length <= full.size(); ++length) {
            const Bytes message = frames::head(full, length);
            for (int code : {CHARCODE_ASCII, CHARCODE_UNICODE}) {
                const auto lines = decodeAs(message, code);
                ASSERT_FALSE(lines.empty() && length != 0);
                expectInside(lines, kAt + length, "message");
            }
        }
    }
}

// The message cut at `length` inside a frame that goes on with the rest of it, as an enclosing
// length that is too small cuts it: the lines are those of the cut message alone. Under strict
// reads a field read past the cut stops the test.
std::vector<display::Line> decodeCut(const Bytes& full, size_t length) {
    display::Decoding d(frames::filler(kAt) + full, kAt);
    protodec::SmbOutput(d.ctx(), d.rest().sub(0, length));
    return d.lines();
}

TEST(SmbLengths, AMessageCutInsideTheFrameReadsNothingPastTheCut) {
    std::vector<Bytes> messages = allMessages();
    std::mt19937 random(20240612);
    for (int command = 0; command < 256; ++command) {
        for (uint8_t flags : {uint8_t{0x18}, uint8_t{0x98}}) {
            Bytes body(std::uniform_int_distribution<size_t>(0, 140)(random));
            for (auto& byte : body)
                byte = static_cast<uint8_t>(random());
            if (!body.empty())
                body[0] = static_cast<uint8_t>(random() % 40);
            messages.push_back(header({.command = static_cast<uint8_t>(command), .flags = flags}) +
                               body);
        }
    }
    for (const Bytes& full : messages) {
        for (size_t length = 0; length < full.size(); ++length) {
            const Bytes alone = frames::head(full, length);
            ASSERT_EQ(display::Texts(decodeCut(full, length)), display::Texts(Decode(alone)))
                << "command 0x" << std::hex << int{full.size() > 4 ? full[4] : 0} << std::dec
                << " cut at " << length;
        }
    }
}

// Every command byte in both directions, over blocks of random bytes with word counts near
// those the decoders know and offsets that point anywhere.
TEST(SmbLengths, RandomBlocksOfEveryCommandStayInsideTheMessage) {
    std::mt19937 random(20240611);
    const uint8_t wordCounts[] = {0,  1,  2,  3,  4,  8,  10, 12, 13,
                                  14, 15, 17, 18, 19, 23, 24, 34, 255};
    for (int command = 0; command < 256; ++command) {
        for (uint8_t flags : {uint8_t{0x18}, uint8_t{0x98}}) {
            for (uint16_t flags2 : {uint16_t{0x0001}, uint16_t{0xC001}}) {
                for (int round = 0; round < 12; ++round) {
                    Bytes body(std::uniform_int_distribution<size_t>(0, 140)(random));
                    for (auto& byte : body)
                        byte = static_cast<uint8_t>(random());
                    if (!body.empty())
                        body[0] = wordCounts[random() % std::size(wordCounts)];
                    const Bytes message = header({.command = static_cast<uint8_t>(command),
                                                  .flags = flags,
                                                  .flags2 = flags2}) +
                                          body;
                    expectInside(Decode(message), kAt + message.size(), "random");
                }
            }
        }
    }
}

// NetBIOS Frames over IEEE 802.2 carry SMB: the whole frame, cut at every length.
TEST(SmbLengths, NetbiosDatagramCarriesSmbAtEveryLength) {
    Bytes netbios = le16(44) + le16(0xEFFF) + Bytes{0x08, 0} + le16(0) + le16(0) + le16(0) +
                    Bytes(16, 'A') + Bytes(16, 'B');
    const Bytes full = frames::ieee8022(0xF0, 0xF0, 0x03, netbios + sessionSetupAndTreeConnect());
    const auto whole = display::Analyze(full);
    ASSERT_GT(whole.result, 0);
    EXPECT_EQ(whole.lines[static_cast<size_t>(whole.result)].text,
              display::Banner("SMB_SessionSetupAndX (Client)"));
    for (size_t length = 0; length <= full.size(); ++length) {
        const auto got = display::Analyze(frames::head(full, length));
        expectInside(got.lines, length, "frame");
    }
}

// The session service on TCP port 139 hands an NT error reply on: the SMB header is the
// innermost header, its body a dump.
TEST(SmbLengths, SessionServiceCarriesSmbAtEveryLength) {
    const Bytes smb =
        header({.command = 0x2E, .status = 0xC0000022, .flags = 0x98, .flags2 = 0xC001}) +
        block({}, {});
    const Bytes session = Bytes{0x00, 0x00} + frames::be16(static_cast<uint16_t>(smb.size())) + smb;
    const Bytes full = frames::padded(
        frames::ethernet(0x0800, frames::ipv4({}, frames::tcp(139, 1025, 0x18, session))));
    const auto whole = display::Analyze(full);
    ASSERT_GT(whole.result, 0);
    EXPECT_EQ(whole.lines[static_cast<size_t>(whole.result)].text,
              display::Banner("SMB Header [Command] 0x2E (READ_ANDX) [Status] NG"));
    EXPECT_EQ(TextsFrom(whole.lines, "[32 bit error code]", 1),
              std::vector<std::string>{"[32 bit error code] 0xC0000022 (ACCESS_DENIED)"});
    for (size_t length = 0; length <= full.size(); ++length)
        expectInside(display::Analyze(frames::head(full, length)).lines, length, "frame");
}

}  // namespace
