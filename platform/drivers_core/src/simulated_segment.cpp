#include "drivers_core/simulated_segment.h"

#include <algorithm>
#include <array>

#include "framebytes/byte_units.h"
#include "win/time.h"

namespace drivers {

namespace {

constexpr size_t kUnitBytes = tw::kKilobyte;

uint32_t Units(uint64_t bytes) {
    return static_cast<uint32_t>((bytes + kUnitBytes - 1) / kUnitBytes);
}

}  // namespace

FrameStamp StampNow() {
    win::FILETIME now{};
    win::GetSystemTimeAsFileTime(&now);
    const auto ticks = win::FileTimeToUInt64(now);
    FrameStamp stamp;
    stamp.unixMicros = static_cast<int64_t>(ticks - win::kUnixEpochAsFileTime) / 10;
    return stamp;
}

SimulatedAdapter::SimulatedAdapter(std::weak_ptr<SimulatedSegment> segment, StationAddress address,
                                   std::string description)
    : segment_(std::move(segment)), address_(address), description_(std::move(description)) {}

std::unique_ptr<AdapterPort> SimulatedAdapter::open(uint32_t rcvBufUnits) {
    auto port = std::make_unique<SimulatedPort>(shared_from_this(), rcvBufUnits);
    std::lock_guard lock(deliveryLock_);
    ports_.push_back(port.get());
    return port;
}

void SimulatedAdapter::detach(SimulatedPort* port) {
    std::lock_guard lock(deliveryLock_);
    std::erase(ports_, port);
}

void SimulatedAdapter::deliver(std::span<const uint8_t> frame, const FrameStamp& stamp) {
    std::lock_guard lock(deliveryLock_);
    for (auto* port : ports_)
        port->enqueue(frame, stamp);
}

bool SimulatedAdapter::transmitFrom(std::span<const uint8_t> frame) {
    if (frame.empty() || frame.size() > kMaxTransmitFrame)
        return false;
    auto segment = segment_.lock();
    if (!segment)
        return false;
    segment->carry(*this, frame);
    return true;
}

void SimulatedAdapter::setErrorCounters(const ErrorCounters& counters) {
    std::lock_guard lock(errorsMutex_);
    errors_ = counters;
}

ErrorCounters SimulatedAdapter::errorCounters() const {
    std::lock_guard lock(errorsMutex_);
    return errors_;
}

SimulatedPort::SimulatedPort(std::shared_ptr<SimulatedAdapter> adapter, uint32_t rcvBufUnits)
    : adapter_(std::move(adapter)), queue_(size_t{std::max(rcvBufUnits, 1u)} * kUnitBytes) {}

SimulatedPort::~SimulatedPort() {
    adapter_->detach(this);
}

void SimulatedPort::enqueue(std::span<const uint8_t> frame, const FrameStamp& stamp) {
    queue_.push(frame, stamp);
}

std::optional<ReceivedFrame> SimulatedPort::receive(uint8_t* buffer, size_t size) {
    return queue_.pop(buffer, size);
}

bool SimulatedPort::transmit(std::span<const uint8_t> frame) {
    return adapter_->transmitFrom(frame);
}

PortCounters SimulatedPort::counters() const {
    const auto errors = adapter_->errorCounters();
    FrameQueue::Use use;
    {
        std::lock_guard lock(adapter_->deliveryLock_);
        use = queue_.use();
    }
    return {use.lost,         Units(use.heldBytes),   Units(use.peakBytes),
            errors.crcErrors, errors.alignmentErrors, errors.overrunErrors};
}

void SimulatedPort::resetCounters() {
    std::lock_guard lock(adapter_->deliveryLock_);
    queue_.resetUse();
}

std::shared_ptr<SimulatedSegment> SimulatedSegment::Create(size_t adapterCount) {
    auto segment = std::make_shared<SimulatedSegment>();
    for (size_t i = 0; i < adapterCount; ++i) {
        const auto number = static_cast<uint8_t>(i + 1);
        StationAddress address{0x02, 0x54, 0x57, 0x53, static_cast<uint8_t>((i + 1) >> 8), number};
        segment->adapters_.push_back(std::make_shared<SimulatedAdapter>(
            segment, address, "Simulated Ethernet Adapter " + std::to_string(i + 1)));
    }
    return segment;
}

void SimulatedSegment::carry(const SimulatedAdapter& from, std::span<const uint8_t> frame) {
    const FrameStamp stamp = StampNow();
    std::array<uint8_t, kMinEthernetFrame> padding{};
    std::span<const uint8_t> padded = frame;
    if (frame.size() < kMinEthernetFrame) {
        std::copy(frame.begin(), frame.end(), padding.begin());
        padded = padding;
    }
    for (const auto& adapter : adapters_) {
        if (adapter.get() == &from)
            adapter->deliver(frame, stamp);
        else
            adapter->deliver(padded, stamp);
    }
}

}  // namespace drivers
