#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "drivers/adapter.h"
#include "drivers_core/interface_facts.h"
#include "drivers_core/simulated_segment.h"

namespace drivers {

// The adapters of this process's machine: the network interfaces that can be captured on, then
// the simulated segment's adapters.
class Machine {
  public:
    static Machine& Instance();

    // Interfaces are looked for in the calling thread's network namespace, and only when it may
    // open packet sockets.
    void rebuild(size_t simulatedAdapters, const InterfaceChoice& interfaces);
    std::vector<std::shared_ptr<Adapter>> adapters() const;
    std::shared_ptr<Adapter> adapter(size_t index) const;
    size_t adapterCount() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<SimulatedSegment> segment_;
    std::vector<std::shared_ptr<Adapter>> adapters_;
};

}  // namespace drivers
