#include "core/format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace protodec {
namespace {

// Appends to a fixed buffer, dropping what does not fit (the terminator's byte is kept free).
class Output {
  public:
    Output(char* out, size_t size) : out_(out), end_(out + size - 1), at_(out) {}

    void put(char c) {
        if (at_ < end_)
            *at_++ = c;
    }
    void put(const char* s, size_t n) {
        const size_t room = static_cast<size_t>(end_ - at_);
        if (n > room)
            n = room;
        std::memcpy(at_, s, n);
        at_ += n;
    }
    void fill(char c, size_t n) {
        while (n-- && at_ < end_)
            *at_++ = c;
    }
    size_t finish() {
        *at_ = '\0';
        return static_cast<size_t>(at_ - out_);
    }

  private:
    char* out_;
    char* end_;
    char* at_;
};

struct Conversion {
    bool left = false;
    bool zero = false;
    size_t width = 0;
    int precision = -1;
};

enum class Length { None, Char, Short, Long, LongLong, Size, Max, Diff };

// Writes digits of `value` in `base` backwards from `end`; returns the first digit.
char* digits(char* end, uint64_t value, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        *--end = set[value % base];
        value /= base;
    } while (value);
    return end;
}

void putPadded(Output& out, const Conversion& conv, const char* body, size_t length,
               const char* sign, size_t zeros) {
    const size_t signLength = std::strlen(sign);
    const size_t total = signLength + zeros + length;
    const size_t pad = conv.width > total ? conv.width - total : 0;
    if (!conv.left && !(conv.zero && conv.precision < 0))
        out.fill(' ', pad);
    out.put(sign, signLength);
    if (!conv.left && conv.zero && conv.precision < 0)
        out.fill('0', pad);
    out.fill('0', zeros);
    out.put(body, length);
    if (conv.left)
        out.fill(' ', pad);
}

void putInteger(Output& out, const Conversion& conv, uint64_t magnitude, bool negative,
                unsigned base, bool upper) {
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* first =
        (magnitude == 0 && conv.precision == 0) ? end : digits(end, magnitude, base, upper);
    const auto length = static_cast<size_t>(end - first);
    const size_t zeros = conv.precision > 0 && static_cast<size_t>(conv.precision) > length
                             ? conv.precision - length
                             : 0;
    putPadded(out, conv, first, length, negative ? "-" : "", zeros);
}

int64_t signedArg(va_list& args, Length length) {
    switch (length) {
        case Length::Char:
            return static_cast<signed char>(va_arg(args, int));
        case Length::Short:
            return static_cast<short>(va_arg(args, int));
        case Length::Long:
            return va_arg(args, long);
        case Length::LongLong:
            return va_arg(args, long long);
        case Length::Size:
            return static_cast<int64_t>(va_arg(args, size_t));
        case Length::Max:
            return va_arg(args, intmax_t);
        case Length::Diff:
            return va_arg(args, ptrdiff_t);
        default:
            return va_arg(args, int);
    }
}

uint64_t unsignedArg(va_list& args, Length length) {
    switch (length) {
        case Length::Char:
            return static_cast<unsigned char>(va_arg(args, unsigned));
        case Length::Short:
            return static_cast<unsigned short>(va_arg(args, unsigned));
        case Length::Long:
            return va_arg(args, unsigned long);
        case Length::LongLong:
            return va_arg(args, unsigned long long);
        case Length::Size:
            return va_arg(args, size_t);
        case Length::Max:
            return va_arg(args, uintmax_t);
        case Length::Diff:
            return static_cast<uint64_t>(va_arg(args, ptrdiff_t));
        default:
            return va_arg(args, unsigned);
    }
}

Length lengthOf(const char*& p) {
    switch (*p) {
        case 'h':
            if (*++p == 'h') {
                ++p;
                return Length::Char;
            }
            return Length::Short;
        case 'l':
            if (*++p == 'l') {
                ++p;
                return Length::LongLong;
            }
            return Length::Long;
        case 'z':
            ++p;
            return Length::Size;
        case 'j':
            ++p;
            return Length::Max;
        case 't':
            ++p;
            return Length::Diff;
        default:
            return Length::None;
    }
}

// Formats with the fast path; false (nothing usable written) when a conversion needs the C
// library.
bool formatFast(Output& out, const char* format, va_list& args) {
    for (const char* p = format; *p;) {
        if (*p != '%') {
            const char* literal = p;
            while (*p && *p != '%')
                ++p;
            out.put(literal, static_cast<size_t>(p - literal));
            continue;
        }
        ++p;
        if (*p == '%') {
            out.put('%');
            ++p;
            continue;
        }
        Conversion conv;
        for (;; ++p) {
            if (*p == '-')
                conv.left = true;
            else if (*p == '0')
                conv.zero = true;
            else
                break;
        }
        while (*p >= '0' && *p <= '9')
            conv.width = conv.width * 10 + static_cast<size_t>(*p++ - '0');
        if (*p == '.') {
            ++p;
            conv.precision = 0;
            while (*p >= '0' && *p <= '9')
                conv.precision = conv.precision * 10 + (*p++ - '0');
        }
        const Length length = lengthOf(p);
        switch (*p++) {
            case 'd':
            case 'i': {
                const int64_t value = signedArg(args, length);
                const uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1
                                                     : static_cast<uint64_t>(value);
                putInteger(out, conv, magnitude, value < 0, 10, false);
                break;
            }
            case 'u':
                putInteger(out, conv, unsignedArg(args, length), false, 10, false);
                break;
            case 'x':
                putInteger(out, conv, unsignedArg(args, length), false, 16, false);
                break;
            case 'X':
                putInteger(out, conv, unsignedArg(args, length), false, 16, true);
                break;
            case 'c': {
                if (length != Length::None || conv.zero)
                    return false;
                const char c = static_cast<char>(va_arg(args, int));
                putPadded(out, conv, &c, 1, "", 0);
                break;
            }
            case 's': {
                if (length != Length::None || conv.zero)
                    return false;
                const char* s = va_arg(args, const char*);
                if (!s)
                    return false;
                size_t n = 0;
                while ((conv.precision < 0 || n < static_cast<size_t>(conv.precision)) && s[n])
                    ++n;
                Conversion plain = conv;
                plain.precision = -1;
                putPadded(out, plain, s, n, "", 0);
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

size_t FormatText(char* out, size_t size, const char* format, va_list args) {
    va_list fast;
    va_copy(fast, args);
    Output output(out, size);
    const bool done = formatFast(output, format, fast);
    va_end(fast);
    if (done)
        return output.finish();
    const int written = std::vsnprintf(out, size, format, args);
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}

size_t FormatTo(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t written = FormatText(out, size, format, args);
    va_end(args);
    return written;
}

}  // namespace protodec
