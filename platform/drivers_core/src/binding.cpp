#include "drivers_core/binding.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "framebytes/reader.h"
#include "win/error.h"

namespace drivers {

namespace {

constexpr size_t kStampBytes = 8;

void StoreLe32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

Binding::Binding(std::shared_ptr<Adapter> adapter, std::unique_ptr<AdapterPort> port)
    : adapter_(std::move(adapter)),
      ownAddress_(adapter_->stationAddress()),
      port_(std::move(port)),
      closing_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Binding::~Binding() {
    close();
}

void Binding::leave() {
    if (active_.fetch_sub(1) == 1 && closed_.load()) {
        std::lock_guard lock(mutex_);
        idle_.notify_all();
    }
}

template <typename Call>
win::DWORD Binding::guarded(Call&& call) {
    active_.fetch_add(1);
    if (closed_.load()) {
        leave();
        return win::ERROR_INVALID_HANDLE;
    }
    const win::DWORD result = call();
    leave();
    return result;
}

void Binding::close() {
    closed_.store(true);
    if (closing_) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(closing_.get(), &one, sizeof one);
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return active_.load() == 0; });
    port_.reset();
}

void Binding::countFrame(std::span<const uint8_t> frame, size_t fullLength) {
    if (fullLength > kMaxTransmitFrame)
        ++longFrames_;
    if (fullLength >= kMinEthernetFrame)
        return;
    tw::FrameView view(frame.data(), frame.size());
    StationAddress source{};
    if (!view.copy(6, source.data(), source.size()) || source != ownAddress_)
        ++shortFrames_;
}

win::DWORD Binding::readRecord(uint8_t* buffer, size_t size, StampForm form, size_t* length) {
    return guarded([&]() -> win::DWORD {
        *length = 0;
        if (!buffer || size < kStampBytes)
            return win::ERROR_INSUFFICIENT_BUFFER;
        auto frame = port_->receive(buffer + kStampBytes, size - kStampBytes);
        if (!frame)
            return port_->vanished() ? win::ERROR_DEVICE_NOT_CONNECTED : win::ERROR_SUCCESS;
        countFrame({buffer + kStampBytes, frame->copied}, frame->length);
        const StampWords words = FormatStamp(frame->stamp, form);
        StoreLe32(buffer, words.high);
        StoreLe32(buffer + 4, words.low);
        *length = kStampBytes + frame->copied;
        return win::ERROR_SUCCESS;
    });
}

win::DWORD Binding::write(std::span<const uint8_t> frame) {
    return guarded([&]() -> win::DWORD {
        if (frame.empty() || frame.size() > kMaxTransmitFrame)
            return win::ERROR_INVALID_PARAMETER;
        return port_->transmit(frame) ? win::ERROR_SUCCESS : win::ERROR_GEN_FAILURE;
    });
}

win::DWORD Binding::log(uint32_t* words, size_t count) {
    return guarded([&]() -> win::DWORD {
        if (port_->vanished())
            return win::ERROR_DEVICE_NOT_CONNECTED;
        const PortCounters counters = port_->counters();
        std::array<uint32_t, 16> all;
        all.fill(kNotKept);
        all[0] = counters.packetLoss;
        all[1] = counters.bufferUsed;
        all[2] = counters.bufferPeak;
        all[3] = counters.crcErrors;
        all[4] = counters.alignmentErrors;
        all[5] = counters.overrunErrors;
        all[14] = longFrames_;
        all[15] = shortFrames_;
        std::copy_n(all.begin(), std::min(count, all.size()), words);
        return win::ERROR_SUCCESS;
    });
}

FrameWait Binding::waitForFrames(int wakeFd, int timeoutMs) {
    FrameWait result = FrameWait::CannotTell;
    guarded([&]() -> win::DWORD {
        const int fds[] = {wakeFd, closing_.get()};
        result = port_->waitForFrames(fds, timeoutMs);
        return win::ERROR_SUCCESS;
    });
    return result;
}

win::DWORD Binding::resetLog() {
    return guarded([&]() -> win::DWORD {
        port_->resetCounters();
        longFrames_ = 0;
        shortFrames_ = 0;
        return win::ERROR_SUCCESS;
    });
}

}  // namespace drivers
