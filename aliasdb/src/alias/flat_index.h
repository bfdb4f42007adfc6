#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// The key index of one published list: open addressing over positions in the list, built once
// and then only read, so lookups on many threads share it without locking.
namespace tw::alias {

namespace detail {
inline std::uint64_t Load64(const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}
inline std::uint64_t Load32(const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}
inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}
}  // namespace detail

// A 64-bit hash of a key text: whole eight-byte words, then the last (overlapping) word, so
// short keys take no byte loop.
inline std::uint64_t HashKeyText(std::string_view text) {
    using namespace detail;
    constexpr std::uint64_t kOdd1 = 0x9E3779B97F4A7C15ull, kOdd2 = 0xBF58476D1CE4E5B9ull;
    const char* bytes = text.data();
    const std::size_t size = text.size();
    std::uint64_t hash = size * kOdd1;
    std::uint64_t last = 0;
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            hash = Mix(hash ^ Load64(bytes + at), kOdd2);
        last = Load64(bytes + size - 8);
    } else if (size >= 4) {
        last = Load32(bytes) << 32 | Load32(bytes + size - 4);
    } else if (size > 0) {
        last = static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[0])) << 16 |
               static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[size / 2])) << 8 |
               static_cast<unsigned char>(bytes[size - 1]);
    }
    return Mix(hash ^ last ^ kOdd2, kOdd1);
}

// A hash of a number key whose tag (high half) is the number itself, so equal tags are equal
// keys and a lookup never reads an entry to compare.
inline std::uint64_t HashKeyNumber(std::uint32_t number) {
    const auto spread = static_cast<std::uint32_t>(detail::Mix(number, 0x9E3779B97F4A7C15ull));
    return std::uint64_t{number} << 32 | spread;
}

class FlatIndex {
  public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    FlatIndex() = default;
    // Room for `count` keys with at least a quarter of the slots free.
    explicit FlatIndex(std::size_t count) {
        if (count == 0)
            return;
        slots_.resize(std::bit_ceil(count + count / 3 + 1));
        mask_ = slots_.size() - 1;
    }

    // Files `position` under `hash` unless a position already filed has the same key
    // (`sameKey(filed)`), so the first of equal keys in list order is the one kept.
    template <typename SameKey>
    void insertFirst(std::uint64_t hash, std::uint32_t position, SameKey&& sameKey) {
        const std::uint32_t tag = TagOf(hash);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.position == kNone) {
                slot = {tag, position};
                return;
            }
            if (slot.tag == tag && sameKey(slot.position))
                return;
        }
    }

    // The position filed for the key, or kNone.
    template <typename SameKey>
    std::uint32_t find(std::uint64_t hash, SameKey&& sameKey) const {
        if (slots_.empty())
            return kNone;
        const std::uint32_t tag = TagOf(hash);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.position == kNone)
                return kNone;
            if (slot.tag == tag && sameKey(slot.position))
                return slot.position;
        }
    }

  private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t position = kNone;
    };
    // The hash's high half: the low bits already chose the slot.
    static std::uint32_t TagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash >> 32);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace tw::alias
