#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/engine/message_poster.h"

namespace engine_testing {

using Bytes = std::vector<uint8_t>;

struct PostedMessage {
    win::HWND window;
    win::UINT message;
    core::MessageWParam wParam;
    core::MessageLParam lParam;
    friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

// Records every message posted, from any thread, and passes it on when told where.
class RecordingPoster : public core::MessagePoster {
  public:
    bool Post(win::HWND window, win::UINT message, core::MessageWParam wParam,
              core::MessageLParam lParam) override {
        {
            std::lock_guard lock(mutex_);
            posted_.push_back({window, message, wParam, lParam});
        }
        if (forward)
            forward(window, message, wParam, lParam);
        return true;
    }
    // Set before the engine's threads run.
    std::function<void(win::HWND, win::UINT, core::MessageWParam, core::MessageLParam)> forward;
    std::vector<PostedMessage> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(posted_, {});
    }
    std::vector<PostedMessage> Of(win::UINT message) {
        std::lock_guard lock(mutex_);
        std::vector<PostedMessage> out;
        for (const PostedMessage& m : posted_)
            if (m.message == message)
                out.push_back(m);
        return out;
    }

  private:
    std::mutex mutex_;
    std::vector<PostedMessage> posted_;
};

// Waits until a message of the kind was posted; false after `limit`.
inline bool WaitForPosted(RecordingPoster& poster, win::UINT message,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (!poster.Of(message).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Window handles for the views; never dereferenced.
inline win::HWND FakeWindow(uintptr_t n) {
    return reinterpret_cast<win::HWND>(n);
}

// An Ethernet II IPv4 frame from `src` to `dst` (last bytes of the addresses) with the protocol
// and ports given; `length` at least 54.
inline Bytes Ipv4Frame(uint8_t dst, uint8_t src, uint8_t protocol, uint16_t srcPort,
                       uint16_t dstPort, uint32_t length = 64) {
    Bytes f(length, 0);
    const uint8_t head[] = {0x02, 0, 0, 0, 0, dst, 0x02, 0, 0, 0, 0, src, 0x08, 0x00};
    std::copy(std::begin(head), std::end(head), f.begin());
    f[14] = 0x45;
    const uint32_t ipLength = length - 14;
    f[16] = static_cast<uint8_t>(ipLength >> 8);
    f[17] = static_cast<uint8_t>(ipLength);
    f[22] = 64;
    f[23] = protocol;
    const uint8_t addresses[] = {10, 0, 0, src, 10, 0, 0, dst};
    std::copy(std::begin(addresses), std::end(addresses), f.begin() + 26);
    f[34] = static_cast<uint8_t>(srcPort >> 8);
    f[35] = static_cast<uint8_t>(srcPort);
    f[36] = static_cast<uint8_t>(dstPort >> 8);
    f[37] = static_cast<uint8_t>(dstPort);
    if (protocol == 6)
        f[46] = 0x50;  // TCP header length 20
    return f;
}

// A frame numbered in its last bytes, so that tests can tell frames apart.
inline Bytes NumberedFrame(uint32_t number, uint32_t length = 64, uint8_t src = 1) {
    Bytes f = Ipv4Frame(2, src, 17, 1000, 2000, length);
    for (int i = 0; i < 4; ++i)
        f[length - 1 - i] = static_cast<uint8_t>(number >> (8 * i));
    return f;
}

inline uint32_t NumberOf(const uint8_t* frame, uint32_t length) {
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = n << 8 | frame[length - 1 - i];
    return n;
}

}  // namespace engine_testing
