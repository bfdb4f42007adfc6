#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "drivers/adapter.h"
#include "drivers_core/interface_adapter.h"

namespace drivers {

// The interface the settings name when it is away at start-up. It stays a device of the driver:
// it is listed by the name the person knows it by, followed by "(not present)", and a port of it
// fails at its first use, as a present interface's does without the right. Once its interface is
// back it is that interface's adapter, gone again as any other when the interface goes.
class AwayInterfaceAdapter : public Adapter {
  public:
    AwayInterfaceAdapter(InterfaceFacts facts, std::shared_ptr<const NetworkNamespace> space)
        : interface_(std::move(facts), std::move(space)) {}

    std::string description() const override;
    StationAddress stationAddress() const override { return interface_.stationAddress(); }
    uint32_t linkSpeed() const override { return interface_.linkSpeed(); }
    std::unique_ptr<AdapterPort> open(uint32_t rcvBufUnits) override;

  private:
    InterfaceAdapter interface_;
    std::atomic<bool> seen_{false};
};

}  // namespace drivers
