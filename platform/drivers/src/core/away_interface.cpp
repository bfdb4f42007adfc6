#include "core/away_interface.h"

namespace drivers {

namespace {

constexpr char kNotPresent[] = " (not present)";

// Receives nothing and sends nothing: its interface is not there.
class AbsentPort : public AdapterPort {
  public:
    std::optional<ReceivedFrame> receive(uint8_t*, size_t) override { return std::nullopt; }
    bool vanished() const override { return true; }
    bool transmit(std::span<const uint8_t>) override { return false; }
    PortCounters counters() const override { return {}; }
    void resetCounters() override {}
};

}  // namespace

std::string AwayInterfaceAdapter::description() const {
    const std::string known = interface_.description();
    return seen_.load() ? known : known + kNotPresent;
}

std::unique_ptr<AdapterPort> AwayInterfaceAdapter::open(uint32_t rcvBufUnits) {
    if (auto port = interface_.open(rcvBufUnits)) {
        seen_.store(true);
        return port;
    }
    if (seen_.load())
        return nullptr;
    return std::make_unique<AbsentPort>();
}

}  // namespace drivers
