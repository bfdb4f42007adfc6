#include "core/char_codes.h"

#include <algorithm>
#include <cstring>

#include "core/code_page.h"
#include "protodec/decoder.h"

namespace protodec {
namespace {

constexpr bool isPrintableAscii(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}
constexpr bool isHalfWidthKatakana(uint8_t c) {
    return c >= 0xA1 && c <= 0xDF;
}
constexpr bool isSjisLead(uint8_t c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool isSjisTrail(uint8_t c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}
constexpr bool isJisByte(uint8_t c) {
    return c >= 0x21 && c <= 0x7E;
}

// Code page 037 bytes whose character is printable ASCII, with the exceptions of the display
// table: '&', '`', '^', '[', ']', '{', '}' and '\' are shown as '.', and 0x6A (a broken bar)
// as '^'.
struct EbcdicRun {
    uint8_t first;
    const char* characters;
};
constexpr EbcdicRun kEbcdicRuns[] = {
    {0x40, " "},          {0x4B, ".<(+|"},     {0x5A, "!$*);"},     {0x60, "-/"},
    {0x6A, "^,%_>?"},     {0x7A, ":#@'=\""},   {0x81, "abcdefghi"}, {0x91, "jklmnopqr"},
    {0xA1, "~stuvwxyz"},  {0xC1, "ABCDEFGHI"}, {0xD1, "JKLMNOPQR"}, {0xE2, "STUVWXYZ"},
    {0xF0, "0123456789"},
};

constexpr std::array<char, 256> makeEbcdicTable() {
    std::array<char, 256> table{};
    for (auto& c : table)
        c = '.';
    for (const auto& run : kEbcdicRuns) {
        for (size_t i = 0; run.characters[i]; ++i)
            table[run.first + i] = run.characters[i];
    }
    return table;
}

// JIS X 0208 to Shift-JIS for two bytes both in 0x21-0x7E.
void jisToSjis(uint8_t& first, uint8_t& second) {
    const uint8_t j1 = first, j2 = second;
    unsigned s1 = ((j1 - 0x21u) >> 1) + 0x81u;
    if (s1 > 0x9F)
        s1 += 0x40;
    const unsigned s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20u : 0x1Fu) : j2 + 0x7Eu;
    first = static_cast<uint8_t>(s1);
    second = static_cast<uint8_t>(s2);
}

// Each pair that is JIS (mode 2: every other pair becomes "..") or EUC (mode 4: pairs of two
// bytes above 0xA0 lose 0x80 each, other pairs stay) goes to Shift-JIS when `convert`.
void jisPairs(uint8_t* bytes, size_t length, bool euc, bool convert) {
    for (size_t i = 0; i + 1 < length; i += 2) {
        uint8_t& first = bytes[i];
        uint8_t& second = bytes[i + 1];
        if (euc) {
            if (first <= 0xA0 || second <= 0xA0)
                continue;
            first = static_cast<uint8_t>(first - 0x80);
            second = static_cast<uint8_t>(second - 0x80);
        }
        if (!isJisByte(first) || !isJisByte(second))
            first = second = '.';
        else if (convert)
            jisToSjis(first, second);
    }
}

// What a byte that is no lead byte shows as in Shift-JIS text, and which bytes lead or trail
// a pair: tables, so that a byte costs one test of its own.
constexpr std::array<uint8_t, 256> makeSjisShown() {
    std::array<uint8_t, 256> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        const auto byte = static_cast<uint8_t>(c);
        table[c] = isPrintableAscii(byte) || isHalfWidthKatakana(byte) ? byte : '.';
    }
    return table;
}
template <typename Test>
constexpr std::array<bool, 256> makeByteSet(Test test) {
    std::array<bool, 256> table{};
    for (size_t c = 0; c < table.size(); ++c)
        table[c] = test(static_cast<uint8_t>(c));
    return table;
}
constexpr auto kSjisShown = makeSjisShown();
constexpr auto kSjisLead = makeByteSet(isSjisLead);
constexpr auto kSjisTrail = makeByteSet(isSjisTrail);

// True when the eight bytes at `p` are all printable ASCII (0x20-0x7E).
bool eightPrintable(const uint8_t* p) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    uint64_t x = 0;
    std::memcpy(&x, p, sizeof x);
    const uint64_t below = (x - kOnes * 0x20) & ~x & kHighs;
    const uint64_t above = ((x + kOnes * (0x7F - 0x7E)) | x) & kHighs;
    return (below | above) == 0;
}

// Printable ASCII stays, every other byte becomes '.'; written without a table lookup so that
// the compiler handles many bytes at once.
void asciiText(const uint8_t* bytes, size_t length, uint8_t* out) {
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = bytes[i];
        out[i] = static_cast<uint8_t>(c - 0x20u) < 0x5Fu ? c : static_cast<uint8_t>('.');
    }
}

}  // namespace

const std::array<char, 256> EbcdicDisplayTable = makeEbcdicTable();

void FilterSjisText(uint8_t* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        while (i + 8 <= length && eightPrintable(bytes + i))
            i += 8;
        if (i == length)
            break;
        const uint8_t c = bytes[i];
        if (!kSjisLead[c]) {
            bytes[i] = kSjisShown[c];
        } else if (i + 1 == length) {
            bytes[i] = '.';
        } else if (kSjisTrail[bytes[i + 1]]) {
            ++i;
        } else {
            bytes[i] = '.';
            bytes[i + 1] = kSjisShown[bytes[i + 1]];
            ++i;
        }
    }
}

bool JisToSjis(uint8_t& first, uint8_t& second) {
    if (!isJisByte(first) || !isJisByte(second))
        return false;
    if (AnsiCodePage() == 932)
        jisToSjis(first, second);
    return true;
}

void ConvertDisplayText(uint8_t* bytes, size_t length, int charCode) {
    switch (charCode) {
        case CHARCODE_SJIS:
            break;
        case CHARCODE_JIS:
            jisPairs(bytes, length, false, AnsiCodePage() == 932);
            break;
        case CHARCODE_UNICODE:
            WideBytesToAnsiPairs(bytes, length);
            break;
        case CHARCODE_EUC:
            jisPairs(bytes, length, true, AnsiCodePage() == 932);
            break;
        case CHARCODE_EBCDIC:
            for (size_t i = 0; i < length; ++i)
                bytes[i] = static_cast<uint8_t>(EbcdicDisplayTable[bytes[i]]);
            return;
        default:
            asciiText(bytes, length, bytes);
            return;
    }
    FilterSjisText(bytes, length);
}

void CopyDisplayText(const uint8_t* bytes, size_t length, uint8_t* out, int charCode) {
    if (charCode == CHARCODE_ASCII || charCode < CHARCODE_ASCII || charCode > CHARCODE_EBCDIC) {
        asciiText(bytes, length, out);
        return;
    }
    std::memcpy(out, bytes, length);
    ConvertDisplayText(out, length, charCode);
}

const char* CharCodeName(int charCode) {
    static constexpr const char* kNames[] = {" ASCII ",   " SJIS ", " JIS ",
                                             " Unicode ", " EUC ",  " EBCDIC "};
    return charCode >= CHARCODE_ASCII && charCode <= CHARCODE_EBCDIC ? kNames[charCode]
                                                                     : kNames[CHARCODE_ASCII];
}

}  // namespace protodec
