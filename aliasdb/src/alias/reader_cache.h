#pragma once

#include <cstdint>
#include <memory>

// What lets lookups read a published list without writing a word another thread reads: each
// thread keeps its own reference to the last version it saw of each list and goes back to the
// list only when the list's generation number has moved on.
namespace tw::alias {

// A number no other published version in the process has; never 0.
std::uint64_t NextGeneration();
// A number no other list in the process has.
std::uint64_t NextListId();

struct CachedVersion {
    std::uint64_t generation = 0;
    const void* version = nullptr;
    std::shared_ptr<const void> keep;
};

// The calling thread's slot for a list. Lists whose numbers collide share a slot; since
// generations are unique, a slot's generation tells whose version it holds.
CachedVersion& ReaderSlot(std::uint64_t listId);

}  // namespace tw::alias
