#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "drivers/adapter.h"
#include "drivers_core/gso_split.h"
#include "drivers_core/interface_facts.h"
#include "drivers_core/link_counters.h"
#include "drivers_core/network_namespace.h"
#include "drivers_core/open_failure.h"
#include "drivers_core/packet_ring.h"
#include "drivers_core/receiver_socket.h"
#include "drivers_core/spin_lock.h"
#include "drivers_core/unique_fd.h"
#include "framebytes/ethernet.h"

// A Linux network interface as an adapter. Each port is a packet socket bound to the interface
// in promiscuous mode, with a memory-mapped receive ring, and a second packet socket that sends:
// the receiving socket then sees the port's own frames go out, as it sees every other program's.
// A port makes its sockets only when it is used: an adapter opened to be looked at (start-up
// opens every one for its version and its information) costs none, whatever the number of
// interfaces. The adapter stays with the interface's name: each open looks the name up again in
// the namespace where the interface was found, so an interface deleted and made again is opened
// anew. A step that fails says on standard error which step it was and why.
namespace drivers {

// A record carries at most this much of a frame; longer ones (offloads make them) are cut.
constexpr size_t kMaxCapturedFrame = tw::kEthernetMaxFrameWithFcs;

class InterfaceAdapter : public Adapter {
  public:
    InterfaceAdapter(InterfaceFacts facts, std::shared_ptr<const NetworkNamespace> space)
        : facts_(std::move(facts)), space_(std::move(space)) {}

    std::string description() const override;
    StationAddress stationAddress() const override;
    uint32_t linkSpeed() const override;
    // nullptr while no interface of the name is up (said once while it stays so).
    std::unique_ptr<AdapterPort> open(uint32_t rcvBufUnits) override;

    InterfaceFacts facts() const;

  private:
    mutable std::mutex factsMutex_;
    InterfaceFacts facts_;  // as the last open found them
    bool saidMissing_ = false;
    std::shared_ptr<const NetworkNamespace> space_;
    const std::shared_ptr<SaidFailure> portFailures_ = std::make_shared<SaidFailure>();
};

class InterfacePort : public AdapterPort {
  public:
    // Makes nothing yet. The receiving socket with its ring of the plan's geometry comes at the
    // port's first use (a read, a wait, a send, its counters), the sending socket at its first
    // send, both in `space` when given, else in the using thread's namespace. A step that fails
    // then is said (once while the adapter's ports fail alike, in `failures`), and the port
    // counts as gone.
    InterfacePort(const InterfaceFacts& facts, RingPlan plan,
                  std::shared_ptr<const NetworkNamespace> space = nullptr,
                  std::shared_ptr<SaidFailure> failures = nullptr);
    // Its sockets and ring, when it made them, are released soon after, off the closing thread.
    ~InterfacePort() override;

    std::optional<ReceivedFrame> receive(uint8_t* buffer, size_t size) override;
    bool vanished() const override;
    FrameWait waitForFrames(std::span<const int> wakeFds, int timeoutMs) override;
    bool transmit(std::span<const uint8_t> frame) override;
    PortCounters counters() const override;
    void resetCounters() override;

  private:
    // The receiving socket, made at the first call; nullptr when it could not be.
    Receiver* receiver() const;
    // The sending socket, made at the first call; -1 when it could not be.
    int sender() const;
    // Runs `make` in the port's namespace; false with `failure` when it cannot be entered.
    bool inSpace(const std::function<void()>& make, OpenFailure* failure) const;
    // Adds the kernel's drops since the last look (the kernel clears them when asked), and the
    // frames the ring passed as given up that were written after all.
    void collectDrops(const Receiver& receiving) const;
    bool unbound(int fd) const;

    std::string name_;
    int interfaceIndex_;
    bool physical_;
    RingPlan plan_;
    std::shared_ptr<const NetworkNamespace> space_;
    mutable std::once_flag receiverMade_;
    mutable std::optional<Receiver> receiver_;
    mutable std::once_flag senderMade_;
    mutable UniqueFd sender_;
    // One reader at a time walks the ring; the walk is short, so a contender spins.
    mutable SpinLock reading_;
    // Pieces of the last super-frame go out before the next frame of the ring.
    OffloadSplitter offloads_;

    std::shared_ptr<SaidFailure> failures_;
    // When the socket was first seen unbound, on the steady clock; 0 until then.
    mutable std::atomic<int64_t> unboundSince_{0};
    // When a read that found nothing last asked whether the socket is still bound.
    mutable std::atomic<int64_t> boundCheckedAt_{0};
    mutable std::mutex countersMutex_;
    mutable uint64_t drops_ = 0;
    // Made with the receiving socket, in its namespace.
    mutable std::optional<LinkCounterReader> links_;
    mutable std::optional<LinkErrorCounters> linkBaseline_;
};

// Copies a frame out of the ring, putting back an 802.1Q tag that the adapter took off, and cuts
// it to `size` bytes; returns the bytes copied.
size_t CopyRingFrame(const RingFrame& frame, uint8_t* buffer, size_t size);

// A frame shorter than Ethernet's minimum, from a link with no wire to pad it, is padded with
// zeros as a network card would send it (when `size` leaves room); a physical link's stays short.
void PadShortFrame(bool physical, uint8_t* buffer, size_t size, ReceivedFrame* frame);

}  // namespace drivers
