#include "drivers_core/interface_adapter.h"
#include "drivers_core/port_closer.h"

#include <linux/if_packet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "framebytes/byte_units.h"

namespace drivers {

namespace {

constexpr size_t kUnitBytes = tw::kKilobyte;
constexpr size_t kAddressBytes = 12;
constexpr size_t kTagBytes = tw::kVlanTagBytes;
// Past the ring's retire time, for the kernel's timer to have run on a busy host.
constexpr std::chrono::milliseconds kVanishedMargin{100};
// How often a read that finds nothing asks the kernel whether the socket is still bound: each
// ask is a system call, and every pass of the reader ends with such a read.
constexpr std::chrono::milliseconds kBoundCheckInterval{10};
constexpr size_t kMaxWakeFds = 4;

uint32_t Units(size_t bytes) {
    return static_cast<uint32_t>(std::min<size_t>((bytes + kUnitBytes - 1) / kUnitBytes, kNotKept));
}

uint32_t Since(uint64_t now, uint64_t then) {
    return static_cast<uint32_t>(now - then);
}

size_t Put(uint8_t* out, size_t room, const void* bytes, size_t count) {
    const size_t taken = std::min(room, count);
    if (taken)
        std::memcpy(out, bytes, taken);
    return taken;
}

}  // namespace

size_t CopyRingFrame(const RingFrame& frame, uint8_t* buffer, size_t size) {
    if (!frame.hasVlan || frame.captured < kAddressBytes)
        return Put(buffer, size, frame.data, frame.captured);
    const uint8_t tag[kTagBytes] = {
        static_cast<uint8_t>(frame.vlanTpid >> 8), static_cast<uint8_t>(frame.vlanTpid),
        static_cast<uint8_t>(frame.vlanTci >> 8), static_cast<uint8_t>(frame.vlanTci)};
    size_t copied = Put(buffer, size, frame.data, kAddressBytes);
    copied += Put(buffer + copied, size - copied, tag, sizeof(tag));
    copied += Put(buffer + copied, size - copied, frame.data + kAddressBytes,
                  frame.captured - kAddressBytes);
    return copied;
}

void PadShortFrame(bool physical, uint8_t* buffer, size_t size, ReceivedFrame* frame) {
    if (physical || frame->length >= kMinEthernetFrame || frame->copied != frame->length ||
        size < kMinEthernetFrame)
        return;
    std::memset(buffer + frame->copied, 0, kMinEthernetFrame - frame->copied);
    frame->length = frame->copied = kMinEthernetFrame;
}

std::string InterfaceAdapter::description() const {
    std::lock_guard lock(factsMutex_);
    return facts_.description;
}

StationAddress InterfaceAdapter::stationAddress() const {
    std::lock_guard lock(factsMutex_);
    return facts_.address;
}

uint32_t InterfaceAdapter::linkSpeed() const {
    std::lock_guard lock(factsMutex_);
    return facts_.linkSpeed;
}

InterfaceFacts InterfaceAdapter::facts() const {
    std::lock_guard lock(factsMutex_);
    return facts_;
}

std::unique_ptr<AdapterPort> InterfaceAdapter::open(uint32_t rcvBufUnits) {
    const std::string name = facts().name;
    std::optional<InterfaceFacts> found;
    int missing = 0;
    // By its name alone: a start-up that probes every adapter lists the interfaces only once.
    // The namespace's own socket asks without entering it.
    const int control = space_ ? space_->interfaceControl() : -1;
    const auto look = [&] { found = FindInterface(name, &missing, control); };
    if (space_ && control < 0)
        space_->run(look);
    else
        look();
    std::lock_guard lock(factsMutex_);
    // Said once while it stays away: the watchdog asks for it again every second.
    if (!found && missing && !saidMissing_)
        SayOpenFailure(name, {"interface", missing});
    saidMissing_ = !found && missing;
    if (!found)
        return nullptr;
    facts_ = std::move(*found);
    return std::make_unique<InterfacePort>(facts_, PlanFromRcvBuf(rcvBufUnits), space_,
                                           portFailures_);
}

InterfacePort::InterfacePort(const InterfaceFacts& facts, RingPlan plan,
                             std::shared_ptr<const NetworkNamespace> space,
                             std::shared_ptr<SaidFailure> failures)
    : name_(facts.name),
      interfaceIndex_(facts.index),
      physical_(facts.physical),
      plan_(std::move(plan)),
      space_(std::move(space)),
      failures_(failures ? std::move(failures) : std::make_shared<SaidFailure>()) {}

InterfacePort::~InterfacePort() {
    if (receiver_ || sender_)
        CloseLater(receiver_ ? std::move(receiver_->ring) : nullptr,
                   receiver_ ? std::move(receiver_->fd) : UniqueFd{}, std::move(sender_));
}

bool InterfacePort::inSpace(const std::function<void()>& make, OpenFailure* failure) const {
    if (!space_) {
        make();
        return true;
    }
    const int error = space_->run(make);
    if (error)
        *failure = {"setns", error};
    return error == 0;
}

Receiver* InterfacePort::receiver() const {
    std::call_once(receiverMade_, [this] {
        OpenFailure failure;
        const bool entered = inSpace(
            [&] {
                receiver_ = OpenReceiver(plan_, interfaceIndex_, &failure);
                if (receiver_)
                    links_.emplace();
            },
            &failure);
        if (!entered || !receiver_) {
            // However the step failed, a process without the right is told what it lacks.
            if (!PacketSocketsAllowed())
                failure = kNoPacketSocketRight;
            failures_->say(name_, failure);
            return;
        }
        failures_->forget();
        linkBaseline_ = links_->read(interfaceIndex_);
    });
    return receiver_ ? &*receiver_ : nullptr;
}

int InterfacePort::sender() const {
    std::call_once(senderMade_, [this] {
        OpenFailure failure;
        const bool entered =
            inSpace([&] { sender_ = OpenSender(interfaceIndex_, &failure); }, &failure);
        if (!entered || !sender_)
            failures_->say(name_, failure);
    });
    return sender_.get();
}

std::optional<ReceivedFrame> InterfacePort::receive(uint8_t* buffer, size_t size) {
    Receiver* receiving = receiver();
    if (!receiving)
        return std::nullopt;
    std::lock_guard lock(reading_);
    RingFrame frame;
    if (!offloads_.next(&frame)) {
        if (!receiving->ring->next(&frame))
            return std::nullopt;
        offloads_.take(&frame);
    }
    ReceivedFrame received;
    received.length = frame.length + (frame.hasVlan ? kTagBytes : 0);
    received.copied = CopyRingFrame(frame, buffer, std::min(size, kMaxCapturedFrame));
    receiving->ring->finishFrame();
    received.stamp.raw = true;
    received.stamp.rawHigh = frame.seconds;
    received.stamp.rawLow = frame.nanoseconds / 1000;
    PadShortFrame(physical_, buffer, std::min(size, kMaxCapturedFrame), &received);
    return received;
}

// The kernel unbinds a packet socket from an interface that is unregistered and never binds it
// again; a socket that is only down keeps its interface and picks up when it comes back up.
bool InterfacePort::unbound(int fd) const {
    sockaddr_ll bound{};
    socklen_t size = sizeof(bound);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0)
        return errno == ENODEV || errno == ENETDOWN;
    return bound.sll_ifindex != interfaceIndex_;
}

