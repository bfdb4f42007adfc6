#include <gtest/gtest.h>

#include <string>

#include "core/char_codes.h"
#include "core/code_page.h"
#include "display_lines.h"
#include "frames.h"
#include "protodec/decoder.h"

namespace {

using frames::Bytes;
using namespace protodec;

std::string rendered(Bytes bytes, int charCode) {
    ConvertDisplayText(bytes.data(), bytes.size(), charCode);
    return std::string(bytes.begin(), bytes.end());
}

class CharCodeTest : public ::testing::Test {
  protected:
    display::ScopedCodePage codePage_{"932"};
};

TEST_F(CharCodeTest, EveryCodeOnItsExample) {
    struct Case {
        const char* name;
        int code;
        Bytes in;
        std::string out;
    } cases[] = {
        {"ascii", CHARCODE_ASCII, {0x41, 0x00, 0x7F, 0x20, 0x7E, 0x82}, "A.. ~."},
        {"sjis pair and katakana",
         CHARCODE_SJIS,
         {0x82, 0xA0, 0xB1, 0x41},
         "\x82\xA0\xB1"
         "A"},
        {"sjis bad follower, printable", CHARCODE_SJIS, {0x81, 0x20, 0x41}, ". A"},
        {"sjis bad follower, control", CHARCODE_SJIS, {0xE0, 0x01, 0x41}, "..A"},
        {"sjis lead at the end", CHARCODE_SJIS, {0x41, 0x9F}, "A."},
        {"sjis stray bytes", CHARCODE_SJIS, {0x80, 0xA0, 0xFD, 0x0A}, "...."},
        {"jis to sjis", CHARCODE_JIS, {0x24, 0x22, 0x21, 0x21}, "\x82\xA0\x81\x40"},
        {"jis odd row, high cell", CHARCODE_JIS, {0x21, 0x60}, "\x81\x80"},
        {"jis high row", CHARCODE_JIS, {0x7E, 0x21}, "\xEF\x9F"},
        {"jis bad pair, odd last byte", CHARCODE_JIS, {0x24, 0x0A, 0x41}, "..A"},
        {"unicode", CHARCODE_UNICODE, {0x41, 0x00, 0x42, 0x00}, "A.B."},
        {"unicode to code page 932", CHARCODE_UNICODE, {0x42, 0x30, 0x71, 0xFF}, "\x82\xA0\xB1."},
        {"euc",
         CHARCODE_EUC,
         {0xA4, 0xA2, 0x41, 0x42},
         "\x82\xA0"
         "AB"},
        {"euc out of range",
         CHARCODE_EUC,
         {0xFF, 0xFF, 0xA4, 0x41},
         "..\xA4"
         "A"},
        {"ebcdic", CHARCODE_EBCDIC, {0xC1, 0xC2, 0x40, 0xF1}, "AB 1"},
        {"ebcdic exceptions",
         CHARCODE_EBCDIC,
         {0x50, 0x79, 0xB0, 0xBA, 0xBB, 0xC0, 0xD0, 0xE0},
         "........"},
        {"ebcdic punctuation",
         CHARCODE_EBCDIC,
         {0x6A, 0x4F, 0x7D, 0x7F, 0xA1, 0x00, 0x4A},
         "^|'\"~.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rendered(c.in, c.code), c.out) << c.name;
}

TEST_F(CharCodeTest, EbcdicLettersAndDigits) {
    std::string letters;
    for (uint8_t first : {0x81, 0x91, 0xA2, 0xC1, 0xD1, 0xE2, 0xF0}) {
        for (int i = 0; i < 10; ++i) {
            const char c = EbcdicDisplayTable[static_cast<uint8_t>(first + i)];
            if (c != '.')
                letters += c;
        }
    }
    EXPECT_EQ(letters, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

TEST_F(CharCodeTest, JisConversionNeedsCodePage932) {
    display::ScopedCodePage western("1252");
    EXPECT_EQ(rendered({0x24, 0x22}, CHARCODE_JIS), "$\"");
    EXPECT_EQ(rendered({0xA4, 0xA2}, CHARCODE_EUC), "$\"");
    EXPECT_EQ(rendered({0x24, 0x0A}, CHARCODE_JIS), "..");
}

}  // namespace
