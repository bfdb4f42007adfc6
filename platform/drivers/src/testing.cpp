#include "drivers/testing.h"

#include "core/faults.h"
#include "core/machine.h"
#include "drivers_core/interface_facts.h"

namespace drivers::testing {

namespace {

std::shared_ptr<SimulatedAdapter> Simulated(size_t adapter) {
    return std::dynamic_pointer_cast<SimulatedAdapter>(Machine::Instance().adapter(adapter));
}

}  // namespace

size_t InterfaceListings() {
    return drivers::InterfaceListings();
}

size_t AdapterCount() {
    return Machine::Instance().adapterCount();
}

StationAddress AdapterAddress(size_t adapter) {
    auto found = Machine::Instance().adapter(adapter);
    return found ? found->stationAddress() : StationAddress{};
}

bool InjectFrame(size_t adapter, std::span<const uint8_t> frame) {
    return InjectFrame(adapter, frame, StampNow());
}

bool InjectFrame(size_t adapter, std::span<const uint8_t> frame, const FrameStamp& stamp) {
    auto simulated = Simulated(adapter);
    if (!simulated)
        return false;
    simulated->deliver(frame, stamp);
    return true;
}

bool Transmit(size_t adapter, std::span<const uint8_t> frame) {
    auto simulated = Simulated(adapter);
    return simulated && simulated->transmitFrom(frame);
}

FrameStamp RawStamp(uint32_t high, uint32_t low) {
    FrameStamp stamp;
    stamp.raw = true;
    stamp.rawHigh = high;
    stamp.rawLow = low;
    return stamp;
}

bool SetErrorCounters(size_t adapter, uint32_t crcErrors, uint32_t alignmentErrors,
                      uint32_t overrunErrors) {
    auto simulated = Simulated(adapter);
    if (!simulated)
        return false;
    simulated->setErrorCounters({crcErrors, alignmentErrors, overrunErrors});
    return true;
}

void FailRequests(Request request, int count, win::DWORD error) {
    drivers::FailRequests(request, count, error);
}

void MisreportReads(int count, uint32_t length) {
    drivers::MisreportReads(count, length);
}

void ClearFailures() {
    ClearRequestFailures();
}

WireTap::WireTap(size_t adapter) {
    if (auto found = Machine::Instance().adapter(adapter))
        port_ = found->open(1024);
}

WireTap::~WireTap() = default;

std::optional<std::vector<uint8_t>> WireTap::next() {
    if (!port_)
        return std::nullopt;
    std::vector<uint8_t> frame(65536);
    auto received = port_->receive(frame.data(), frame.size());
    if (!received)
        return std::nullopt;
    frame.resize(received->copied);
    return frame;
}

}  // namespace drivers::testing
