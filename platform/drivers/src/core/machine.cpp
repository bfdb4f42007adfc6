#include "core/machine.h"

namespace drivers {

Machine& Machine::Instance() {
    static Machine machine;
    return machine;
}

void Machine::rebuild(size_t simulatedAdapters) {
    auto segment = SimulatedSegment::Create(simulatedAdapters);
    std::vector<std::shared_ptr<Adapter>> adapters(segment->adapters().begin(),
                                                   segment->adapters().end());
    std::lock_guard lock(mutex_);
    segment_ = std::move(segment);
    adapters_ = std::move(adapters);
}

std::vector<std::shared_ptr<Adapter>> Machine::adapters() const {
    std::lock_guard lock(mutex_);
    return adapters_;
}

std::shared_ptr<Adapter> Machine::adapter(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < adapters_.size() ? adapters_[index] : nullptr;
}

size_t Machine::adapterCount() const {
    std::lock_guard lock(mutex_);
    return adapters_.size();
}

std::shared_ptr<SimulatedSegment> Machine::segment() const {
    std::lock_guard lock(mutex_);
    return segment_;
}

}  // namespace drivers
