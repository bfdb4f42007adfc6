#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "drivers/adapter.h"
#include "drivers/family.h"
#include "drivers_core/interface_facts.h"
#include "drivers_core/simulated_segment.h"

namespace drivers {

// The adapters of this process's machine: the network interfaces that are up and carry Ethernet
// frames, the simulated segment's adapters, then the interface it knew before that the settings
// name, when it is away now. Each has an instance number that names it in every family.
class Machine {
  public:
    static Machine& Instance();

    // Interfaces are looked for in the calling thread's network namespace.
    void rebuild(size_t simulatedAdapters, const InterfaceChoice& interfaces);
    std::vector<std::shared_ptr<Adapter>> adapters() const;
    std::vector<size_t> instances() const;
    std::shared_ptr<Adapter> adapter(size_t index) const;
    size_t adapterCount() const;
    // The adapter the family names `name`; nullptr when there is none.
    std::shared_ptr<Adapter> find(Family family, std::string_view name) const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<SimulatedSegment> segment_;
    std::vector<std::shared_ptr<Adapter>> adapters_;
    std::vector<size_t> instances_;
};

}  // namespace drivers
