#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "drivers/adapter.h"
#include "drivers_core/simulated_segment.h"

namespace drivers {

// The adapters of this process's machine: the simulated segment's, in order.
class Machine {
  public:
    static Machine& Instance();

    void rebuild(size_t simulatedAdapters);
    std::vector<std::shared_ptr<Adapter>> adapters() const;
    std::shared_ptr<Adapter> adapter(size_t index) const;
    size_t adapterCount() const;
    std::shared_ptr<SimulatedSegment> segment() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<SimulatedSegment> segment_;
    std::vector<std::shared_ptr<Adapter>> adapters_;
};

}  // namespace drivers
