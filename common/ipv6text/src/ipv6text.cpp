#include "ipv6text/ipv6text.h"

namespace {

constexpr int kGroups = 8;
constexpr int kOutSize = 40;  // the longest form, eight four-digit groups, is 39 characters

unsigned Group(const uint8_t* addr, int k) {
    return unsigned{addr[2 * k]} << 8 | addr[2 * k + 1];
}

// Writes into the caller's 40-byte buffer, always terminated.
class TextOut {
  public:
    explicit TextOut(char* out) : out_(out) { out_[0] = '\0'; }

    void text(const char* s) {
        while (*s)
            put(*s++);
        out_[used_] = '\0';
    }
    // "%X": upper-case hex without leading zeros.
    void hex(unsigned value) { digits(value, 1); }
    void hex4(unsigned value) { digits(value, 4); }

  private:
    // As snprintf's "%.<least>X" would write it, cut where the buffer ends.
    void digits(unsigned value, int least) {
        char reversed[8];
        int count = 0;
        do {
            reversed[count++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value && count < 8);
        while (count < least)
            reversed[count++] = '0';
        while (count > 0)
            put(reversed[--count]);
        out_[used_] = '\0';
    }
    void put(char c) {
        if (used_ < kOutSize - 1)
            out_[used_++] = c;
    }

    char* out_;
    int used_ = 0;
};

}  // namespace

void FormatIp6Addr(char* out, const uint8_t* addr) {
    if (!out)
        return;
    TextOut text(out);
    if (!addr)
        return;
    for (int k = 0; k < kGroups; ++k) {
        if (k > 0)
            text.text(":");
        text.hex(Group(addr, k));
    }
}

void FormatIp6AddrSimple(char* out, const uint8_t* addr) {
    if (!out)
        return;
    TextOut text(out);
    if (!addr)
        return;
    for (int k = 4; k < kGroups; ++k) {
        if (k > 4)
            text.text(":");
        text.hex4(Group(addr, k));
    }
}

void FormatIp6AddrSimple2(char* out, const uint8_t* addr) {
    if (!out)
        return;
    TextOut text(out);
    if (!addr)
        return;
    bool groupWritten = false;
    int zeroGroups = 0;
    bool runClosed = false;
    for (int k = 0; k < kGroups; ++k) {
        const unsigned group = Group(addr, k);
        if (group == 0) {
            if (runClosed) {
                text.text(":0");
            } else if (zeroGroups == 0) {
                text.text(":");
            }
            ++zeroGroups;
            continue;
        }
        if (zeroGroups > 0)
            runClosed = true;
        if (groupWritten)
            text.text(":");
        text.hex(group);
        groupWritten = true;
    }
    if (Group(addr, kGroups - 1) == 0 && !runClosed)
        text.text(":");
}
