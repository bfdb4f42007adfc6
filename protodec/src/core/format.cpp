#include "core/format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace protodec {
namespace format_pieces {
namespace {

// Copies n bytes with a few fixed-size moves when n is small: most runs are a few characters,
// for which a call to memcpy costs more than the copy.
inline void copyBytes(char* to, const char* from, size_t n) {
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(to, from, n);
            return;
        }
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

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
        copyBytes(at_, s, n);
        at_ += n;
    }
    // A run of which kWideCopy bytes may be read: one move when it is short and fits.
    void putWide(const char* s, size_t n) {
        if (n <= kWideCopy && static_cast<size_t>(end_ - at_) >= kWideCopy) {
            std::memcpy(at_, s, kWideCopy);
            at_ += n;
            return;
        }
        put(s, n);
    }
    // Up to `most` characters of the NUL-terminated `s`.
    void putText(const char* s, size_t most) {
        const size_t room = static_cast<size_t>(end_ - at_);
        const size_t n = strnlen(s, most < room ? most : room);
        copyBytes(at_, s, n);
        at_ += n;
    }
    void fill(char c, size_t n) {
        const size_t room = static_cast<size_t>(end_ - at_);
        if (n > room)
            n = room;
        std::memset(at_, c, n);
        at_ += n;
    }
    // Where the next n characters go when they all fit, else nullptr.
    char* room(size_t n) const { return static_cast<size_t>(end_ - at_) >= n ? at_ : nullptr; }
    void advance(size_t n) { at_ += n; }
    size_t finish() {
        *at_ = '\0';
        return static_cast<size_t>(at_ - out_);
    }

  private:
    char* out_;
    char* end_;
    char* at_;
};

void putLiteral(Output& out, const char* format, const Literal& literal) {
    const char* p = format + literal.at;
    if (!literal.escaped) {
        if (literal.wide)
            out.putWide(p, literal.length);
        else
            out.put(p, literal.length);
        return;
    }
    for (const char* end = p + literal.length; p < end; ++p) {
        out.put(*p);
        if (*p == '%')
            ++p;
    }
}

void putPadded(Output& out, const Piece& piece, const char* body, size_t length, bool negative,
               size_t zeros) {
    const size_t total = (negative ? 1 : 0) + zeros + length;
    const size_t pad = piece.width > total ? piece.width - total : 0;
    const bool zeroPad = !piece.left && piece.zero && piece.precision < 0;
    if (!piece.left && !zeroPad)
        out.fill(' ', pad);
    if (negative)
        out.put('-');
    if (zeroPad)
        out.fill('0', pad);
    out.fill('0', zeros);
    out.put(body, length);
    if (piece.left)
        out.fill(' ', pad);
}

// The value printf reads for the conversion's length, as a magnitude and a sign.
uint64_t magnitudeOf(const Piece& piece, uint64_t bits, bool& negative) {
    negative = false;
    if (piece.conversion != Conversion::Signed) {
        switch (piece.length) {
            case Length::None:
                return static_cast<unsigned>(bits);
            case Length::Char:
                return static_cast<unsigned char>(bits);
            case Length::Short:
                return static_cast<unsigned short>(bits);
            default:
                return bits;
        }
    }
    int64_t value;
    switch (piece.length) {
        case Length::None:
            value = static_cast<int>(bits);
            break;
        case Length::Char:
            value = static_cast<signed char>(bits);
            break;
        case Length::Short:
            value = static_cast<short>(bits);
            break;
        default:
            value = static_cast<int64_t>(bits);
            break;
    }
    negative = value < 0;
    return negative ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
}

