#pragma once

// The system's ANSI code page, which the display texts are written in, and the conversion of
// UTF-16 code units into it. Decoders need these only through ConvertDisplayText and
// AddUnicodeFieldLines.

#include <cstddef>
#include <cstdint>

namespace protodec {

// The ANSI (and multibyte) code page of the system, as the platform reports it.
unsigned AnsiCodePage();

// While one lives, AnsiCodePage() on this thread gives what the platform said when it was made:
// a decoding call asks the platform once instead of at every text.
class CodePageForCall {
  public:
    CodePageForCall();
    ~CodePageForCall();
    CodePageForCall(const CodePageForCall&) = delete;
    CodePageForCall& operator=(const CodePageForCall&) = delete;

  private:
    unsigned previous_;
};

// Converts UTF-16 code units into ANSI bytes with the code page of the moment: each unit gives
// one or two bytes ('?' for a unit the code page cannot hold). Returns the bytes written, at
// most 2 * count.
size_t WideToAnsi(const uint16_t* units, size_t count, uint8_t* out);
// The same in place for the little-endian code units of `bytes` (length / 2 of them), with
// exactly two bytes a unit: a one-byte result is followed by a NUL. An odd last byte stays.
void WideBytesToAnsiPairs(uint8_t* bytes, size_t length);

}  // namespace protodec
