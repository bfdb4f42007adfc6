#include "core/machine.h"

#include <algorithm>
#include <optional>

#include "core/away_interface.h"
#include "drivers_core/adapter_names.h"
#include "drivers_core/interface_adapter.h"
#include "drivers_core/network_namespace.h"
#include "registry/interface_instances.h"
#include "registry/saved_adapter.h"

namespace drivers {

namespace {

bool Chosen(const InterfaceChoice& choice, const std::string& name) {
    return !choice || std::find(choice->begin(), choice->end(), name) != choice->end();
}

bool NamesInstance(const std::string& adapterName, size_t instance) {
    if (adapterName.empty())
        return false;
    const size_t instances[] = {instance};
    for (const auto family : {Family::Windows95, Family::WindowsNT4, Family::Windows2000})
        if (FindAdapterIndex(family, adapterName, instances))
            return true;
    return false;
}

}  // namespace

Machine& Machine::Instance() {
    static Machine machine;
    return machine;
}

void Machine::rebuild(size_t simulatedAdapters, const InterfaceChoice& interfaces) {
    std::vector<std::shared_ptr<Adapter>> adapters, away;
    std::vector<size_t> instances, awayInstances;
    const bool wanted = !interfaces || !interfaces->empty();
    // Listed whatever the right to open packet sockets: a port makes its sockets at its first
    // use, and that use says what is missing.
    if (wanted) {
        const auto space = NetworkNamespace::Current();
        InterfaceInstances known(DayNumberToday());
        std::vector<std::string> present;
        for (auto& facts : ListInterfaces(interfaces, space ? space->interfaceControl() : -1)) {
            present.push_back(facts.name);
            instances.push_back(known.instanceOf(facts.name));
            adapters.push_back(std::make_shared<InterfaceAdapter>(std::move(facts), space));
        }
        const auto gone = [&](const KnownInterface& interface) {
            return Chosen(interfaces, interface.name) &&
                   std::find(present.begin(), present.end(), interface.name) == present.end();
        };
        // An interface that is away keeps its name when the settings name it: that setting does
        // not fall on another interface, and it opens again when it comes back. Listed last.
        const std::string saved = SavedAdapterName();
        std::optional<size_t> named;
        for (const auto& interface : known.known()) {
            if (!gone(interface) || !NamesInstance(saved, interface.instance))
                continue;
            named = interface.instance;
            InterfaceFacts facts;
            facts.name = interface.name;
            facts.description = InterfaceDescription(interface.name, {}, {});
            awayInstances.push_back(interface.instance);
            away.push_back(std::make_shared<AwayInterfaceAdapter>(std::move(facts), space));
            break;
        }
        known.forgetStale([&](const KnownInterface& interface) {
            return gone(interface) && interface.instance != named;
        });
        known.save();
    }
    auto segment = SimulatedSegment::Create(simulatedAdapters);
    for (size_t place = 0; place < segment->adapters().size(); ++place) {
        instances.push_back(place);
        adapters.push_back(segment->adapters()[place]);
    }
    adapters.insert(adapters.end(), away.begin(), away.end());
    instances.insert(instances.end(), awayInstances.begin(), awayInstances.end());
    std::lock_guard lock(mutex_);
    segment_ = std::move(segment);
    adapters_ = std::move(adapters);
    instances_ = std::move(instances);
}

std::vector<std::shared_ptr<Adapter>> Machine::adapters() const {
    std::lock_guard lock(mutex_);
    return adapters_;
}

std::vector<size_t> Machine::instances() const {
    std::lock_guard lock(mutex_);
    return instances_;
}

std::shared_ptr<Adapter> Machine::adapter(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < adapters_.size() ? adapters_[index] : nullptr;
}

size_t Machine::adapterCount() const {
    std::lock_guard lock(mutex_);
    return adapters_.size();
}

std::shared_ptr<Adapter> Machine::find(Family family, std::string_view name) const {
    std::lock_guard lock(mutex_);
    const auto index = FindAdapterIndex(family, name, instances_);
    return index ? adapters_[*index] : nullptr;
}

std::string AdapterName(Family family, size_t index) {
    const auto instances = Machine::Instance().instances();
    return InstanceAdapterName(family, index < instances.size() ? instances[index] : index);
}

}  // namespace drivers
