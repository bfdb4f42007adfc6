#include "udpapps/snmp_ber.h"

#include <algorithm>

#include "core/format.h"

namespace protodec {
namespace {

constexpr uint8_t kLongForm = 0x80;
constexpr uint8_t kMostLengthBytes = 4;
constexpr size_t kMostIdentifierBytes = 16;
constexpr int kMostSubIdentifierBytes = 4;

}  // namespace

std::optional<BerItem> ReadBerItem(const tw::FrameView& bytes, size_t at) {
    const auto tag = bytes.u8(at);
    const auto first = bytes.u8(at + 1);
    if (!tag || !first)
        return std::nullopt;
    BerItem item;
    item.tag = *tag;
    item.firstLengthByte = *first;
    if (*first < kLongForm) {
        item.headerSize = 2;
        item.length = *first;
    } else {
        const uint8_t count = *first & 0x7F;
        if (count < 1 || count > kMostLengthBytes || !bytes.has(at + 2, count))
            return std::nullopt;
        uint32_t length = 0;
        for (const uint8_t byte : bytes.bytes(at + 2, count))
            length = length << 8 | byte;
        item.headerSize = 2 + count;
        item.length = length;
    }
    item.content = bytes.sub(at + item.headerSize, item.length);
    return item;
}

std::optional<BerItem> BerWalk::next() {
    if (left_ <= 0 || at_ >= bytes_.size())
        return std::nullopt;
    auto item = ReadBerItem(bytes_, at_);
    if (!item) {
        left_ = 0;
        return std::nullopt;
    }
    --left_;
    lastAt_ = at_;
    const uint64_t remaining = bytes_.size() - at_;
    lastSize_ = static_cast<size_t>(std::min(item->size(), remaining));
    at_ += lastSize_;
    return item;
}

bool ObjectIdentifierText(const tw::FrameView& content, char* out, size_t size) {
    const auto first = content.u8(0);
    if (!first || size == 0)
        return false;
    const size_t limit = std::min(content.size(), kMostIdentifierBytes);
    // The first byte's two numbers end the text when no sub-identifier follows.
    size_t used = FormatTo(out, size, limit == 1 ? "%u.%u" : "%u.%u.", *first / 40u, *first % 40u);
    size_t at = 1;
    while (at < limit) {
        uint32_t value = 0;
        int taken = 0;
        bool ended = false;
        while (!ended) {
            const auto byte = content.u8(at + static_cast<size_t>(taken));
            if (!byte || taken == kMostSubIdentifierBytes)
                return false;
            value = value << 7 | (*byte & 0x7Fu);
            ended = !(*byte & 0x80);
            ++taken;
        }
        at += static_cast<size_t>(taken);
        const bool last = at >= limit;
        if (used < size)
            used += FormatTo(out + used, size - used, last ? "%u" : "%u.", value);
    }
    return true;
}

}  // namespace protodec
