#include "drivers/boot.h"

#include <mutex>

#include "core/faults.h"
#include "core/machine.h"
#include "drivers/testing.h"
#include "frontends/kernel_drivers.h"
#include "registry/descriptions.h"

namespace drivers {

namespace {

std::once_flag booted;

void StartMachine(size_t simulatedAdapters, const InterfaceChoice& interfaces) {
    StopDrivers();
    ClearRequestFailures();
    auto& machine = Machine::Instance();
    machine.rebuild(simulatedAdapters, interfaces);
    RegisterDrivers();
    InstallProtocolDriver();
    DescribeAdapters(machine.adapters());
}

}  // namespace

void Boot() {
    std::call_once(booted, [] {
        try {
            StartMachine(testing::kDefaultSimulatedAdapters, std::nullopt);
        } catch (...) {
            // A machine that could not be described has fewer adapters; the libraries say so.
        }
    });
}

namespace testing {

void Reboot(size_t simulatedAdapters) {
    std::call_once(booted, [] {});
    StartMachine(simulatedAdapters, std::vector<std::string>{});
}

void RebootWithInterfaces(const std::vector<std::string>& interfaces, size_t simulatedAdapters) {
    std::call_once(booted, [] {});
    StartMachine(simulatedAdapters, interfaces);
}

}  // namespace testing
}  // namespace drivers
