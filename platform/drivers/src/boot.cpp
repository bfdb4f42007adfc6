#include "drivers/boot.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "core/faults.h"
#include "core/machine.h"
#include "drivers/testing.h"
#include "frontends/kernel_drivers.h"
#include "registry/descriptions.h"

namespace drivers {

namespace {

std::once_flag booted;
// Every call of a capture library boots first: once booted, a load answers.
std::atomic<bool> bootDone{false};

// Every interface; none in a test run (the test runner marks it), so that no test that starts the
// stand-in without choosing its adapters can send on an interface of the machine.
InterfaceChoice InterfacesAtStartUp() {
    if (std::getenv("TARNWICK_TEST"))
        return std::vector<std::string>{};
    return std::nullopt;
}

void StartMachine(size_t simulatedAdapters, const InterfaceChoice& interfaces) {
    StopDrivers();
    ClearRequestFailures();
    auto& machine = Machine::Instance();
    machine.rebuild(simulatedAdapters, interfaces);
    RegisterDrivers();
    InstallProtocolDriver();
    DescribeAdapters(machine.adapters(), machine.instances());
}

}  // namespace

void Boot() {
    if (bootDone.load(std::memory_order_acquire))
        return;
    std::call_once(booted, [] {
        try {
            StartMachine(testing::kDefaultSimulatedAdapters, InterfacesAtStartUp());
        } catch (...) {
            // A machine that could not be described has fewer adapters; the libraries say so.
        }
    });
    bootDone.store(true, std::memory_order_release);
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
