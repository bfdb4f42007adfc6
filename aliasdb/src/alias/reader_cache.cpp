#include "alias/reader_cache.h"

#include <array>
#include <atomic>

namespace tw::alias {
namespace {

constexpr std::size_t kReaderSlots = 16;

std::atomic<std::uint64_t> lastGeneration{0};
std::atomic<std::uint64_t> lastListId{0};

}  // namespace

std::uint64_t NextGeneration() {
    return lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t NextListId() {
    return lastListId.fetch_add(1, std::memory_order_relaxed);
}

CachedVersion& ReaderSlot(std::uint64_t listId) {
    // Released with the thread, so a version outlives its list only as long as its last reader.
    thread_local std::array<CachedVersion, kReaderSlots> slots;
    return slots[listId % kReaderSlots];
}

}  // namespace tw::alias
