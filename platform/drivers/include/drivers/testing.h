#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drivers/adapter.h"
#include "tw/export.h"
#include "win/types.h"

// Controls of the stand-in for tests: a fresh machine, frames arriving from the wire, counters
// and failing requests.
namespace drivers {

// Requests that can be made to fail.
enum class Request {
    OpenDevice,
    GetVersion,
    OpenAdapter,
    CloseAdapter,
    Read,
    Write,
    GetLog,
    ResetLog,
    BindingState,
    GetDescription,
    OidSet,
    OidQuery,
    kCount,
};

namespace testing {

constexpr size_t kDefaultSimulatedAdapters = 2;

// Stops the drivers, builds a new simulated segment and describes it in the current registry.
// Handles opened before keep the old adapters. No network interface becomes an adapter.
TW_API void Reboot(size_t simulatedAdapters = kDefaultSimulatedAdapters);
// The same, with the named network interfaces of the calling thread's network namespace first
// (those that are up and carry Ethernet frames).
TW_API void RebootWithInterfaces(const std::vector<std::string>& interfaces,
                                 size_t simulatedAdapters = 0);

// How many times the stand-in has listed the network interfaces since the process started.
TW_API size_t InterfaceListings();

TW_API size_t AdapterCount();
TW_API StationAddress AdapterAddress(size_t adapter);

// A frame reaches the adapter from the wire, as it stands (no padding); stamped now unless a
// stamp is given. False when there is no such adapter.
TW_API bool InjectFrame(size_t adapter, std::span<const uint8_t> frame);
TW_API bool InjectFrame(size_t adapter, std::span<const uint8_t> frame, const FrameStamp& stamp);
// Another program sends a frame from the adapter onto the segment. False when there is no such
// adapter or the frame cannot be sent.
TW_API bool Transmit(size_t adapter, std::span<const uint8_t> frame);
// A stamp whose two words reach the caller unchanged.
TW_API FrameStamp RawStamp(uint32_t high, uint32_t low);

TW_API bool SetErrorCounters(size_t adapter, uint32_t crcErrors, uint32_t alignmentErrors,
                             uint32_t overrunErrors);

// The next `count` requests of the kind fail with `error`.
TW_API void FailRequests(Request request, int count, win::DWORD error);
// The next `count` successful reads report `length` bytes whatever they delivered, as a faulty
// driver might.
TW_API void MisreportReads(int count, uint32_t length);
TW_API void ClearFailures();

// Sees every frame that reaches an adapter, like a second station listening on it.
class TW_API WireTap {
  public:
    explicit WireTap(size_t adapter);
    ~WireTap();
    WireTap(const WireTap&) = delete;
    WireTap& operator=(const WireTap&) = delete;

    // The oldest frame not yet taken.
    std::optional<std::vector<uint8_t>> next();

  private:
    std::unique_ptr<AdapterPort> port_;
};

}  // namespace testing
}  // namespace drivers
