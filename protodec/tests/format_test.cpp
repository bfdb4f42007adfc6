#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/format.h"

// The cases below use odd formats on purpose, to compare both formatters on them.
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-overflow"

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

}  // namespace
