#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "framebytes/ethernet.h"

// What the drivers' core needs of a network adapter. The simulated segment is one kind; a real
// interface is another. A driver opens a port on an adapter per binding and reads frames from it.
namespace drivers {

constexpr uint32_t kNotKept = 0xFFFFFFFF;
constexpr size_t kMaxTransmitFrame = tw::kEthernetMaxFrame;
constexpr size_t kMinEthernetFrame = tw::kEthernetMinFrame;

using StationAddress = std::array<uint8_t, 6>;

// When a frame arrived. A raw stamp is handed to the caller as it stands (the seconds-since-1970
// form, or a test's chosen words); otherwise the driver writes the arrival time in its own form.
struct FrameStamp {
    int64_t unixMicros = 0;
    bool raw = false;
    uint32_t rawHigh = 0;
    uint32_t rawLow = 0;
};

struct ReceivedFrame {
    size_t length = 0;  // the frame's full length
    size_t copied = 0;  // bytes put in the caller's buffer
    FrameStamp stamp;
};

// Counters of one port; kNotKept where the adapter cannot keep one.
struct PortCounters {
    uint32_t packetLoss = kNotKept;
    uint32_t bufferUsed = kNotKept;  // receive-buffer use in units of RcvBuf (1024 bytes)
    uint32_t bufferPeak = kNotKept;
    uint32_t crcErrors = kNotKept;
    uint32_t alignmentErrors = kNotKept;
    uint32_t overrunErrors = kNotKept;
};

// One open of an adapter with its own receive buffer. Calls may come from several threads.
// How a wait for frames ended.
enum class FrameWait { Ready, TimedOut, CannotTell };

class AdapterPort {
  public:
    virtual ~AdapterPort() = default;
    // Takes the oldest pending frame, copying at most `size` bytes of it; nothing pending: nullopt.
    virtual std::optional<ReceivedFrame> receive(uint8_t* buffer, size_t size) = 0;
    // The adapter under the port went away (its interface was deleted): nothing will arrive.
    virtual bool vanished() const { return false; }
    // Waits at most `timeoutMs` until a receive may find a frame (Ready) or one of `wakeFds`
    // becomes readable (TimedOut). CannotTell: the port has no such wait, or cannot trust it now
    // (the caller waits its own way and reads again).
    virtual FrameWait waitForFrames(std::span<const int> wakeFds, int timeoutMs) {
        (void)wakeFds;
        (void)timeoutMs;
        return FrameWait::CannotTell;
    }
    virtual bool transmit(std::span<const uint8_t> frame) = 0;
    virtual PortCounters counters() const = 0;
    virtual void resetCounters() = 0;
};

class Adapter {
  public:
    virtual ~Adapter() = default;
    virtual std::string description() const = 0;
    virtual StationAddress stationAddress() const = 0;
    virtual uint32_t linkSpeed() const = 0;  // units of 100 bit/s
    // A port whose receive buffer holds `rcvBufUnits` KB; nullptr when the adapter cannot open.
    virtual std::unique_ptr<AdapterPort> open(uint32_t rcvBufUnits) = 0;
};

}  // namespace drivers
