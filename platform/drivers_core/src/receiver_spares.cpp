#include "drivers_core/receiver_spares.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "drivers_core/port_closer.h"
#include "framebytes/byte_units.h"

namespace drivers {

namespace {

void Release(std::deque<UnboundReceiver> receivers) {
    for (UnboundReceiver& receiver : receivers)
        CloseLater(std::move(receiver.ring), std::move(receiver.fd), {});
}

}  // namespace

bool ReceiverKind::operator==(const ReceiverKind& other) const {
    if (rcvBufUnits != other.rcvBufUnits || !space != !other.space)
        return false;
    return !space || space->same(*other.space);
}

ReceiverSpares::ReceiverSpares(ReceiverMaker make, SpareLimits limits)
    : make_(std::move(make)), limits_(limits) {
    try {
        for (size_t i = 0; i < limits_.makers; ++i)
            makers_.emplace_back([this] {
                pthread_setname_np(pthread_self(), "tw-spares");
                makeForever();
            });
    } catch (const std::system_error&) {
        // Fewer threads make them; with none, every open makes its own.
    }
}

ReceiverSpares::~ReceiverSpares() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& maker : makers_)
        maker.join();
    Release(takeAll());
}

std::optional<UnboundReceiver> ReceiverSpares::take(const ReceiverKind& kind) {
    std::optional<UnboundReceiver> taken;
    std::deque<UnboundReceiver> stale;
    {
        std::unique_lock lock(mutex_);
        const Clock::time_point now = Clock::now();
        if (!(kind == kind_)) {
            stale = takeAll();
            kind_ = kind;
            failed_ = false;
        }
        const bool follows = lastTake_ && now - *lastTake_ < limits_.burstGap;
        opensInBurst_ = follows ? opensInBurst_ + 1 : 1;
        if (opensInBurst_ == 1)
            failed_ = false;
        bursting_ = opensInBurst_ >= limits_.burstOpens || (bursting_ && !expired(now));
        lastTake_ = now;
        // One being made is ready sooner than one the caller would begin.
        if (kind_.space && spares_.empty() && making_ > 0) {
            work_.notify_all();
            made_.wait(lock, [&] { return !spares_.empty() || making_ == 0; });
        }
        if (kind_.space && !spares_.empty()) {
            taken = std::move(spares_.front());
            spares_.pop_front();
        }
    }
    work_.notify_all();
    Release(std::move(stale));
    return taken;
}

size_t ReceiverSpares::ready() const {
    std::lock_guard lock(mutex_);
    return spares_.size();
}

size_t ReceiverSpares::wanted(uint32_t rcvBufUnits) const {
    const size_t ringBytes = std::max<size_t>(size_t{rcvBufUnits} * tw::kKilobyte, 1);
    return std::clamp<size_t>(limits_.mostBytes / ringBytes, 1, limits_.mostSpares);
}

bool ReceiverSpares::needsMore() const {
    return bursting_ && !failed_ && kind_.space &&
           spares_.size() + making_ < wanted(kind_.rcvBufUnits);
}

bool ReceiverSpares::expired(Clock::time_point now) const {
    return !lastTake_ || now - *lastTake_ >= limits_.idle;
}

std::deque<UnboundReceiver> ReceiverSpares::takeAll() {
    std::deque<UnboundReceiver> all;
    all.swap(spares_);
    return all;
}

void ReceiverSpares::makeForever() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (bursting_ && expired(Clock::now())) {
            bursting_ = false;
            std::deque<UnboundReceiver> left = takeAll();
            lock.unlock();
            Release(std::move(left));
            lock.lock();
            continue;
        }
        if (!needsMore()) {
            if (bursting_)
                work_.wait_until(lock, *lastTake_ + limits_.idle);
            else
                work_.wait(lock);
            continue;
        }
        ++making_;
        const ReceiverKind kind = kind_;
        lock.unlock();
        std::optional<UnboundReceiver> made;
        kind.space->run([&] { made = make_(kind.rcvBufUnits); });
        lock.lock();
        --making_;
        made_.notify_all();
        if (!made) {
            failed_ = true;
        } else if (kind == kind_ && bursting_ && !stopping_) {
            spares_.push_back(std::move(*made));
        } else {
            lock.unlock();
            CloseLater(std::move(made->ring), std::move(made->fd), {});
            lock.lock();
        }
    }
}

ReceiverSpares& Spares() {
    static ReceiverSpares* spares = [] {
        cpu_set_t usable;
        const long cores = sched_getaffinity(0, sizeof usable, &usable) == 0
                               ? CPU_COUNT(&usable)
                               : sysconf(_SC_NPROCESSORS_ONLN);
        SpareLimits limits;
        limits.makers = static_cast<size_t>(std::clamp(cores - 1, 1L, 4L));
        const auto pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        return new ReceiverSpares(
            [pageSize](uint32_t rcvBufUnits) {
                OpenFailure ignored;
                return MakeReceiver(
                    [&](bool offloads) { return PlanRing(rcvBufUnits, pageSize, offloads); },
                    &ignored);
            },
            limits);
    }();
    return *spares;
}

}  // namespace drivers