// Writes the digits of `value` backwards from `end`; returns the first digit.
char* decimalDigits(char* end, uint64_t value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    while (value >= 100) {
        const auto pair = static_cast<size_t>(value % 100) * 2;
        value /= 100;
        *--end = kPairs[pair + 1];
        *--end = kPairs[pair];
    }
    if (value >= 10) {
        const auto pair = static_cast<size_t>(value) * 2;
        *--end = kPairs[pair + 1];
        *--end = kPairs[pair];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

struct HexPairs {
    char digits[256][2];
};

constexpr HexPairs hexPairs(const char* set) {
    HexPairs pairs{};
    for (int i = 0; i < 256; ++i) {
        pairs.digits[i][0] = set[i >> 4];
        pairs.digits[i][1] = set[i & 0xF];
    }
    return pairs;
}

constexpr HexPairs kUpperPairs = hexPairs("0123456789ABCDEF");
constexpr HexPairs kLowerPairs = hexPairs("0123456789abcdef");

char* hexDigits(char* end, uint64_t value, bool upper) {
    const HexPairs& pairs = upper ? kUpperPairs : kLowerPairs;
    while (value > 0xFF) {
        end -= 2;
        std::memcpy(end, pairs.digits[value & 0xFF], 2);
        value >>= 8;
    }
    if (value > 0xF) {
        end -= 2;
        std::memcpy(end, pairs.digits[value], 2);
    } else {
        *--end = pairs.digits[value][1];
    }
    return end;
}

size_t decimalLength(uint64_t value) {
    static constexpr uint64_t kPowers[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000,
                                           1000000000000000000,
                                           10000000000000000000u};
    // log10 from log2: 1233 / 4096 is just above log10(2).
    const auto bits = static_cast<size_t>(64 - __builtin_clzll(value | 1));
    const size_t guess = bits * 1233 >> 12;
    return guess + ((value | 1) >= kPowers[guess] ? 1 : 0);
}

size_t hexLength(uint64_t value) {
    return value ? (67 - static_cast<size_t>(__builtin_clzll(value))) / 4 : 1;
}

// Digits of a value, with zeros in front up to `precision`, in place; false when they might
// not fit (then the general way cuts them).
[[gnu::always_inline]] inline bool putDigits(Output& out, uint64_t value, int precision, bool hex,
                                             bool upper) {
    const size_t length = hex ? hexLength(value) : decimalLength(value);
    const size_t shown = std::max(length, static_cast<size_t>(std::max(precision, 0)));
    char* at = out.room(shown);
    if (!at)
        return false;
    if (shown > length) {
        // The zeros in one move where the text has room for it; the digits go over its end.
        if (shown <= kWideCopy && out.room(kWideCopy))
            std::memcpy(at, "0000000000000000", kWideCopy);
        else
            std::memset(at, '0', shown - length);
    }
    if (hex)
        hexDigits(at + shown, value, upper);
    else
        decimalDigits(at + shown, value);
    out.advance(shown);
    return true;
}

void putInteger(Output& out, const Piece& piece, uint64_t bits) {
    bool negative;
    const uint64_t magnitude = magnitudeOf(piece, bits, negative);
    const bool hex =
        piece.conversion == Conversion::Hex || piece.conversion == Conversion::HexUpper;
    const bool upper = piece.conversion == Conversion::HexUpper;
    if (piece.width == 0 && !negative && (magnitude != 0 || piece.precision != 0) &&
        putDigits(out, magnitude, piece.precision, hex, upper))
        return;
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* first = end;
    if (magnitude != 0 || piece.precision != 0)
        first = hex ? hexDigits(end, magnitude, upper) : decimalDigits(end, magnitude);
    const auto length = static_cast<size_t>(end - first);
    const size_t zeros = piece.precision > 0 && static_cast<size_t>(piece.precision) > length
                             ? static_cast<size_t>(piece.precision) - length
                             : 0;
    putPadded(out, piece, first, length, negative, zeros);
}

void putString(Output& out, const Piece& piece, const char* text) {
    const size_t most = piece.precision < 0 ? SIZE_MAX : static_cast<size_t>(piece.precision);
    if (piece.width == 0) {
        out.putText(text, most);
        return;
    }
    const size_t length = strnlen(text, most);
    Piece plain = piece;
    plain.precision = -1;
    putPadded(out, plain, text, length, false, 0);
}

// False when a %s text is null: vsnprintf's text for it is left to vsnprintf.
bool putArgument(Output& out, const Piece& piece, const Argument& argument) {
    switch (piece.conversion) {
        case Conversion::String:
            if (!argument.text)
                return false;
            putString(out, piece, argument.text);
            return true;
        case Conversion::Char: {
            const char c = static_cast<char>(argument.bits);
            putPadded(out, piece, &c, 1, false, 0);
            return true;
        }
        default:
            putInteger(out, piece, argument.bits);
            return true;
    }
}

// The argument of an integer conversion, taken as printf takes it.
uint64_t integerArg(va_list& args, const Piece& piece) {
    const bool isSigned = piece.conversion == Conversion::Signed;
    switch (piece.length) {
        case Length::Char:
        case Length::Short:
        case Length::None:
            return isSigned ? static_cast<uint64_t>(static_cast<int64_t>(va_arg(args, int)))
                            : va_arg(args, unsigned);
        case Length::Long:
            return va_arg(args, unsigned long);
        case Length::LongLong:
            return va_arg(args, unsigned long long);
        case Length::Size:
            return va_arg(args, size_t);
        case Length::Max:
            return va_arg(args, uintmax_t);
        default:
            return static_cast<uint64_t>(va_arg(args, ptrdiff_t));
    }
}

// Formats a format parsed now; false (nothing usable written) when a conversion needs the C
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
        Piece piece;
        size_t at = 0;
        const bool covered = ParsePiece(p, at, piece);
        p += at;
        if (!covered)
            return false;
        Argument argument;
        if (piece.conversion == Conversion::String)
            argument.text = va_arg(args, const char*);
        else
            argument.bits = integerArg(args, piece);
        if (!putArgument(out, piece, argument))
            return false;
    }
    return true;
}

}  // namespace

size_t Write(char* out, size_t size, const char* format, const Piece* pieces, size_t count,
             const Literal& tail, const Argument* arguments) {
    Output output(out, size);
    for (size_t i = 0; i < count; ++i) {
        const Piece& piece = pieces[i];
        putLiteral(output, format, piece.before);
        switch (piece.shape) {
            case Shape::Decimal:
                if (putDigits(output, static_cast<unsigned>(arguments[i].bits), 0, false, false))
                    continue;
                break;
            case Shape::HexDigits:
                if (putDigits(output, static_cast<unsigned>(arguments[i].bits), piece.precision,
                              true, piece.conversion == Conversion::HexUpper))
                    continue;
                break;
            case Shape::Text:
                if (!arguments[i].text)
                    return SIZE_MAX;
                output.putText(arguments[i].text, SIZE_MAX);
                continue;
            default:
                break;
        }
        if (!putArgument(output, piece, arguments[i]))
            return SIZE_MAX;
    }
    putLiteral(output, format, tail);
    return output.finish();
}

void FormatMismatch(const char*) {
    std::abort();
}

}  // namespace format_pieces

size_t FormatText(char* out, size_t size, const char* format, va_list args) {
    va_list fast;
    va_copy(fast, args);
    format_pieces::Output output(out, size);
    const bool done = format_pieces::formatFast(output, format, fast);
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

size_t FormatRuntime(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t written = FormatText(out, size, format, args);
    va_end(args);
    return written;
}

}  // namespace protodec
