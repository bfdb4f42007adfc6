#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/format.h"

// The cases below use odd formats on purpose, to compare both formatters on them.
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-overflow"
#pragma GCC diagnostic ignored "-Wformat-truncation"

namespace {

// Both formatters on the same arguments, into a buffer of `size` bytes.
struct Both {
    std::string fast, library;
};

Both format(size_t size, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
Both format(size_t size, const char* fmt, ...) {
    std::string fast(size, '\x7F'), library(size, '\x7F');
    va_list a, b;
    va_start(a, fmt);
    va_copy(b, a);
    const size_t n = protodec::FormatText(fast.data(), size, fmt, a);
    std::vsnprintf(library.data(), size, fmt, b);
    va_end(b);
    va_end(a);
    EXPECT_EQ(n, std::string(fast.c_str()).size()) << fmt;
    return {fast.c_str(), library.c_str()};
}

#define EXPECT_SAME(size, ...)                              \
    do {                                                    \
        const Both both = format(size, __VA_ARGS__);        \
        EXPECT_EQ(both.fast, both.library) << #__VA_ARGS__; \
    } while (0)

TEST(FormatTextTest, AgreesWithTheCLibrary) {
    EXPECT_SAME(129, "[Time] %.2u/%.2u/%u %.2u:%.2u:%.2u.%.3u", 1u, 2u, 1997u, 3u, 4u, 5u, 6u);
    EXPECT_SAME(129, "[ID] %u (0x%.4X) [x] %x %.8X", 0u, 0xABCDu, 0xbeefu, 0xFFFFFFFFu);
    EXPECT_SAME(129, "%d %i %d %.3d %5d %-5d| %05d %+d", -7, 0, INT32_MIN, -4, 42, 42, -42, 3);
    EXPECT_SAME(129, "%.0u|%.0d|%5.0u|%u", 0u, 0, 0u, 0u);
    EXPECT_SAME(129, "%hhu %hu %lu %llu %zu %zX %ju %td", 300, 70000, 4000000000ul,
                18446744073709551615ull, size_t{12}, size_t{255}, uintmax_t{9}, ptrdiff_t{-3});
    EXPECT_SAME(129, "%hhd %hd %ld %lld", 200, 40000, -5l, -6ll);
    EXPECT_SAME(129, "[%s] [%5s] [%-5s] [%.2s] [%8.3s] [%c] [%3c] [%-3c]", "ab", "ab", "ab",
                "abcdef", "abcdef", 'z', 'y', 'x');
    EXPECT_SAME(129, "%02X%02X %04X %8X %-8X| %08.3X", 0xAu, 0xBCu, 0x1u, 0x1Fu, 0x1Fu, 0x1Fu);
    EXPECT_SAME(129, "100%% %s %%", "sure");
    EXPECT_SAME(129, "%.2f %8.3f %#x %+u % d %*d %p", 1.25, 2.5, 17u, 5u, 6, 4, 7,
                static_cast<void*>(nullptr));
    EXPECT_SAME(129, "%s", static_cast<const char*>(nullptr));
    EXPECT_SAME(129, "%05s|%03c", "ab", 'q');
    EXPECT_SAME(129, "no conversions at all");
    EXPECT_SAME(129, "%");
}

TEST(FormatTextTest, CutsAtTheBuffer) {
    const std::string long_text(300, 'a');
    EXPECT_SAME(129, "[Long] %s", long_text.c_str());
    EXPECT_SAME(129, "%200u|", 5u);
    EXPECT_SAME(8, "%u %u %u", 1234u, 5678u, 9u);
    EXPECT_SAME(1, "%u", 1234u);
    EXPECT_SAME(4, "%-10s|", "x");
}

// The same format three ways: its pieces parsed while compiling, its text parsed when used,
// and the C library.
template <typename... Args>
void expectPiecesSame(size_t size, protodec::FormatString<Args...> format, Args... args) {
    std::string pieces(size, '\x7F'), runtime(size, '\x7F'), library(size, '\x7F');
    const size_t n = protodec::FormatTo(pieces.data(), size, format, args...);
    const char* text = format.text();
    protodec::FormatTo(runtime.data(), size, protodec::FormatString<Args...>(text), args...);
    std::snprintf(library.data(), size, text, args...);
    EXPECT_EQ(pieces.c_str(), std::string(library.c_str())) << text;
    EXPECT_EQ(runtime.c_str(), std::string(library.c_str())) << text;
    EXPECT_EQ(n, std::string(pieces.c_str()).size()) << text;
}

enum Kind : uint8_t { kLow = 7, kHigh = 200 };

TEST(FormatPiecesTest, TheDecodersFormatsAgreeWithTheCLibrary) {
    for (const uint32_t v : {0u, 7u, 9u, 10u, 99u, 100u, 255u, 4660u, 65535u, 65536u, 99999u,
                             1000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        expectPiecesSame(129, "[Length] %u", v);
        expectPiecesSame(129, "[ID] %u (0x%.4X)", v, v);
        expectPiecesSame(129, "[Type] 0x%.2X [Flags] 0x%.8X [x] %x %X", v, v, v, v);
        expectPiecesSame(129, "%.2u/%.2u/%u %2.2u:%.3u.%.4u.%.6u", v, v, v, v, v, v, v);
        expectPiecesSame(129, "%02X%04X|%d", v, v, static_cast<int>(v));
    }
    for (const size_t v : {size_t{0}, size_t{15}, size_t{0xFFFF}, SIZE_MAX})
        expectPiecesSame(129, "[Data] %zu (0x%.4zX) byte(s) %zX", v, v, v);
    for (const int v : {0, -1, 42, INT32_MIN, INT32_MAX})
        expectPiecesSame(129, "%d|%5d|%-5d|%05d|%.3d|%i", v, v, v, v, v, v);
    const uint8_t byte = 0xAB;
    const uint16_t word = 0xBEEF;
    const int8_t negative = -3;
    expectPiecesSame(129, "%.2X %u %.4X %u %u %d", byte, byte, word, word, negative, negative);
    expectPiecesSame(129, "%hhu %hu %hhd %hd|%lu %llu %ld", 300, 70000, 200, 40000, 4000000000ul,
                     18446744073709551615ull, -5l);
    expectPiecesSame(129, "%u %u %d", kLow, kHigh, true);
}

TEST(FormatPiecesTest, EveryNumberOfDigits) {
    for (uint64_t power = 1, bit = 1; bit; bit <<= 1) {
        for (const uint64_t v : {power - 1, power, power + 1, bit - 1, bit, bit + 1}) {
            expectPiecesSame(129, "%zu %zX %zx|%.3zX|%.12zu", size_t{v}, size_t{v}, size_t{v},
                             size_t{v}, size_t{v});
            const auto low = static_cast<uint32_t>(v);
            expectPiecesSame(129, "%u %X %x|%.3X|%.8u", low, low, low, low, low);
        }
        power = power <= UINT64_MAX / 10 ? power * 10 : power;
    }
}

TEST(FormatPiecesTest, TextsCharactersAndEscapes) {
    const std::string long_text(300, 'a');
    expectPiecesSame(129, "[Name] %s", "");
    expectPiecesSame(129, "[Source Port] %u %s", 80u, "(WWW)");
    expectPiecesSame(129, "[%s] [%5s] [%-5s] [%.2s] [%8.3s] [%.0s]", "ab", "ab", "ab", "abcdef",
                     "abcdef", "abc");
    expectPiecesSame(129, "[Long] %s|", long_text.c_str());
    expectPiecesSame(129, "[%c] [%3c] [%-3c]", 'z', 'y', 'x');
    expectPiecesSame(129, "100%% %u%%|%%%s%%", 5u, "sure");
    expectPiecesSame(129, "%%%%");
    expectPiecesSame(129, "no conversions at all");
    expectPiecesSame(129, "");
}

TEST(FormatPiecesTest, RareConversionsGoToTheCLibrary) {
    expectPiecesSame(129, "[Precision] 0x%.2X (%f second(s))", 0xECu, 0.0000610351);
    expectPiecesSame(129, "%#x %+d % d %8.3f", 17u, 5, 6, 2.5);
    expectPiecesSame(129, "%05s|%03c", "ab", 'q');
    expectPiecesSame(129, "[%s] %u", static_cast<const char*>(nullptr), 3u);
    expectPiecesSame(129, "%s", static_cast<const char*>(nullptr));
    expectPiecesSame(129, "%", 1u);
}

TEST(FormatPiecesTest, CutsAtTheBuffer) {
    for (const size_t size : {1u, 2u, 4u, 7u, 8u, 9u, 17u, 18u, 40u}) {
        expectPiecesSame(size, "[Long Label] %u (0x%.8X) %s|", 123456u, 0xABCu, "text behind");
        expectPiecesSame(size, "%20u|%-20s|", 5u, "x");
        expectPiecesSame(size, "%% and %%%u", 12345u);
    }
    expectPiecesSame(129, "%200u|", 5u);
}

}  // namespace
