#include "netutil/address_text.h"

#include <cstring>

#include "netutil/text.h"
#include "text_scan.h"

namespace {

constexpr int kIp4TextLimit = 16;  // this many characters or more is never an address
constexpr int kIp4Parts = 4;
constexpr int kIp6TextLimit = 40;
constexpr int kIp6Groups = 8;
constexpr int kIp6GroupDigits = 4;

bool IsIp4Part(const char* part) {
    const int length = netutil_text::BoundedLength(part, NETUTIL_TOKEN_LIMIT);
    if (length < 1 || length > 3)
        return false;
    int value = 0;
    for (int i = 0; i < length; ++i) {
        if (!netutil_text::IsAsciiDigit(part[i]))
            return false;
        value = value * 10 + (part[i] - '0');
    }
    return value < 256;
}

// End of the group that starts at p: the next ':' or the end of the text.
const char* GroupEnd(const char* p) {
    while (*p != '\0' && *p != ':')
        ++p;
    return p;
}

bool IsIp6Group(const char* begin, const char* end) {
    if (end - begin > kIp6GroupDigits)
        return false;
    for (const char* p = begin; p != end; ++p) {
        if (!netutil_text::IsAsciiHexDigit(*p))
            return false;
    }
    return true;
}

// The leading hex digits of a group; a value wider than a group keeps its low 16 bits.
uint16_t GroupValue(const char* begin, const char* end) {
    unsigned value = 0;
    for (const char* p = begin; p != end && netutil_text::IsAsciiHexDigit(*p); ++p) {
        const char c = *p;
        const unsigned digit =
            netutil_text::IsAsciiDigit(c) ? c - '0' : netutil_text::ToAsciiUpper(c) - 'A' + 10;
        value = (value << 4 | digit) & 0xFFFF;
    }
    return static_cast<uint16_t>(value);
}

void PutGroup(uint8_t* out, int k, uint16_t value) {
    out[2 * k] = static_cast<uint8_t>(value >> 8);
    out[2 * k + 1] = static_cast<uint8_t>(value);
}

}  // namespace

int CheckIpAddress(const char* text) {
    if (!text || netutil_text::BoundedLength(text, kIp4TextLimit) >= kIp4TextLimit)
        return 0;
    char part[NETUTIL_TOKEN_LIMIT + 1];
    const char* next = text;
    for (int k = 0; k < kIp4Parts; ++k) {
        if (!next)
            return 0;  // the text ended before the fourth part
        next = GetString(next, part, k < kIp4Parts - 1 ? '.' : '\0');
        if (!IsIp4Part(part))
            return 0;
    }
    return 1;
}

int CheckIp6Address(const char* text) {
    if (!text || netutil_text::BoundedLength(text, kIp6TextLimit) >= kIp6TextLimit)
        return 0;
    const char* p = text;
    for (int g = 0; g < kIp6Groups; ++g) {
        const char* end = g < kIp6Groups - 1 ? GroupEnd(p) : p + std::strlen(p);
        if (!IsIp6Group(p, end))
            return 0;
        if (*end == '\0')
            return 1;
        p = end + 1;
    }
    return 0;
}

int Cnv6SrtAddrToBin(const char* text, uint8_t* out) {
    if (!out)
        return 0;
    std::memset(out, 0, 16);
    if (!text)
        return 0;

    const char* p = text;
    bool compressed = false;
    uint16_t tail[kIp6Groups];
    int tailCount = 0;
    int step = 0;
    // A leading "::" is one compressed run taken in one step; as two empty groups it would
    // leave room for only six groups after it and drop the last.
    if (p[0] == ':' && p[1] == ':') {
        compressed = true;
        p += 2;
        step = 1;
    }
    for (; step < kIp6Groups && *p != '\0'; ++step) {
        if (*p == ':') {
            compressed = true;
            ++p;
            continue;
        }
        const char* end = GroupEnd(p);
        const uint16_t value = GroupValue(p, end);
        if (compressed) {
            tail[tailCount++] = value;
        } else {
            PutGroup(out, step, value);
        }
        if (*end == '\0')
            break;
        p = end + 1;
    }
    for (int i = 0; i < tailCount; ++i)
        PutGroup(out, kIp6Groups - tailCount + i, tail[i]);
    return 1;
}