// The kernel takes an interface's packet taps off when it goes down, waits for the frames being
// written meanwhile, and only then unbinds the sockets as it unregisters it: an unbound socket's
// ring holds every frame it will. Where the reader takes frames from the block the kernel fills,
// the port is gone once they are taken; elsewhere the last ones wait for the retire time.
bool InterfacePort::vanished() const {
    // A receiver that could not be made holds no frame for the reader: the port is as good as
    // gone, and the watchdog opens it again.
    const Receiver* receiving = receiver();
    if (!receiving)
        return true;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    if (unboundSince_.load() == 0) {
        const int64_t checked = boundCheckedAt_.load();
        if (checked != 0 &&
            std::chrono::steady_clock::duration(now - checked) < kBoundCheckInterval)
            return false;
        boundCheckedAt_.store(now);
    }
    if (!unbound(receiving->fd.get()))
        return false;
    int64_t since = 0;
    if (unboundSince_.compare_exchange_strong(since, now))
        since = now;
    if (PacketRing::kReadsOpenBlocks) {
        std::lock_guard lock(reading_);
        return !offloads_.pending() && !receiving->ring->pending();
    }
    const auto grace =
        std::chrono::milliseconds(receiving->ring->geometry().retireMilliseconds) + kVanishedMargin;
    return std::chrono::steady_clock::duration(now - since) > grace;
}

