#include "netutil/text.h"

#include <cstring>

#include "text_scan.h"

using netutil_text::BoundedLength;

namespace {

// Local rather than std::min, whose out-of-line copies would join the exports.
int Smaller(int a, int b) {
    return a < b ? a : b;
}

// Index of the first `wanted` before the terminator within the limit, or the limit.
int CutAtFirst(char* buf, char wanted) {
    if (!buf)
        return NETUTIL_TEXT_LIMIT;
    for (int i = 0; i < NETUTIL_TEXT_LIMIT && buf[i] != '\0'; ++i) {
        if (buf[i] == wanted) {
            buf[i] = '\0';
            return i;
        }
    }
    return NETUTIL_TEXT_LIMIT;
}

// Appends `count` characters at the terminator. The caller's buffer holds NETUTIL_TEXT_BUFFER
// bytes, so a text too long to take them is cut first: the line end is kept and the result
// plus count stays the new length.
int AppendAtEnd(char* buf, const char* chars, int count) {
    if (!buf)
        return 0;
    const int at = Smaller(BoundedLength(buf), NETUTIL_TEXT_LIMIT - count);
    std::memcpy(buf + at, chars, count);
    buf[at + count] = '\0';
    return at;
}

template <typename IsWanted>
int AllCharactersAre(const char* s, IsWanted isWanted) {
    if (!s)
        return 0;
    for (int i = 0; i <= NETUTIL_TEXT_LIMIT; ++i) {
        if (s[i] == '\0')
            return 1;
        if (i == NETUTIL_TEXT_LIMIT || !isWanted(s[i]))
            return 0;
    }
    return 0;
}

}  // namespace

int CpyStrSpl(const char* src, char* dst, char sep) {
    if (!dst)
        return 0;
    int n = 0;
    if (src) {
        while (n < NETUTIL_TEXT_LIMIT && src[n] != '\0' && src[n] != sep) {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = '\0';
    return n;
}

const char* GetString(const char* src, char* dst, char sep) {
    if (!dst)
        return nullptr;
    dst[0] = '\0';
    if (!src)
        return nullptr;
    for (int i = 0;; ++i) {
        const char c = src[i];
        // The terminator is tested first, so a token that ends the text gives NULL even with
        // sep 0, and a full token followed by the terminator never steps past it.
        if (c == '\0') {
            dst[i] = '\0';
            return nullptr;
        }
        if (c == sep) {
            dst[i] = '\0';
            return src + i + 1;
        }
        if (i == NETUTIL_TOKEN_LIMIT) {
            dst[i] = '\0';
            return src + i + 1;
        }
        dst[i] = c;
    }
}

int RemoveLf(char* buf) {
    return CutAtFirst(buf, '\n');
}

int RemoveCrLf(char* buf) {
    return CutAtFirst(buf, '\r');
}

int AddLf(char* buf) {
    return AppendAtEnd(buf, "\n", 1);
}

int AddCrLf(char* buf) {
    return AppendAtEnd(buf, "\r\n", 2);
}

int AddCode(char* buf, char c) {
    return AppendAtEnd(buf, &c, 1);
}

int StrSize(const char* s) {
    return s ? BoundedLength(s) : 0;
}

int CheckInput(const char* s) {
    if (!s || s[0] == '\0')
        return 0;
    if (s[1] == '\0' && !netutil_text::IsAsciiLetter(s[0]) && !netutil_text::IsAsciiDigit(s[0])) {
        return 0;
    }
    return 1;
}

int IsDigitStr(const char* s) {
    return AllCharactersAre(s, netutil_text::IsAsciiDigit);
}

int IsXdigitStr(const char* s) {
    return AllCharactersAre(s, netutil_text::IsAsciiHexDigit);
}

void FrmFixStrLeft(char* buf, int width) {
    if (!buf)
        return;
    if (width < 1) {
        buf[0] = '\0';
        return;
    }
    width = Smaller(width, NETUTIL_TEXT_LIMIT);
    const int length = BoundedLength(buf, width);
    std::memset(buf + length, ' ', width - length);
    buf[width] = '\0';
}

void FrmFixStrRight(char* buf, int width) {
    if (!buf)
        return;
    if (width < 1) {
        buf[0] = '\0';
        return;
    }
    width = Smaller(width, NETUTIL_TEXT_LIMIT);
    const int length = BoundedLength(buf);
    // A count wider than its column stays whole: cutting digits would show a wrong number.
    if (length >= width)
        return;
    std::memmove(buf + (width - length), buf, length);
    std::memset(buf, ' ', width - length);
    buf[width] = '\0';
}
