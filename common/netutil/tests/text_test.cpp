#include "netutil/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A caller's buffer of exactly NETUTIL_TEXT_BUFFER bytes, with guard bytes after it.
struct TextBuffer {
    static constexpr int kGuard = 8;
    std::vector<char> bytes = std::vector<char>(NETUTIL_TEXT_BUFFER + kGuard, '#');

    explicit TextBuffer(const std::string& text) {
        std::memcpy(bytes.data(), text.c_str(),
                    std::min<size_t>(text.size() + 1, NETUTIL_TEXT_BUFFER));
    }
    char* data() { return bytes.data(); }
    std::string text() const {
        return std::string(bytes.data(), strnlen(bytes.data(), NETUTIL_TEXT_BUFFER));
    }
    bool guardIntact() const {
        for (int i = NETUTIL_TEXT_BUFFER; i < NETUTIL_TEXT_BUFFER + kGuard; ++i) {
            if (bytes[i] != '#')
                return false;
        }
        return true;
    }
};

TEST(CpyStrSpl, CopiesUpToSeparatorEndOrLimit) {
    char dst[NETUTIL_TEXT_BUFFER];
    EXPECT_EQ(CpyStrSpl("abc,def", dst, ','), 3);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(CpyStrSpl("abc", dst, ','), 3);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(CpyStrSpl(",x", dst, ','), 0);
    EXPECT_STREQ(dst, "");
    const std::string longText(2000, 'x');
    EXPECT_EQ(CpyStrSpl(longText.c_str(), dst, ','), NETUTIL_TEXT_LIMIT);
    EXPECT_EQ(std::strlen(dst), size_t{NETUTIL_TEXT_LIMIT});
}

TEST(GetString, WalksTokens) {
    char token[NETUTIL_TOKEN_LIMIT + 1];
    const char* text = "1.2.3.4";
    const char* next = GetString(text, token, '.');
    EXPECT_STREQ(token, "1");
    EXPECT_STREQ(next, "2.3.4");
    next = GetString("4", token, '\0');
    EXPECT_STREQ(token, "4");
    EXPECT_EQ(next, nullptr);
    next = GetString("3", token, '.');
    EXPECT_STREQ(token, "3");
    EXPECT_EQ(next, nullptr);
    next = GetString(".x", token, '.');
    EXPECT_STREQ(token, "");
    EXPECT_STREQ(next, "x");
    EXPECT_EQ(GetString("", token, '.'), nullptr);
    EXPECT_STREQ(token, "");
}

TEST(GetString, SixteenCharacterTokens) {
    char token[NETUTIL_TOKEN_LIMIT + 1];
    // A 17th character is skipped.
    const char* text = "0123456789abcdefXtail";
    EXPECT_EQ(GetString(text, token, '.'), text + 17);
    EXPECT_STREQ(token, "0123456789abcdef");
    // A 17th character that is the separator is skipped too.
    text = "0123456789abcdef.tail";
    EXPECT_EQ(GetString(text, token, '.'), text + 17);
    // A source of exactly 16 characters ends there: no position past its terminator.
    EXPECT_EQ(GetString("0123456789abcdef", token, '.'), nullptr);
    EXPECT_STREQ(token, "0123456789abcdef");
}

TEST(LineEnds, RemoveStopsAtTheTerminator) {
    TextBuffer line("line\r\nmore");
    EXPECT_EQ(RemoveCrLf(line.data()), 4);
    EXPECT_EQ(line.text(), "line");

    TextBuffer lf("ab\ncd");
    EXPECT_EQ(RemoveLf(lf.data()), 2);
    EXPECT_EQ(lf.text(), "ab");

    // An LF after the terminator belongs to no text.
    TextBuffer stale("abc");
    stale.data()[4] = '\n';
    EXPECT_EQ(RemoveLf(stale.data()), NETUTIL_TEXT_LIMIT);
    EXPECT_EQ(stale.data()[4], '\n');
    EXPECT_EQ(RemoveCrLf(stale.data()), NETUTIL_TEXT_LIMIT);

    char small[4] = "abc";  // no bytes beyond its terminator are read
    EXPECT_EQ(RemoveLf(small), NETUTIL_TEXT_LIMIT);
}

TEST(LineEnds, AddAppendsAtTheTerminator) {
    TextBuffer a("abc");
    EXPECT_EQ(AddLf(a.data()), 3);
    EXPECT_EQ(a.text(), "abc\n");
    EXPECT_EQ(AddCrLf(a.data()), 4);
    EXPECT_EQ(a.text(), "abc\n\r\n");
    EXPECT_EQ(AddCode(a.data(), ','), 6);
    EXPECT_EQ(a.text(), "abc\n\r\n,");
}