// The socket is readable once the kernel hands over a block; an interface that goes down leaves
// an error pending, which is taken here so that it wakes one wait, not all that follow.
FrameWait InterfacePort::waitForFrames(std::span<const int> wakeFds, int timeoutMs) {
    Receiver* receiving = receiver();
    if (!receiving)
        return FrameWait::CannotTell;
    const int fd = receiving->fd.get();
    {
        std::lock_guard lock(reading_);
        if (offloads_.pending() || receiving->ring->pending())
            return FrameWait::Ready;
    }
    // A socket the kernel unbound says nothing more; reads find its end.
    if (wakeFds.size() > kMaxWakeFds || unbound(fd))
        return FrameWait::CannotTell;
    pollfd fds[1 + kMaxWakeFds] = {{fd, POLLIN, 0}};
    nfds_t count = 1;
    for (const int wakeFd : wakeFds)
        fds[count++] = {wakeFd, POLLIN, 0};
    // A frame that comes into the block the kernel fills wakes nobody: look at it now and then.
    int slice = PacketRing::kReadsOpenBlocks ? PacketRing::kOpenBlockLookMilliseconds : timeoutMs;
    for (int waited = 0;; slice = std::max(slice, PacketRing::kQuietOpenBlockLookMilliseconds)) {
        const int wait = std::min(slice, timeoutMs - waited);
        const int woken = poll(fds, count, wait);
        if (woken < 0)
            return errno == EINTR ? FrameWait::TimedOut : FrameWait::CannotTell;
        if (woken > 0)
            break;
        waited += wait;
        if (waited >= timeoutMs)
            return FrameWait::TimedOut;
        std::lock_guard lock(reading_);
        if (receiving->ring->pending())
            return FrameWait::Ready;
    }
    if (fds[0].revents & POLLERR) {
        int error = 0;
        socklen_t size = sizeof(error);
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    }
    return fds[0].revents != 0 ? FrameWait::Ready : FrameWait::TimedOut;
}

// The receiving socket is made first, so that it sees the port's own frames go out.
bool InterfacePort::transmit(std::span<const uint8_t> frame) {
    if (frame.empty() || !receiver())
        return false;
    const int fd = sender();
    if (fd < 0)
        return false;
    const ssize_t sent = send(fd, frame.data(), frame.size(), 0);
    return sent == static_cast<ssize_t>(frame.size());
}

void InterfacePort::collectDrops(const Receiver& receiving) const {
    tpacket_stats_v3 stats{};
    socklen_t size = sizeof(stats);
    if (getsockopt(receiving.fd.get(), SOL_PACKET, PACKET_STATISTICS, &stats, &size) == 0)
        drops_ += stats.tp_drops;
    drops_ += receiving.ring->takePassedWhole();
}

PortCounters InterfacePort::counters() const {
    const Receiver* receiving = receiver();
    if (!receiving)
        return {};
    std::lock_guard lock(countersMutex_);
    collectDrops(*receiving);
    PortCounters counters;
    counters.packetLoss = static_cast<uint32_t>(drops_);
    counters.bufferUsed = Units(receiving->ring->usedBytes());
    counters.bufferPeak = Units(receiving->ring->peakBytes());
    const auto now = links_->read(interfaceIndex_);
    if (now && !linkBaseline_)
        linkBaseline_ = now;
    if (now) {
        counters.crcErrors = Since(now->crcErrors, linkBaseline_->crcErrors);
        counters.alignmentErrors = Since(now->alignmentErrors, linkBaseline_->alignmentErrors);
        counters.overrunErrors = Since(now->overrunErrors, linkBaseline_->overrunErrors);
    }
    return counters;
}

void InterfacePort::resetCounters() {
    Receiver* receiving = receiver();
    if (!receiving)
        return;
    std::lock_guard lock(countersMutex_);
    collectDrops(*receiving);
    drops_ = 0;
    receiving->ring->resetPeak();
    linkBaseline_ = links_->read(interfaceIndex_);
}

}  // namespace drivers
