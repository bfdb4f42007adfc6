#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "drivers/adapter.h"
#include "drivers_core/frame_queue.h"
#include "drivers_core/spin_lock.h"

// An in-process wire: a frame sent by one adapter reaches every open port on the segment. The
// other adapters get it padded to the Ethernet minimum, as a network card sends it; the sender's
// own ports get its loopback copy as it was written.
namespace drivers {

class SimulatedSegment;
class SimulatedPort;

struct ErrorCounters {
    uint32_t crcErrors = 0;
    uint32_t alignmentErrors = 0;
    uint32_t overrunErrors = 0;
};

class SimulatedAdapter : public Adapter, public std::enable_shared_from_this<SimulatedAdapter> {
  public:
    SimulatedAdapter(std::weak_ptr<SimulatedSegment> segment, StationAddress address,
                     std::string description);

    std::string description() const override { return description_; }
    StationAddress stationAddress() const override { return address_; }
    uint32_t linkSpeed() const override { return 1000000; }  // 100 Mbit/s
    std::unique_ptr<AdapterPort> open(uint32_t rcvBufUnits) override;

    // Hands a frame to every open port of this adapter.
    void deliver(std::span<const uint8_t> frame, const FrameStamp& stamp);
    bool transmitFrom(std::span<const uint8_t> frame);

    void setErrorCounters(const ErrorCounters& counters);
    ErrorCounters errorCounters() const;

  private:
    friend class SimulatedPort;
    void detach(SimulatedPort* port);

    std::weak_ptr<SimulatedSegment> segment_;
    StationAddress address_;
    std::string description_;
    // Deliveries, the list of ports and their receive buffers' accounting, one thread at a time.
    mutable SpinLock deliveryLock_;
    std::vector<SimulatedPort*> ports_;
    mutable std::mutex errorsMutex_;
    ErrorCounters errors_;
};

class SimulatedPort : public AdapterPort {
  public:
    SimulatedPort(std::shared_ptr<SimulatedAdapter> adapter, uint32_t rcvBufUnits);
    ~SimulatedPort() override;

    std::optional<ReceivedFrame> receive(uint8_t* buffer, size_t size) override;
    bool transmit(std::span<const uint8_t> frame) override;
    PortCounters counters() const override;
    void resetCounters() override;

  private:
    friend class SimulatedAdapter;
    // A frame arrives, under the adapter's delivery lock; it is lost when the receive buffer
    // cannot hold it.
    void enqueue(std::span<const uint8_t> frame, const FrameStamp& stamp);

    std::shared_ptr<SimulatedAdapter> adapter_;
    FrameQueue queue_;
};

class SimulatedSegment : public std::enable_shared_from_this<SimulatedSegment> {
  public:
    // Adapters with locally administered addresses 02:54:57:53:00:01 onwards.
    static std::shared_ptr<SimulatedSegment> Create(size_t adapterCount);

    const std::vector<std::shared_ptr<SimulatedAdapter>>& adapters() const { return adapters_; }

    // Carries a frame sent by `from` to every adapter, stamped with the current time.
    void carry(const SimulatedAdapter& from, std::span<const uint8_t> frame);

  private:
    std::vector<std::shared_ptr<SimulatedAdapter>> adapters_;
};

// The current time as a frame stamp.
FrameStamp StampNow();

}  // namespace drivers