TEST(LineEnds, AddNeverWritesPastTheBuffer) {
    using Append = int (*)(char*);
    const struct {
        Append append;
        const char* added;
    } appends[] = {
        {AddLf, "\n"},
        {AddCrLf, "\r\n"},
        {[](char* buf) { return AddCode(buf, ';'); }, ";"},
    };
    for (const auto& a : appends) {
        const int count = static_cast<int>(std::strlen(a.added));
        for (int length : {1021, 1022, 1023, 1024}) {
            TextBuffer full(std::string(length, 'x'));
            const int at = a.append(full.data());
            EXPECT_TRUE(full.guardIntact()) << length;
            // The text is cut only as far as the added characters need.
            EXPECT_EQ(at, std::min(length, NETUTIL_TEXT_LIMIT - count)) << length;
            EXPECT_EQ(full.text(), std::string(at, 'x') + a.added) << length;
        }
    }
    // No terminator within the limit at all.
    TextBuffer unterminated("");
    std::memset(unterminated.data(), 'y', NETUTIL_TEXT_BUFFER);
    EXPECT_EQ(AddCrLf(unterminated.data()), NETUTIL_TEXT_LIMIT - 2);
    EXPECT_TRUE(unterminated.guardIntact());
    EXPECT_EQ(unterminated.data()[NETUTIL_TEXT_LIMIT], '\0');
}

TEST(TextChecks, SizesInputsAndDigits) {
    EXPECT_EQ(StrSize("hello"), 5);
    EXPECT_EQ(StrSize(""), 0);
    const std::string longText(1500, 'z');
    EXPECT_EQ(StrSize(longText.c_str()), NETUTIL_TEXT_LIMIT);

    const struct {
        const char* text;
        int expected;
    } inputs[] = {{"", 0}, {"-", 0}, {" ", 0}, {"a", 1}, {"7", 1}, {"--", 1}, {"ab", 1}};
    for (const auto& c : inputs)
        EXPECT_EQ(CheckInput(c.text), c.expected) << c.text;

    EXPECT_EQ(IsDigitStr("0123456789"), 1);
    EXPECT_EQ(IsDigitStr(""), 1);
    EXPECT_EQ(IsDigitStr("12a"), 0);
    EXPECT_EQ(IsDigitStr("-1"), 0);
    EXPECT_EQ(IsXdigitStr("09afAF"), 1);
    EXPECT_EQ(IsXdigitStr(""), 1);
    EXPECT_EQ(IsXdigitStr("0g"), 0);
    EXPECT_EQ(IsDigitStr(std::string(1024, '5').c_str()), 1);
    EXPECT_EQ(IsDigitStr(std::string(1025, '5').c_str()), 0);
    EXPECT_EQ(IsXdigitStr(std::string(1025, 'e').c_str()), 0);
}

TEST(FixedWidth, LeftAndRight) {
    char buf[NETUTIL_TEXT_BUFFER];
    const struct {
        const char* text;
        int width;
        const char* left;
        const char* right;
    } cases[] = {
        {"abc", 5, "abc  ", "  abc"}, {"abc", 2, "ab", "abc"}, {"abc", 3, "abc", "abc"},
        {"42", 5, "42   ", "   42"},  {"", 3, "   ", "   "},   {"abc", 0, "", ""},
        {"abc", -4, "", ""},
    };
    for (const auto& c : cases) {
        std::strcpy(buf, c.text);
        FrmFixStrLeft(buf, c.width);
        EXPECT_STREQ(buf, c.left) << c.text << " " << c.width;
        std::strcpy(buf, c.text);
        FrmFixStrRight(buf, c.width);
        EXPECT_STREQ(buf, c.right) << c.text << " " << c.width;
    }
    TextBuffer wide("x");
    FrmFixStrLeft(wide.data(), 5000);
    EXPECT_TRUE(wide.guardIntact());
    EXPECT_EQ(wide.text().size(), size_t{NETUTIL_TEXT_LIMIT});
    TextBuffer wideRight("x");
    FrmFixStrRight(wideRight.data(), 5000);
    EXPECT_TRUE(wideRight.guardIntact());
    EXPECT_EQ(wideRight.text(), std::string(NETUTIL_TEXT_LIMIT - 1, ' ') + "x");
}

}  // namespace
