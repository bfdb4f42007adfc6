#include "core/code_page.h"

#include <iconv.h>

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "win/system.h"

namespace protodec {
namespace {

std::string iconvName(unsigned codePage) {
    switch (codePage) {
        case 65001:
            return "UTF-8";
        case 20127:
            return "ASCII";
        default: {
            char name[16];
            std::snprintf(name, sizeof name, "CP%u", codePage);
            return name;
        }
    }
}

// What each UTF-16 code unit becomes, worked out on first use: bit 31 set once known, bits
// 16-17 the byte count, bits 0-15 the bytes (first byte low).
class UnitTable {
  public:
    explicit UnitTable(unsigned codePage)
        : codePage_(codePage), cd_(iconv_open(iconvName(codePage).c_str(), "UTF-16LE")) {}
    ~UnitTable() {
        if (valid())
            iconv_close(cd_);
    }
    UnitTable(const UnitTable&) = delete;
    UnitTable& operator=(const UnitTable&) = delete;

    unsigned codePage() const { return codePage_; }

    uint32_t entry(uint16_t unit) {
        uint32_t& slot = entries_[unit];
        if (!(slot & kKnown))
            slot = kKnown | convert(unit);
        return slot;
    }

  private:
    static constexpr uint32_t kKnown = 0x80000000u;
    static constexpr uint32_t kOneByte = 1u << 16;
    static constexpr uint32_t kTwoBytes = 2u << 16;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    uint32_t convert(uint16_t unit) {
        if (unit < 0x80)
            return kOneByte | unit;
        char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = sizeof in, outLeft = sizeof out;
        const bool ok =
            valid() && iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
        if (valid())
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        const auto length = static_cast<size_t>(outPtr - out);
        if (!ok || length == 0 || length > 2)
            return kOneByte | '?';
        const auto first = static_cast<uint8_t>(out[0]);
        if (length == 1)
            return kOneByte | first;
        return kTwoBytes | static_cast<uint32_t>(static_cast<uint8_t>(out[1])) << 8 | first;
    }

    unsigned codePage_;
    iconv_t cd_;
    std::array<uint32_t, 0x10000> entries_{};
};

thread_local unsigned codePageOfCall = 0;  // 0: ask the platform

std::mutex tableMutex;
std::unique_ptr<UnitTable> table;

UnitTable& currentTable() {
    const unsigned codePage = AnsiCodePage();
    if (!table || table->codePage() != codePage)
        table = std::make_unique<UnitTable>(codePage);
    return *table;
}

bool allAscii(const uint16_t* units, size_t count) {
    uint16_t any = 0;
    for (size_t i = 0; i < count; ++i)
        any |= units[i];
    return any < 0x80;
}

// The converter of the code page of the moment is opened when the library is loaded, not by
// the first text that needs it.
const struct TableAtLoad {
    TableAtLoad() {
        std::lock_guard lock(tableMutex);
        currentTable();
    }
} tableAtLoad;

}  // namespace

unsigned AnsiCodePage() {
    return codePageOfCall ? codePageOfCall : win::GetACP();
}

CodePageForCall::CodePageForCall() : previous_(codePageOfCall) {
    codePageOfCall = win::GetACP();
}

CodePageForCall::~CodePageForCall() {
    codePageOfCall = previous_;
}

size_t WideToAnsi(const uint16_t* units, size_t count, uint8_t* out) {
    if (allAscii(units, count)) {
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(units[i]);
        return count;
    }
    std::lock_guard lock(tableMutex);
    UnitTable& current = currentTable();
    size_t written = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t entry = current.entry(units[i]);
        out[written++] = static_cast<uint8_t>(entry);
        if ((entry >> 16 & 3) == 2)
            out[written++] = static_cast<uint8_t>(entry >> 8);
    }
    return written;
}

void WideBytesToAnsiPairs(uint8_t* bytes, size_t length) {
    std::lock_guard lock(tableMutex);
    UnitTable* current = nullptr;
    for (size_t at = 0; at + 1 < length; at += 2) {
        const auto unit = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        if (unit < 0x80) {
            bytes[at + 1] = 0;
            continue;
        }
        if (!current)
            current = &currentTable();
        const uint32_t entry = current->entry(unit);
        bytes[at] = static_cast<uint8_t>(entry);
        bytes[at + 1] = (entry >> 16 & 3) == 2 ? static_cast<uint8_t>(entry >> 8) : 0;
    }
}

}  // namespace protodec
