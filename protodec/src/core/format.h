#pragma once

// printf formatting for the line texts, with the result of vsnprintf but without its cost.
//
// A literal format is parsed while compiling (LineFormat): the conversions the decoders use
// (%d %i %u %x %X %c %s %% with '-' and '0' flags, width, precision and the hh h l ll z j t
// lengths) become pieces that are appended straight into the text, and the arguments are
// checked against them as printf's format checking would. A format chosen at run time (from a
// table, or `a ? "..." : "..."`) is parsed when used; a choice between two literals of the
// same length is still an array, so it needs a `const char*` of its own. Any other conversion
// (floating point, '#', '+', ' ', '*', ...) and a null %s text go to vsnprintf for the whole
// text.

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace protodec {

// As vsnprintf(out, size, format, args), for size > 0; returns the length written.
size_t FormatText(char* out, size_t size, const char* format, va_list args);
// As snprintf, with the format parsed now.
size_t FormatRuntime(char* out, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

namespace format_pieces {

enum class Conversion : uint8_t { Signed, Unsigned, Hex, HexUpper, Char, String };
enum class Length : uint8_t { None, Char, Short, Long, LongLong, Size, Max, Diff };

// A run of the format's own text, with "%%" in it when `escaped`.
struct Literal {
    uint16_t at = 0;
    uint16_t length = 0;
    bool escaped = false;
    // The format holds at least kWideCopy bytes from `at` on, so a short run may be copied in
    // one move of that many.
    bool wide = false;
};
inline constexpr size_t kWideCopy = 16;

// The common conversions, each with a short way of its own: %u, %x/%X with or without a
// precision, %s; any other is General.
enum class Shape : uint8_t { General, Decimal, HexDigits, Text };

// One conversion and the text in front of it.
struct Piece {
    Literal before;
    uint16_t width = 0;
    int16_t precision = -1;
    Conversion conversion = Conversion::Unsigned;
    Length length = Length::None;
    bool left = false;
    bool zero = false;
    Shape shape = Shape::General;
};

// An argument as the conversion takes it: an integer's value (sign-extended when its type is
// signed) or a text.
union Argument {
    uint64_t bits;
    const char* text;
};

// Writes the pieces and the tail into out[0..size) (size > 0), cut and terminated as
// vsnprintf would; returns the length, or SIZE_MAX when a %s text is null. Bytes behind the
// terminator, inside the buffer, may change.
size_t Write(char* out, size_t size, const char* format, const Piece* pieces, size_t count,
             const Literal& tail, const Argument* arguments);

constexpr Length ParseLength(const char* f, size_t& p) {
    switch (f[p]) {
        case 'h':
            if (f[++p] != 'h')
                return Length::Short;
            ++p;
            return Length::Char;
        case 'l':
            if (f[++p] != 'l')
                return Length::Long;
            ++p;
            return Length::LongLong;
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

constexpr Shape ShapeOf(const Piece& piece) {
    if (piece.width != 0 || piece.length != Length::None)
        return Shape::General;
    switch (piece.conversion) {
        case Conversion::Unsigned:
            return piece.precision < 0 ? Shape::Decimal : Shape::General;
        case Conversion::Hex:
        case Conversion::HexUpper:
            return piece.precision != 0 ? Shape::HexDigits : Shape::General;
        case Conversion::String:
            return piece.precision < 0 ? Shape::Text : Shape::General;
        default:
            return Shape::General;
    }
}

constexpr bool ParseConversion(const char* f, size_t& p, Piece& piece);

// Flags, width, precision, length and conversion of the NUL-terminated f from f[p] (behind
// its '%'); false for one the pieces do not cover.
constexpr bool ParsePiece(const char* f, size_t& p, Piece& piece) {
    if (!ParseConversion(f, p, piece))
        return false;
    piece.shape = ShapeOf(piece);
    return true;
}

constexpr bool ParseConversion(const char* f, size_t& p, Piece& piece) {
    for (;; ++p) {
        if (f[p] == '-')
            piece.left = true;
        else if (f[p] == '0')
            piece.zero = true;
        else
            break;
    }
    constexpr int kMostDigits = 10000;
    int width = 0;
    while (f[p] >= '0' && f[p] <= '9' && width < kMostDigits)
        width = width * 10 + (f[p++] - '0');
    int precision = -1;
    if (f[p] == '.') {
        ++p;
        precision = 0;
        while (f[p] >= '0' && f[p] <= '9' && precision < kMostDigits)
            precision = precision * 10 + (f[p++] - '0');
    }
    if (width >= kMostDigits || precision >= kMostDigits)
        return false;
    piece.width = static_cast<uint16_t>(width);
    piece.precision = static_cast<int16_t>(precision);
    piece.length = ParseLength(f, p);
    const bool plain = piece.length == Length::None && !piece.zero;
    switch (f[p] ? f[p++] : '\0') {
        case 'd':
        case 'i':
            piece.conversion = Conversion::Signed;
            return true;
        case 'u':
            piece.conversion = Conversion::Unsigned;
            return true;
        case 'x':
            piece.conversion = Conversion::Hex;
            return true;
        case 'X':
            piece.conversion = Conversion::HexUpper;
            return true;
        case 'c':
            piece.conversion = Conversion::Char;
            return plain;
        case 's':
            piece.conversion = Conversion::String;
            return plain;
        default:
            return false;
    }
}

// Reached only while compiling, where it stops the build: the format and its arguments do
// not agree.
void FormatMismatch(const char* why);

template <typename T>
using Plain = std::remove_cvref_t<std::decay_t<T>>;

template <typename T>
inline constexpr bool kIsText =
    std::is_same_v<Plain<T>, const char*> || std::is_same_v<Plain<T>, char*>;

template <typename T>
inline constexpr bool kIsInteger = std::is_integral_v<Plain<T>> || std::is_enum_v<Plain<T>>;

template <typename T>
constexpr size_t integerSize() {
    if constexpr (std::is_enum_v<Plain<T>>)
        return sizeof(std::underlying_type_t<Plain<T>>);
    else
        return sizeof(Plain<T>);
}

// An argument fits its conversion as printf's format checking demands: a text for %s; for
// the others an integer no wider than int (it is promoted), or a 64-bit one for the l, ll, z,
// j and t lengths.
template <typename T>
constexpr void check(const Piece& piece) {
    if (piece.conversion == Conversion::String) {
        if (!kIsText<T>)
            FormatMismatch("%s takes a text");
        return;
    }
    if constexpr (kIsInteger<T>) {
        if (piece.length >= Length::Long ? integerSize<T>() != sizeof(long long)
                                         : integerSize<T>() > sizeof(int))
            FormatMismatch("an integer of another width than its conversion");
    } else {
        FormatMismatch("an integer conversion takes an integer");
    }
}

template <typename T>
Argument argument(const T& value) {
    Argument a;
    if constexpr (kIsText<T>) {
        a.text = value;
    } else if constexpr (std::is_enum_v<Plain<T>>) {
        a.bits = static_cast<uint64_t>(
            static_cast<int64_t>(static_cast<std::underlying_type_t<Plain<T>>>(value)));
    } else if constexpr (!std::is_integral_v<Plain<T>>) {
        a.bits = 0;
    } else if constexpr (std::is_signed_v<Plain<T>>) {
        a.bits = static_cast<uint64_t>(static_cast<int64_t>(value));
    } else {
        a.bits = static_cast<uint64_t>(value);
    }
    return a;
}

// As printf hands them on: a narrower integer as int, an enum as its value.
template <typename T>
auto promoted(const T& value) {
    if constexpr (std::is_enum_v<Plain<T>>)
        return +static_cast<std::underlying_type_t<Plain<T>>>(value);
    else if constexpr (std::is_integral_v<Plain<T>>)
        return +value;
    else
        return value;
}

template <typename... Args, size_t... I>
constexpr void checkAll(const Piece* pieces, std::index_sequence<I...>) {
    (check<Args>(pieces[I]), ...);
}

template <typename Pointer>
inline constexpr bool kIsRuntimeFormat =
    std::is_same_v<std::remove_cvref_t<Pointer>, const char*> ||
    std::is_same_v<std::remove_cvref_t<Pointer>, char*>;

// What a literal format becomes: one piece per argument and the text behind the last; not
// parsed when it holds a conversion the pieces do not cover.
template <size_t Count>
struct ParsedFormat {
    bool parsed = true;
    std::array<Piece, Count> pieces{};
    Literal tail{};
};

template <typename... Args>
consteval ParsedFormat<sizeof...(Args)> ParseFormat(const char* f, size_t size) {
    ParsedFormat<sizeof...(Args)> out;
    size_t count = 0;
    size_t p = 0;
    for (;;) {
        Literal literal{static_cast<uint16_t>(p), 0, false};
        while (f[p] && !(f[p] == '%' && f[p + 1] != '%')) {
            literal.escaped = literal.escaped || f[p] == '%';
            p += f[p] == '%' ? 2 : 1;
        }
        if (p > UINT16_MAX)
            return {false};
        literal.length = static_cast<uint16_t>(p - literal.at);
        literal.wide = literal.at + kWideCopy <= size;
        if (!f[p]) {
            out.tail = literal;
            break;
        }
        ++p;
        Piece piece;
        piece.before = literal;
        if (!ParsePiece(f, p, piece))
            return {false};
        if (count == sizeof...(Args))
            FormatMismatch("more conversions than arguments");
        out.pieces[count++] = piece;
    }
    if (count != sizeof...(Args))
        FormatMismatch("more arguments than conversions");
    checkAll<Args...>(out.pieces.data(), std::index_sequence_for<Args...>{});
    return out;
}

}  // namespace format_pieces

// A printf format for the arguments Args. From a literal it is parsed while compiling and its
// arguments checked; from a text chosen at run time it is kept as it is.
template <typename... Args>
class LineFormat {
  public:
    template <size_t N>
    consteval LineFormat(const char (&format)[N])
        : text_(format), format_(format_pieces::ParseFormat<Args...>(format, N)) {}
    // A format picked at run time: parsed when used.
    template <typename Pointer, std::enable_if_t<format_pieces::kIsRuntimeFormat<Pointer>, int> = 0>
    LineFormat(Pointer&& format) : text_(format), format_{false} {}

    const char* text() const { return text_; }
    bool parsed() const { return format_.parsed; }
    const format_pieces::Piece* pieces() const { return format_.pieces.data(); }
    const format_pieces::Literal& tail() const { return format_.tail; }

  private:
    const char* text_;
    format_pieces::ParsedFormat<sizeof...(Args)> format_;
};

// The format type of a call: deduced from the arguments, not from the format.
template <typename... Args>
using FormatString = LineFormat<std::type_identity_t<Args>...>;

// As snprintf(out, size, format, args...), for size > 0; returns the length written.
template <typename... Args>
size_t FormatTo(char* out, size_t size, FormatString<Args...> format, Args... args) {
    static_assert(((format_pieces::kIsText<Args> || format_pieces::kIsInteger<Args> ||
                    std::is_floating_point_v<Args> || std::is_pointer_v<Args>)&&...),
                  "printf takes numbers and texts");
    if (format.parsed()) {
        const format_pieces::Argument arguments[sizeof...(Args) + 1] = {
            format_pieces::argument(args)...};
        const size_t written = format_pieces::Write(out, size, format.text(), format.pieces(),
                                                    sizeof...(Args), format.tail(), arguments);
        if (written != SIZE_MAX)
            return written;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    return FormatRuntime(out, size, format.text(), format_pieces::promoted(args)...);
#pragma GCC diagnostic pop
}

}  // namespace protodec
