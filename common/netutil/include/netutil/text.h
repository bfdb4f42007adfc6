#pragma once

#include "tw/export.h"

// Bounded string functions: none looks at more than NETUTIL_TEXT_LIMIT characters. Buffers
// that a function may terminate after that many characters hold NETUTIL_TEXT_BUFFER bytes.
inline constexpr int NETUTIL_TEXT_LIMIT = 1024;
inline constexpr int NETUTIL_TEXT_BUFFER = NETUTIL_TEXT_LIMIT + 1;
// GetString tokens: at most this many characters, so dst holds one more.
inline constexpr int NETUTIL_TOKEN_LIMIT = 16;

TW_EXTERN_C_BEGIN

// Copies src up to the first sep, its end or the limit into dst (terminated); returns the count.
TW_API int CpyStrSpl(const char* src, char* dst, char sep);
// Takes the next token into dst. Returns the position after sep, or NULL when src ended; a
// token cut at 16 characters skips the 17th character.
TW_API const char* GetString(const char* src, char* dst, char sep);

// Cut buf at its first LF (RemoveLf) or CR (RemoveCrLf); the index cut, or the limit when none.
TW_API int RemoveLf(char* buf);
TW_API int RemoveCrLf(char* buf);
// Append LF, CR LF or c at the terminator; return the index where the appended characters
// start. A text too long for them in NETUTIL_TEXT_BUFFER bytes is cut to make room.
TW_API int AddLf(char* buf);
TW_API int AddCrLf(char* buf);
TW_API int AddCode(char* buf, char c);

TW_API int StrSize(const char* s);
// 0 for an empty text or a single character that is not a letter or digit, else 1.
TW_API int CheckInput(const char* s);
// 1 when every character is a decimal (hexadecimal) digit; an empty text gives 1, a text
// longer than the limit 0.
TW_API int IsDigitStr(const char* s);
TW_API int IsXdigitStr(const char* s);

// Make buf exactly width characters: cut or padded with blanks on the right (Left), or blanks
// on the left (Right; a longer text is left whole). A width below 1 leaves buf empty. buf holds
// width + 1 bytes.
TW_API void FrmFixStrLeft(char* buf, int width);
TW_API void FrmFixStrRight(char* buf, int width);

TW_EXTERN_C_END
