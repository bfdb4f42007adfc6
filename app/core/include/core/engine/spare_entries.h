#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/engine/engine_types.h"

namespace core {

// Entries of the memory capture buffer made before they are needed, their pages already written,
// so that a burst stores its frames without growing the heap: the first touch of fresh pages
// costs the capture thread more than the rest of its pass.
class SpareEntries {
  public:
    using Entries = std::vector<std::unique_ptr<PacketEntry>>;

    // A ready entry, or nullptr when none is left.
    std::unique_ptr<PacketEntry> Take();
    // Keeps the entries of `entries` for reuse while fewer than `limit` are spare; frees the rest.
    void Keep(PacketList& entries, size_t limit);
    void Add(Entries made);
    size_t size() const { return spares_.size(); }

    // Up to `count` new entries with room for `frameBytes`; fewer when memory is short.
    static Entries Make(size_t count, uint32_t frameBytes);

  private:
    Entries spares_;
};

}  // namespace core
