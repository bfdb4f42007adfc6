#pragma once

#include <cstddef>
#include <cstdint>

#include "tw/export.h"

// The decoder's entry points: one frame into display lines for the protocol tree
// (AnalyzeOutput) or the hex pane (HexOutput). Texts are bytes in the ANSI code page, at most
// 128 characters. The decoder runs on one thread at a time (the user-interface thread).

// Character codes of the text parts.
inline constexpr int CHARCODE_ASCII = 0;
inline constexpr int CHARCODE_SJIS = 1;
inline constexpr int CHARCODE_JIS = 2;
inline constexpr int CHARCODE_UNICODE = 3;
inline constexpr int CHARCODE_EUC = 4;
inline constexpr int CHARCODE_EBCDIC = 5;

// Image and level of a separator line, which the tree leaves out.
inline constexpr uint32_t DSP_SEPARATOR = 0xFFFF;

// Longest display text, without its terminating NUL.
inline constexpr size_t DSP_TEXT_MAX = 128;

// One display line. Seven fields in this order; the text pointer is native width, so the
// record is 32 bytes on a 64-bit build.
struct DspLine {
    char* text;         // at most 128 characters and a NUL, in the decoder library's memory
    uint32_t image;     // tree image; for a banner also the index of its expansion flag
    uint32_t level;     // 0 banner, 1 field, 2 detail, DSP_SEPARATOR
    int32_t firstByte;  // first frame byte the line describes
    int32_t lastByte;   // last one, inclusive; 0 = no range (-1/-1 on a few lines)
    uint32_t colorA;    // hex-pane text colour of those bytes
    uint32_t colorB;    // and their background
};
static_assert(sizeof(DspLine) == 8 + 6 * 4);
static_assert(offsetof(DspLine, image) == 8);
static_assert(offsetof(DspLine, level) == 12);
static_assert(offsetof(DspLine, firstByte) == 16);
static_assert(offsetof(DspLine, lastByte) == 20);
static_assert(offsetof(DspLine, colorA) == 24);
static_assert(offsetof(DspLine, colorB) == 28);

// The caller's list of lines. Zero-fill it before first use; the decoder appends, the caller
// reads lines[0..count), and DelDspBuffer frees everything and leaves it zero-filled again.
// Only the decoder library allocates or frees what the fields point to.
struct DspBuffer {
    DspLine** lines;
    int32_t count;
    int32_t capacity;  // slots in `lines`
    void* storage;     // the library's memory for the line records and their texts
};

TW_EXTERN_C_BEGIN

// MAC header, time and length lines, then every protocol the decoder knows. Returns the index
// in `buffer` of the innermost header's banner, 0 when no decoder marked itself or when the
// time, length or address lines could not be made.
TW_API int AnalyzeOutput(DspBuffer* buffer, const uint8_t* frame, int length, uint32_t timeHigh,
                         uint32_t timeLow, int charCode);
// The hex lines of the whole frame; returns 0.
TW_API int HexOutput(DspBuffer* buffer, const uint8_t* frame, int length, int charCode);
// Frees every line and its text and empties the buffer.
TW_API void DelDspBuffer(DspBuffer* buffer);

TW_EXTERN_C_END
