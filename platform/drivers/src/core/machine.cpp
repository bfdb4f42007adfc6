#include "core/machine.h"

#include "drivers_core/interface_adapter.h"

namespace drivers {

Machine& Machine::Instance() {
    static Machine machine;
    return machine;
}

void Machine::rebuild(size_t simulatedAdapters, const InterfaceChoice& interfaces) {
    std::vector<std::shared_ptr<Adapter>> adapters;
    const bool wanted = !interfaces || !interfaces->empty();
    if (wanted && PacketSocketsAllowed())
        for (auto& facts : ListInterfaces(interfaces))
            adapters.push_back(std::make_shared<InterfaceAdapter>(std::move(facts)));
    auto segment = SimulatedSegment::Create(simulatedAdapters);
    adapters.insert(adapters.end(), segment->adapters().begin(), segment->adapters().end());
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

}  // namespace drivers
