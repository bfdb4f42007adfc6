#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "drivers_core/network_namespace.h"
#include "drivers_core/receiver_socket.h"

// Asking the kernel for a receive ring clears its megabytes of pages, most of what opening a
// port costs: a start-up that probes hundreds of adapters in turn would wait for each. While
// opens come in a burst, receivers with their ring are made ahead on other threads, one for
// each taken. They are bound to no interface, so they receive nothing until an open binds one;
// a burst's last ones are released soon after it ends.
namespace drivers {

// Receivers made in one namespace for one RcvBuf.
struct ReceiverKind {
    std::shared_ptr<const NetworkNamespace> space;
    uint32_t rcvBufUnits = 0;

    bool operator==(const ReceiverKind& other) const;
};

// Makes one receiver on the calling thread, which is in the kind's namespace.
using ReceiverMaker = std::function<std::optional<UnboundReceiver>(uint32_t rcvBufUnits)>;

struct SpareLimits {
    size_t makers = 2;                    // threads that make them
    size_t mostSpares = 4;                // held ready at a time
    size_t mostBytes = size_t{32} << 20;  // of rings held ready; at least one is
    // This many opens, each this soon after the last, are a burst: a start-up among a few
    // interfaces makes none.
    size_t burstOpens = 4;
    std::chrono::milliseconds burstGap{50};
    // Spares are released once no open has come for this long.
    std::chrono::milliseconds idle{500};
};

class ReceiverSpares {
  public:
    ReceiverSpares(ReceiverMaker make, SpareLimits limits);
    // Releases what is held; the process's own is never destroyed.
    ~ReceiverSpares();
    ReceiverSpares(const ReceiverSpares&) = delete;
    ReceiverSpares& operator=(const ReceiverSpares&) = delete;

    // A ready receiver of the kind, waiting for one being made, or nullopt: the caller makes
    // its own. Either way the open counts towards a burst. A kind without a namespace gets none.
    std::optional<UnboundReceiver> take(const ReceiverKind& kind);
    size_t ready() const;

  private:
    using Clock = std::chrono::steady_clock;

    void makeForever();
    bool needsMore() const;
    bool expired(Clock::time_point now) const;
    std::deque<UnboundReceiver> takeAll();
    size_t wanted(uint32_t rcvBufUnits) const;

    ReceiverMaker make_;
    SpareLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable made_;
    ReceiverKind kind_;
    std::deque<UnboundReceiver> spares_;
    size_t making_ = 0;
    size_t opensInBurst_ = 0;
    bool bursting_ = false;
    bool failed_ = false;  // a make failed in this burst: the opens make their own
    bool stopping_ = false;
    std::optional<Clock::time_point> lastTake_;
    std::vector<std::thread> makers_;
};

// The process's own, making receivers as interface ports open them.
ReceiverSpares& Spares();

}  // namespace drivers
